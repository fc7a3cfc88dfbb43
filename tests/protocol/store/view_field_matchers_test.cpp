// Key matching of the spatial view and model descriptor records.  The key
// tables are the records' own codec declarations (one table serves reading,
// writing and matching), so these cases pin the matching those declarations
// give.
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/observation_model.h"

namespace {

constexpr std::string_view view_keys =
    "one of `view_id`, `kind`, `pose`, `reference_pose`, `position`, `joints`, `variants`, "
    "`readout_channel_ids`, `model`";
constexpr std::string_view model_keys =
    "one of `model_id`, `display_name`, `format`, `path`, `byte_len`, `sha256`, "
    "`body_from_model`";

template <class T> std::string error_of(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string("read") : r.error().message;
}

TEST(ViewFieldMatchers, UndeclaredKeysFailBeforeTheirValueWithAllKeysListed) {
    struct Case {
        std::string_view name;
        std::string (*read)(std::string_view);
        std::string_view text;
        std::string expected;
    };
    const Case cases[] = {
        {"view key in camel case", &error_of<ProtocolSampleStreamView>, R"({"view_id":"v","readoutChannelIds":[]})",
         "unknown field `readoutChannelIds`, expected " + std::string(view_keys)},
        // The value after an undeclared key is never looked at, malformed or not.
        {"view key followed by garbage", &error_of<ProtocolSampleStreamView>, R"({"comment":@@@)",
         "unknown field `comment`, expected " + std::string(view_keys)},
        {"view key with a trailing space", &error_of<ProtocolSampleStreamView>, R"({"model ":{}})",
         "unknown field `model `, expected " + std::string(view_keys)},
        {"model descriptor comment", &error_of<ProtocolObservationModelDescriptor>,
         R"({"model_id":"m","comment":{"any":[1,2]}})", "unknown field `comment`, expected " + std::string(model_keys)},
        {"model key in upper case", &error_of<ProtocolObservationModelDescriptor>, R"({"SHA256":"00"})",
         "unknown field `SHA256`, expected " + std::string(model_keys)},
        // Declared keys match, so what remains is the first missing key.
        {"readout_channel_ids is a view key", &error_of<ProtocolSampleStreamView>, R"({"readout_channel_ids":["a"]})",
         "missing field `view_id`"},
        {"body_from_model is a model key", &error_of<ProtocolObservationModelDescriptor>, R"({"body_from_model":null})",
         "missing field `model_id`"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.read(c.text), c.expected);
    }
}

}  // namespace
