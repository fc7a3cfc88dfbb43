#pragma once
// A member that accepts only a JSON object and keeps it as text: the
// object's compact form with the keys of every object inside it in
// ascending byte order and, where a key repeats, its last value.  Holding
// the canonical text rather than the input's bytes makes two requests that
// say the same thing hold the same text.

#include <string>

#include "protocol/codec/codec.h"

struct JsonObjectText {
    std::string text = "{}";
    friend bool operator==(const JsonObjectText&, const JsonObjectText&) = default;
};

namespace codec {

template <> struct Codec<JsonObjectText> {
    static Result<JsonObjectText> read(Source& source);
    static void write(const JsonObjectText& value, Sink& sink);
};

}  // namespace codec
