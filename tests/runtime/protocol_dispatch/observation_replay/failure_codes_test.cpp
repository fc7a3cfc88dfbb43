// The list of failure codes: a row copied without its text changed would
// answer two different failures with one code.
#include <gtest/gtest.h>

#include <set>
#include <string_view>

#include "runtime/protocol_dispatch/observation_replay/failure_codes.h"

namespace {

using observation_replay::failure_code_text;
using observation_replay::FailureCode;

TEST(FailureCodes, EachCodeHasItsOwnText) {
    std::set<std::string_view> seen;
    for (std::size_t i = 0; i < observation_replay::kFailureCodeCount; ++i) {
        const std::string_view text = failure_code_text(static_cast<FailureCode>(i));
        SCOPED_TRACE(i);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(seen.insert(text).second) << text << " is the text of two codes";
    }
}

}  // namespace
