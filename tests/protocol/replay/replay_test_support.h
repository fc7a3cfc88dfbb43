#pragma once
// Fixture texts of the replay record tests; the case runners they use are
// the shared ones.

#include "protocol/common/validated_text.h"
#include "tests/support/codec_cases.h"

namespace replay_test {

// An identifier for a fixture; `text` must hold a visible character.
inline Identifier id(const char* text) { return *Identifier::make(text); }

}  // namespace replay_test
