// The live-view and live-capture requests: which members may be left out of
// the object and the array form, the length a short array reports, the
// defaults that are not a type's first value, and how text and parsed-value
// reads differ (repeated keys and surplus elements).
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "protocol/replay/live_view_requests.h"
#include "tests/support/codec_cases.h"

namespace {

using test_support::read_ok;

// Reads the live requests from JSON and compares the outcomes with tables of expected messages.
// The viewport and the range are valid parts that the cases reuse, and the templates serve pairs
// of request types that read alike under different names. A table shows which inputs are taken or
// refused; the read_ok calls after it look at the values and defaults that a taken input gives.
const std::string kViewport =
    R"({"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,"plot_pixel_width":100,)"
    R"("plot_pixel_height":50,"display_scale":{"autoscale":true},"quality":"live"})";
// Start and end are both 5, so the cases that use it also show that a range of no length is
// accepted.
const std::string kRange = R"({"start_us":5,"end_us_exclusive":5})";

// Each capital V in the pattern becomes the viewport text, so {"viewport":V} turns into a complete
// request. A pattern must therefore hold no other capital V, in a key or in a value.
std::string with_viewport(const std::string& pattern) {
    std::string out = pattern;
    // The search goes on behind the inserted text. In {"viewport":V} the V is found at 12, so the
    // next search starts at 12 plus the viewport's length and never looks at what was just put in.
    for (auto at = out.find('V'); at != std::string::npos; at = out.find('V', at + kViewport.size()))
        out.replace(at, 1, kViewport);
    return out;
}

using Case = test_support::BuiltCase;

template <class T> void run(const std::vector<Case>& cases) { test_support::run_built_cases<T>(cases); }

// A case gives a name, the input and the expected result, with a further result where reading a
// parsed value ends differently from reading text. With six elements, the text reader meets the
// surplus as trailing characters, while the value reader reports the full length of 6.
TEST(LiveViewRequest, PresenceAndArrayLengths) {
    // Array elements are matched by position, and a short array fails at the first member that has
    // no default. That is the viewport at index 1, so [] and ["s"] both report length 1, and two
    // elements are enough. The session and the revision accept null; the filter and the bounds may
    // be left out but not be null.
    run<ProtocolObservationLiveViewRequest>({
        {"only the viewport", with_viewport(R"({"viewport":V})"), "ok"},
        {"no viewport", "{}", "missing field `viewport`"},
        {"viewport null", R"({"viewport":null})", "invalid type: null, expected struct ProtocolPlorimethViewViewport"},
        {"filter null", with_viewport(R"({"viewport":V,"filter":null})"),
         "invalid type: null, expected struct ProtocolPlorimethEventOverlayFilter"},
        {"bounds null", with_viewport(R"({"viewport":V,"bounds":null})"),
         "invalid type: null, expected struct ProtocolPlorimethEventOverlayBounds"},
        {"revision null is none", with_viewport(R"({"viewport":V,"request_revision":null})"), "ok"},
        {"revision -1", with_viewport(R"({"viewport":V,"request_revision":-1})"),
         "invalid value: integer `-1`, expected u64"},
        {"blank session", with_viewport(R"({"viewport":V,"live_session_id":" "})"), "identifier: must not be empty"},
        {"repeated session after null", with_viewport(R"({"live_session_id":null,"live_session_id":"s","viewport":V})"),
         "duplicate field `live_session_id`", ""},
        {"empty array", "[]", "invalid length 1, expected struct ProtocolObservationLiveViewRequest with 5 elements"},
        {"array of a session", R"(["s"])",
         "invalid length 1, expected struct ProtocolObservationLiveViewRequest with 5 elements"},
        {"array of two", with_viewport(R"([null,V])"), "ok"},
        {"array of six", with_viewport(R"([null,V,{},{},null,1])"), "trailing characters",
         "invalid length 6, expected fewer elements in array"},
        {"a string", R"("x")", "invalid type: string \"x\", expected struct ProtocolObservationLiveViewRequest"},
    });
    // Revision 0 must come back as a present zero, not as a missing revision. The filter and the
    // bounds were left out, so they must equal their default records.
    const auto r = read_ok<ProtocolObservationLiveViewRequest>(with_viewport(R"({"viewport":V,"request_revision":0})"));
    EXPECT_FALSE(r.live_session_id);
    EXPECT_EQ(r.request_revision, std::optional<std::uint64_t>(0));
    EXPECT_TRUE(r.filter == ProtocolPlorimethEventOverlayFilter{});
    EXPECT_TRUE(r.bounds == ProtocolPlorimethEventOverlayBounds{});
}

