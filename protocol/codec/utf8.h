#pragma once
// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
// Outside text that fails this is refused wherever it enters the system
// (JSON strings, file names, CBOR texts), so no answer ever carries it.

#include <string_view>

namespace codec {

bool is_valid_utf8(std::string_view bytes);

}  // namespace codec
