/*
 * Checks the rules for storage names and for the storage settings of a writer session. Many of the
 * inputs break several rules at once, so the tests also fix the order of the checks: the first
 * broken rule is the one reported. The helper reason_of reduces a name check to its reason text,
 * or to "ok".
 */
#include "observation-core/sample_stream/storage_policy.h"

#include <gtest/gtest.h>

namespace {

using namespace sample_stream;

// std::get throws if the error is of another kind, so an unexpected error type fails the test
// instead of being compared as text.
std::string reason_of(std::string_view name) {
    auto r = validate_storage_name(name);
    if (r) return "ok";
    return std::get<SampleStreamError::InvalidRecordingName>(r.error().value).reason;
}

TEST(StorageName, Rules) {
    struct Case {
        std::string name;
        const char* reason;
    };
    // Several rows settle which rule comes first. "." breaks both the leading and the trailing dot
    // rule and reports the leading one, a lone space reports its position before its character,
    // and 129 spaces report the length. Device names are matched without regard to case on the
    // part before the first dot, so "nul.tar.gz" is refused while "x.aux" passes. A port name
    // needs one digit that is not 0: "Com7" is refused, "com0" and "COM10" are not.
    const Case cases[] = {
        {"", "storage name must be non-empty"},
        {".", "permanent storage names must not start with dot"},
        {"..", "permanent storage names must not start with dot"},
        {" ", "storage name must not end with dot or space"},
        {"a.", "storage name must not end with dot or space"},
        {"a..b", "storage name must not contain path traversal"},
        {"a b", "storage name must use portable ASCII basename characters"},
        {"a/b", "storage name must use portable ASCII basename characters"},
        {"caf\xC3\xA9", "storage name must use portable ASCII basename characters"},
        {std::string(128, 'a'), "ok"},
        {std::string(129, ' '), "storage name must be at most 128 bytes"},
        {"aux", "storage name must not use a platform-reserved device name"},
        {"AUX.log", "storage name must not use a platform-reserved device name"},
        {"nul.tar.gz", "storage name must not use a platform-reserved device name"},
        {"con.txt", "storage name must not use a platform-reserved device name"},
        {"Com7", "storage name must not use a platform-reserved device name"},
        {"lpt1.data", "storage name must not use a platform-reserved device name"},
        {"auxiliary", "ok"},
        {"x.aux", "ok"},
        {"console", "ok"},
        {"COM10", "ok"},
        {"com0", "ok"},
        {"Motor_Run.01", "ok"},
    };
    for (const auto& c : cases) EXPECT_EQ(reason_of(c.name), c.reason) << "'" << c.name << "'";
    EXPECT_EQ(std::get<SampleStreamError::InvalidRecordingName>(validate_storage_name("").error().value).name, "");
}

TEST(SessionIntent, ChecksInOrder) {
    // One options object is changed step by step. It starts with three faults: a zero stream
    // limit, a zero buffer and the bad name "a/b". Each step mends the fault just reported, so
    // that the next check in line comes to light.
    SampleStreamWriterOptions o;
    o.max_stream_bytes = 0;
    o.storage = {StorageIntent::Kind::promote_on_complete, "a/b"};
    EXPECT_EQ(debugging_form(validate_session_intent(o).error()),
              "InvalidSessionIntent { reason: \"max_stream_bytes must be non-zero\" }");
    o.max_stream_bytes = 10;
    EXPECT_EQ(debugging_form(validate_session_intent(o).error()),
              "InvalidSessionIntent { reason: \"storage_buffer_max_bytes must be non-zero when storage is active\" }");
    o.storage_buffer_max_bytes = 1;
    EXPECT_TRUE(
        std::holds_alternative<SampleStreamError::InvalidRecordingName>(validate_session_intent(o).error().value));
    o.storage = {StorageIntent::Kind::temporary, ""};
    o.storage_buffer_max_bytes = 0;
    EXPECT_FALSE(validate_session_intent(o));
    // The default storage setting passes although the buffer size is still 0, because the buffer
    // rule applies just while storage is active.
    o.storage = {};
    EXPECT_TRUE(validate_session_intent(o));
}

}  // namespace