// The two delta records read alike; only their names in the texts differ.
template <class T> void delta_cases(const std::string& type) {
    // Kept in a local because the cases take a pointer from c_str(), and the string has to outlive
    // the run. The length is 3 because the first three members have defaults and the viewport at
    // index 3 has none.
    const std::string short_array = "invalid length 3, expected struct " + type + " with 6 elements";
    // The channel list may be left out, but null is not a list and is refused.
    // 18446744073709551615 is the last sequence that fits. One more no longer fits a 64-bit
    // integer and is read as a double, so the message names a floating point type, not an integer
    // out of range.
    run<T>({
        {"empty array", "[]", short_array.c_str()},
        {"three elements", R"([[],null,null])", short_array.c_str()},
        {"four elements", with_viewport(R"([[],null,null,V])"), "ok"},
        {"empty object", "{}", "missing field `viewport`"},
        {"channel list null", with_viewport(R"({"viewport":V,"latest_sample_frame_channel_ids":null})"),
         "invalid type: null, expected a sequence"},
        {"blank channel", with_viewport(R"({"viewport":V,"latest_sample_frame_channel_ids":["a"," "]})"),
         "identifier: must not be empty"},
        {"largest sequence", with_viewport(R"({"viewport":V,"after_sequence":18446744073709551615})"), "ok"},
        {"sequence past u64", with_viewport(R"({"viewport":V,"after_sequence":18446744073709551616})"),
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {"viewport null", R"({"viewport":null})", "invalid type: null, expected struct ProtocolPlorimethViewViewport"},
    });
    // The ids keep their order and the repeated b, so three entries come back and the last is b.
    // Code that treats the list as a set would fail here.
    const auto r = read_ok<T>(with_viewport(R"({"viewport":V,"latest_sample_frame_channel_ids":["b","a","b"]})"));
    EXPECT_EQ(r.latest_sample_frame_channel_ids.size(), 3u);
    EXPECT_EQ(r.latest_sample_frame_channel_ids[2].text(), "b");
}

// The type name is passed as text too, because the error messages contain it.
TEST(LiveDeltaRequests, ReadAlikeUnderTheirOwnNames) {
    delta_cases<ProtocolReadObservationLivePlorimethDeltas>("ProtocolReadObservationLivePlorimethDeltas");
    delta_cases<ProtocolOpenObservationLivePlorimethDeltaStream>("ProtocolOpenObservationLivePlorimethDeltaStream");
}

TEST(LiveSampleCrossings, PresenceBoundsAndArrayLengths) {
    // Written without the outer braces, so a case can append further members before closing the
    // object.
    const std::string base = R"("channel_id":"c","time_range":)" + kRange + R"(,"level":2,"slope":"both")";
    const std::string short_array = "expected struct ProtocolReadObservationLiveSampleCrossings with 6 elements";
    // The channel sits at index 1 behind the optional session, so [] reports length 1; four
    // elements stop short of the slope at index 4. 4294967296 is one past the 32-bit range but
    // still an integer, hence an invalid value, while 1.5 is an invalid type. The strings built
    // inline for c_str() live until the end of this statement, which covers the run.
    run<ProtocolReadObservationLiveSampleCrossings>({
        {"required only", "{" + base + "}", "ok"},
        {"nothing", "{}", "missing field `channel_id`"},
        {"no slope", R"({"channel_id":"c","time_range":)" + kRange + R"(,"level":1})", "missing field `slope`"},
        {"level null", R"({"channel_id":"c","time_range":)" + kRange + R"(,"level":null,"slope":"both"})",
         "invalid type: null, expected f64"},
        {"level text", R"({"channel_id":"c","time_range":)" + kRange + R"(,"level":"1","slope":"both"})",
         "invalid type: string \"1\", expected f64"},
        {"count 0", "{" + base + R"(,"max_crossing_count":0})", "ok"},
        {"count u32 max", "{" + base + R"(,"max_crossing_count":4294967295})", "ok"},
        {"count past u32", "{" + base + R"(,"max_crossing_count":4294967296})",
         "invalid value: integer `4294967296`, expected u32"},
        {"count -1", "{" + base + R"(,"max_crossing_count":-1})", "invalid value: integer `-1`, expected u32"},
        {"count 1.5", "{" + base + R"(,"max_crossing_count":1.5})", "invalid type: floating point `1.5`, expected u32"},
        {"unknown slope", R"({"channel_id":"c","time_range":)" + kRange + R"(,"level":1,"slope":"up"})",
         "unknown variant `up`, expected one of `rising`, `falling`, `both`"},
        {"blank session", "{" + base + R"(,"live_session_id":""})", "identifier: must not be empty"},
        {"undeclared keys", "{" + base + R"(,"after_sequence":[[{}]],"viewport":null})", "ok"},
        {"session twice", "{" + base + R"(,"live_session_id":null,"live_session_id":"s"})",
         "duplicate field `live_session_id`", ""},
        {"empty array", "[]", ("invalid length 1, " + short_array).c_str()},
        {"four elements", R"([null,"c",)" + kRange + ",1]", ("invalid length 4, " + short_array).c_str()},
        {"five elements", R"([null,"c",)" + kRange + R"(,1,"rising"])", "ok"},
    });
    // The input holds the integer 2, which the level takes as the double 2.0. The missing count
    // stays unset, so it can be told from an explicit 0, which the table accepts.
    const auto r = read_ok<ProtocolReadObservationLiveSampleCrossings>("{" + base + "}");
    EXPECT_EQ(r.level, 2.0);
    EXPECT_EQ(r.time_range.start_us, 5u);
    EXPECT_FALSE(r.max_crossing_count);
}

TEST(LiveDeltaStreamAck, EveryMemberRequired) {
    // No member has a default, so the reported length is simply the number of elements given: 0
    // for [] and 2 for ["s",1]. An identifier of two spaces counts as empty.
    run<ProtocolAckObservationLivePlorimethDeltaStream>({
        {"full",
         R"({"stream_session_id":"s","through_stream_sequence":18446744073709551615,"through_live_sequence":0})", "ok"},
        {"no live sequence", R"({"stream_session_id":"s","through_stream_sequence":1})",
         "missing field `through_live_sequence`"},
        {"negative", R"({"stream_session_id":"s","through_stream_sequence":-1,"through_live_sequence":0})",
         "invalid value: integer `-1`, expected u64"},
        {"null", R"({"stream_session_id":"s","through_stream_sequence":null,"through_live_sequence":0})",
         "invalid type: null, expected u64"},
        {"blank stream", R"({"stream_session_id":"  ","through_stream_sequence":1,"through_live_sequence":0})",
         "identifier: must not be empty"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolAckObservationLivePlorimethDeltaStream with 3 elements"},
        {"two elements", R"(["s",1])",
         "invalid length 2, expected struct ProtocolAckObservationLivePlorimethDeltaStream with 3 elements"},
    });
}

// Both capture requests need only their projection. The projection needs its viewport in turn, so
// {"projection":{}} fails one level down, with the message for the inner field.
template <class T> void capture_cases(const std::string& type) {
    // The projection is the fourth member and the three before it have defaults, so [] and an
    // array of three both report length 3.
    const std::string short_array = "invalid length 3, expected struct " + type + " with 4 elements";
    // The policy may be left out but not be null, and the text and value readers word that refusal
    // differently. 1e3 is a whole number by value, but the exponent makes it floating point, so it
    // is refused as 1000.0. A limit of 0 is accepted by the reader.
    run<T>({
        {"projection only", with_viewport(R"({"projection":{"viewport":V}})"), "ok"},
        {"no projection", "{}", "missing field `projection`"},
        {"projection without viewport", R"({"projection":{}})", "missing field `viewport`"},
        {"policy null", with_viewport(R"({"recording_limit_policy":null,"projection":{"viewport":V}})"),
         "expected value", "invalid type: null, expected string or map"},
        {"unknown policy", with_viewport(R"({"recording_limit_policy":"forever","projection":{"viewport":V}})"),
         "unknown variant `forever`, expected `stop_at_limit` or `rolling_window`"},
        {"limit 1e3", with_viewport(R"({"recording_limit_bytes":1e3,"projection":{"viewport":V}})"),
         "invalid type: floating point `1000.0`, expected u64"},
        {"limit 0", with_viewport(R"({"recording_limit_bytes":0,"projection":{"viewport":V}})"), "ok"},
        {"backend twice", with_viewport(R"({"backend_id":null,"backend_id":"b","projection":{"viewport":V}})"),
         "duplicate field `backend_id`", ""},
        {"empty array", "[]", short_array.c_str()},
        {"three elements", R"([null,"stop_at_limit",null])", short_array.c_str()},
        {"four elements", with_viewport(R"([null,"stop_at_limit",null,{"viewport":V}])"), "ok"},
        {"a number", "1", ("invalid type: integer `1`, expected struct " + type).c_str()},
    });
    const auto r = read_ok<T>(with_viewport(R"({"projection":{"viewport":V}})"));
    // A request without a policy gets rolling_window, whereas a default live projection answer
    // carries stop_at_limit, so the two defaults must not be merged.
    EXPECT_EQ(r.recording_limit_policy, ProtocolSampleStreamRecordingLimitPolicy::rolling_window);
    EXPECT_FALSE(r.backend_id);
    EXPECT_FALSE(r.recording_limit_bytes);
}

TEST(LiveCaptureRequests, ConnectAndStartReadAlikeWithRollingWindowDefault) {
    capture_cases<ProtocolConnectObservationLiveSession>("ProtocolConnectObservationLiveSession");
    capture_cases<ProtocolStartObservationLiveCapture>("ProtocolStartObservationLiveCapture");
}

// The single member may be left out or null, so {}, [] and [null] are accepted. A blank session is
// still refused: naming no session and naming an empty one are different requests.
template <class T> void release_cases(const std::string& type) {
    run<T>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"null element", "[null]", "ok"},
        {"blank session", R"({"live_session_id":""})", "identifier: must not be empty"},
        {"two elements", R"([null,null])", "trailing characters", "invalid length 2, expected fewer elements in array"},
        {"a string", R"("s")", ("invalid type: string \"s\", expected struct " + type).c_str()},
    });
}

TEST(LiveCaptureRequests, DisconnectAndStopNeedNothing) {
    release_cases<ProtocolDisconnectObservationLiveSession>("ProtocolDisconnectObservationLiveSession");
    release_cases<ProtocolStopObservationLiveCapture>("ProtocolStopObservationLiveCapture");
}

TEST(LiveCaptureRequests, SaveNeedsOnlyItsReplay) {
    // The replay is the first member and required, so [] reports length 0 and one element is
    // enough. The name and the description are free text and may be blank, while the folder is an
    // identifier and may not.
    run<ProtocolSaveObservationLiveCapture>({
        {"replay only", R"({"replay":{"replay_id":"r"}})", "ok"},
        {"empty name", R"({"replay":{"replay_id":"r"},"name":"","description":" "})", "ok"},
        {"empty folder", R"({"replay":{"replay_id":"r"},"folder_id":""})", "identifier: must not be empty"},
        {"replay null", R"({"replay":null})", "invalid type: null, expected struct ProtocolObservationReplayIdentity"},
        {"empty object", "{}", "missing field `replay`"},
        {"one element", R"([{"replay_id":"r"}])", "ok"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolSaveObservationLiveCapture with 4 elements"},
    });
    const auto r = read_ok<ProtocolSaveObservationLiveCapture>(R"({"replay":{"replay_id":"r"},"name":""})");
    // An empty name stays a present, empty string. The description and the folder were left out
    // and stay unset, so the two situations can be told apart after reading.
    EXPECT_EQ(r.name, std::optional<std::string>(""));
    EXPECT_FALSE(r.description);
    EXPECT_FALSE(r.folder_id);
}

}  // namespace
