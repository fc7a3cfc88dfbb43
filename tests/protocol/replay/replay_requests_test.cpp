// The bodies of the replay reads that the replay entry admits: each reads in
// both forms, and its characteristic faults fail with their exact texts and
// positions.
#include "protocol/replay/observation_model.h"
#include "protocol/replay/overlay_requests.h"
#include "protocol/replay/plot_requests.h"
#include "protocol/replay/replay_requests.h"
#include "protocol/replay/replay_summary.h"
#include "protocol/replay/sample_frame_cursor.h"
#include "protocol/replay/scene_raster.h"

#include <gtest/gtest.h>

#include "tests/protocol/replay/replay_test_support.h"

using test_support::read_ok;
using test_support::ReadCase;
using test_support::run_read_cases;

namespace {

const std::string kReplay = R"({"replay_id":"r1"})";
// A complete viewport for the requests that need one, pasted into larger texts. The two raw
// strings join into one of 166 characters, and expected columns behind it depend on that length:
// in the six-element case of ReplayViewTrackRequest the viewport fills columns 21 to 186 and the
// surplus element stands at 197. Changing this text means recounting such columns.
const std::string kViewport =
    R"({"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,"plot_pixel_width":100,)"
    R"("plot_pixel_height":50,"display_scale":{"autoscale":true},"quality":"live"})";
const std::string kRange = R"({"start_us":0,"end_us_exclusive":10})";

// Neither key is required, so an empty object and an empty array both read, and an array may stop
// after any slot. The limits of max_replays are those of u32: 0 and 4294967295 read, 4294967296
// does not.
TEST(ReplayListRequest, EveryFieldHasADefault) {
    // Each case has a label, the text to read and the outcome, either ok or the exact error. A
    // fourth string gives a second outcome where that one differs, as for the repeated key, which
    // fails in one and reads in the other. Columns count from 1 and point at the end of the
    // offending value: {"max_replays": takes 15 characters, so a ten-digit number ends at 25. A
    // number written with a fraction or an exponent is refused even when its value is whole.
    run_read_cases<ProtocolObservationReplayListRequest>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"two nulls", "[null,null]", "ok"},
        {"zero", R"({"max_replays":0})", "ok"},
        {"u32 max", R"({"max_replays":4294967295})", "ok"},
        {"u32 overflow", R"({"max_replays":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 25"},
        {"negative", R"({"max_replays":-1})", "invalid value: integer `-1`, expected u32 at line 1 column 17"},
        {"fraction", R"({"max_replays":50.0})",
         "invalid type: floating point `50.0`, expected u32 at line 1 column 19"},
        {"exponent", R"({"max_replays":1e2})",
         "invalid type: floating point `100.0`, expected u32 at line 1 column 18"},
        {"string", R"({"max_replays":"50"})", "invalid type: string \"50\", expected u32 at line 1 column 19"},
        {"not a record", "7",
         "invalid type: integer `7`, expected struct ProtocolObservationReplayListRequest at line 1 column 1"},
        {"duplicate", R"({"cursor":null,"cursor":"c"})", "duplicate field `cursor` at line 1 column 23", "ok"},
    });
    // A single element fills the first slot, max_replays, and leaves cursor without a value.
    const auto only_count = read_ok<ProtocolObservationReplayListRequest>("[10]");
    EXPECT_EQ(only_count.max_replays, 10u);
    EXPECT_FALSE(only_count.cursor.has_value());
}

// Key names are matched with their case, and undeclared keys are skipped, so Replay is passed over
// and the error is about the missing replay. That error comes at the closing brace, because only
// there is it certain that the key will not follow.
TEST(ReplayDescribeRequest, ReplayIsRequiredAndChecked) {
    // Columns count bytes: the blank character U+2003 takes three, so its closing quote is at 28
    // and the error at 29, the brace that ends the identity. The blank check therefore covers more
    // than ASCII spaces. A surplus array element is reported where it starts, column 17 for "r2".
    run_read_cases<ProtocolObservationReplayDescribeRequest>({
        {"object", R"({"replay":{"replay_id":"r1"}})", "ok"},
        {"identity as array", R"({"replay":["r1"]})", "ok"},
        {"both as arrays", R"([["r1"]])", "ok"},
        {"spaces around kept", R"({"replay":{"replay_id":" r1 "}})", "ok"},
        {"empty object", "{}", "missing field `replay` at line 1 column 2"},
        {"case variant skipped", R"({"Replay":{"replay_id":"r1"}})", "missing field `replay` at line 1 column 29"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolObservationReplayDescribeRequest with 1 element at line 1 column "
         "2"},
        {"replay null", R"({"replay":null})",
         "invalid type: null, expected struct ProtocolObservationReplayIdentity at line 1 column 14"},
        {"blank id", R"({"replay":{"replay_id":" \t"}})", "identifier: must not be empty at line 1 column 29"},
        {"unicode blank id", "{\"replay\":{\"replay_id\":\"\xE2\x80\x83\"}}",
         "identifier: must not be empty at line 1 column 29"},
        {"identity of two", R"({"replay":["r1","r2"]})", "trailing characters at line 1 column 17",
         "invalid length 2, expected fewer elements in array"},
        {"trailing comma", R"({"replay":["r1",]})", "trailing comma at line 1 column 17",
         "parse: trailing comma at line 1 column 17"},
        {"undeclared skipped", R"({"x":[{"y":[1,{}]}],"replay":{"replay_id":"r1","z":null}})", "ok"},
        {"trailing text", R"({"replay":{"replay_id":"r1"}} x)", "trailing characters at line 1 column 31",
         "parse: trailing characters at line 1 column 31"},
    });
    // Spaces only decide whether an identifier is blank; they are not trimmed. " r1 " keeps both
    // of its spaces and is a different identity from "r1".
    EXPECT_EQ(read_ok<ProtocolObservationReplayDescribeRequest>(R"({"replay":{"replay_id":" r1 "}})").replay.replay_id,
              replay_test::id(" r1 "));
}

// Both bounds may be left out or null, in contrast to the lists inside them, which may be left out
// but not null. Repeated channel ids are accepted by the reader. Arrays may end after replay, yet
// the message for an empty one still names all 3 slots.
TEST(ReplayWindowRequest, BoundsAreOptionalAndReadInFull) {
    // In the case of nine elements the column is that of the ninth, 64: eight slots are filled and
    // the next element is already too many.
    run_read_cases<ProtocolObservationReplayWindowRequest>({
        {"only replay", R"({"replay":{"replay_id":"r1"}})", "ok"},
        {"only replay array", R"([{"replay_id":"r1"}])", "ok"},
        {"null bounds", R"({"replay":{"replay_id":"r1"},"sample_bounds":null,"event_bounds":null})", "ok"},
        {"bounds",
         R"({"replay":{"replay_id":"r1"},"sample_bounds":{"frame_count_limit":5,"channel_ids":["a","a"]},)"
         R"("event_bounds":[5]})",
         "ok"},
        {"blank channel", R"({"replay":{"replay_id":"r1"},"sample_bounds":{"channel_ids":[" "]}})",
         "identifier: must not be empty at line 1 column 65"},
        {"channel ids null", R"({"replay":{"replay_id":"r1"},"sample_bounds":{"channel_ids":null}})",
         "invalid type: null, expected a sequence at line 1 column 64"},
        {"event kinds null", R"({"replay":{"replay_id":"r1"},"event_bounds":{"event_kind_indexes":null}})",
         "invalid type: null, expected a sequence at line 1 column 70"},
        {"byte limit negative", R"({"replay":{"replay_id":"r1"},"event_bounds":{"byte_limit":-1}})",
         "invalid value: integer `-1`, expected u64 at line 1 column 60"},
        {"event bounds of nine", R"({"replay":{"replay_id":"r1"},"event_bounds":[1,2,3,4,5,[],[],6,7]})",
         "trailing characters at line 1 column 64", "invalid length 9, expected fewer elements in array"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolObservationReplayWindowRequest with 3 elements at line 1 column 2"},
    });
    // The array form of the bounds may be cut short as well: 5 lands in the first slot,
    // record_count_limit, and the remaining slots take their defaults.
    const auto w =
        read_ok<ProtocolObservationReplayWindowRequest>(R"({"replay":{"replay_id":"r1"},"event_bounds":[5]})");
    ASSERT_TRUE(w.event_bounds.has_value());
    EXPECT_EQ(w.event_bounds->record_count_limit, 5u);
    EXPECT_FALSE(w.sample_bounds.has_value());
}

// sample_artifact_id may be missing as a key but not as an array slot, where null has to hold its
// place. An array of one element therefore fails with length 1, at the artifact slot itself. Only
// the last slot, frame_offset, may be left off, so five elements read and four do not.
TEST(ReplayXyRequest, SampleArtifactSlotIsNeededInArrays) {
    const std::string ok =
        R"({"replay":{"replay_id":"r1"},"x_channel_id":"x","y_channel_id":"y","time_range":)" + kRange + "}";
    // Several faulty texts leave out replay altogether. They still fail on the bad value, because
    // values are read as they come and required keys are checked only at the closing brace. When
    // more than one key is missing, the first in declaration order is named: x_channel_id before
    // time_range.
    run_read_cases<ProtocolObservationReplayPlorimethXyRequest>({
        {"required only", ok, "ok"},
        {"five elements", R"([{"replay_id":"r1"},null,"x","y",[0,10]])", "ok"},
        {"one element", R"([{"replay_id":"r1"}])",
         "invalid length 1, expected struct ProtocolObservationReplayPlorimethXyRequest with 6 elements at line 1 "
         "column 20"},
        {"four elements", R"([{"replay_id":"r1"},null,"x","y"])",
         "invalid length 4, expected struct ProtocolObservationReplayPlorimethXyRequest with 6 elements at line 1 "
         "column 33"},
        {"no y", R"({"replay":{"replay_id":"r1"},"x_channel_id":"x","time_range":[0,1]})",
         "missing field `y_channel_id` at line 1 column 67"},
        {"no x nor range", R"({"replay":{"replay_id":"r1"},"y_channel_id":"y"})",
         "missing field `x_channel_id` at line 1 column 48"},
        {"offset null", R"({"frame_offset":null})", "invalid type: null, expected u64 at line 1 column 20"},
        {"offset fraction", R"({"frame_offset":1.5})",
         "invalid type: floating point `1.5`, expected u64 at line 1 column 19"},
        {"range null", R"({"time_range":null})",
         "invalid type: null, expected struct ProtocolPlorimethTimeExtent at line 1 column 18"},
        {"blank x", R"({"replay":{"replay_id":"r1"},"x_channel_id":"","y_channel_id":"y","time_range":[0,1]})",
         "identifier: must not be empty at line 1 column 46"},
    });
    // The object without optional keys gives a zero offset and no artifact, so a missing
    // frame_offset and an explicit 0 cannot be told apart after reading.
    const auto r = read_ok<ProtocolObservationReplayPlorimethXyRequest>(ok);
    EXPECT_EQ(r.frame_offset, 0u);
    EXPECT_FALSE(r.sample_artifact_id.has_value());
}

// Here a missing artifact slot takes its default, so a one-element array gets past it and fails at
// the channel with length 2, although only one element was given. The number is the index of the
// first slot that has no default, not the length of the array.
TEST(ReplaySpectrumRequest, ShortArraysCountTheMissingPosition) {
    run_read_cases<ProtocolObservationReplayPlorimethSpectrumRequest>({
        {"four elements", R"([{"replay_id":"r1"},null,"c",[0,10]])", "ok"},
        {"one element", R"([{"replay_id":"r1"}])",
         "invalid length 2, expected struct ProtocolObservationReplayPlorimethSpectrumRequest with 5 elements at line "
         "1 column 20"},
        {"bins u32 max", R"([{"replay_id":"r1"},null,"c",[0,10],4294967295])", "ok"},
        {"bins overflow", R"({"max_bin_count":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 27"},
        {"duplicate artifact", R"({"sample_artifact_id":null,"sample_artifact_id":"a"})",
         "duplicate field `sample_artifact_id` at line 1 column 47", "missing field `replay`"},
    });
}

// The viewport is the third slot, after the artifact. Put second, it is read as the artifact id
// and refused as a map where a string belongs. As with the spectrum, the artifact slot has a
// default, so one element fails with length 2.
TEST(ReplayViewRequest, ViewportStandsThird) {
    run_read_cases<ProtocolObservationReplayPlorimethViewRequest>({
        {"object", R"({"replay":{"replay_id":"r1"},"viewport":)" + kViewport + "}", "ok"},
        {"three elements", R"([{"replay_id":"r1"},null,)" + kViewport + "]", "ok"},
        {"viewport in the artifact slot", R"([{"replay_id":"r1"},)" + kViewport + "]",
         "invalid type: map, expected a string at line 1 column 20"},
        {"one element", R"([{"replay_id":"r1"}])",
         "invalid length 2, expected struct ProtocolObservationReplayPlorimethViewRequest with 3 elements at line 1 "
         "column 20"},
        {"viewport null", R"({"viewport":null})",
         "invalid type: null, expected struct ProtocolPlorimethViewViewport at line 1 column 16"},
        {"no viewport", R"({"replay":{"replay_id":"r1"}})", "missing field `viewport` at line 1 column 29"},
    });
}

// Two slots after replay have defaults, the artifact and the channel list, so both one element and
// three elements fail with length 3, where time_range is needed. The slots after the range may be
// left off. target_bucket_us accepts 4294967296, one more than u32 can hold, unlike max_bin_count
// in the spectrum request.
TEST(ReplayTileRequest, LaterKeysTakeDefaults) {
    run_read_cases<ProtocolObservationReplayPlorimethTileRequest>({
        {"replay and range", R"({"replay":{"replay_id":"r1"},"time_range":[0,10]})", "ok"},
        {"four elements", R"([{"replay_id":"r1"},null,[],[0,10]])", "ok"},
        {"three elements", R"([{"replay_id":"r1"},null,[]])",
         "invalid length 3, expected struct ProtocolObservationReplayPlorimethTileRequest with 10 elements at line 1 "
         "column 28"},
        {"one element", R"([{"replay_id":"r1"}])",
         "invalid length 3, expected struct ProtocolObservationReplayPlorimethTileRequest with 10 elements at line 1 "
         "column 20"},
        {"channels null", R"({"selected_channel_ids":null})",
         "invalid type: null, expected a sequence at line 1 column 28"},
        {"blank channel", R"({"replay":{"replay_id":"r1"},"selected_channel_ids":[""],"time_range":[0,1]})",
         "identifier: must not be empty at line 1 column 56"},
        {"bucket width beyond u32", R"({"replay":{"replay_id":"r1"},"time_range":[0,1],"target_bucket_us":4294967296})",
         "ok"},
        {"policy as object",
         R"({"replay":{"replay_id":"r1"},"time_range":[0,1],"sidecar_policy":{"fail_if_missing":null}})", "ok"},
        {"policy other case", R"({"sidecar_policy":"Read_existing"})",
         "unknown variant `Read_existing`, expected one of `read_existing`, `allow_bounded_build`, `fail_if_missing` "
         "at line 1 column 33"},
    });
    // The policy is given as a one-key object and must give the enumerator itself, not merely read
    // without error. The keys left out give an empty channel list and no level.
    const auto t = read_ok<ProtocolObservationReplayPlorimethTileRequest>(
        R"({"replay":{"replay_id":"r1"},"time_range":[0,1],"sidecar_policy":{"fail_if_missing":null}})");
    EXPECT_EQ(t.sidecar_policy, ProtocolObservationReplayPlorimethTileSidecarPolicy::fail_if_missing);
    EXPECT_TRUE(t.selected_channel_ids.empty());
    EXPECT_FALSE(t.level_id.has_value());
}

// Leaving out filter or bounds, or giving {}, selects the defaults, but null is not a way to say
// the same and fails. A bad role inside the filter is reported with the enumeration's own list of
// names.
TEST(ReplayEventOverlayRequest, FilterAndBoundsDefaultButNullFails) {
    // Left without its closing brace so that cases can append further keys; each use adds the
    // brace itself.
    const std::string head = R"({"replay":{"replay_id":"r1"},"viewport":)" + kViewport;
    run_read_cases<ProtocolObservationReplayPlorimethEventOverlayRequest>({
        {"replay and viewport", head + "}", "ok"},
        {"empty filter and bounds", head + R"(,"filter":{},"bounds":{}})", "ok"},
        {"three elements", R"([{"replay_id":"r1"},null,)" + kViewport + "]", "ok"},
        {"one element", R"([{"replay_id":"r1"}])",
         "invalid length 2, expected struct ProtocolObservationReplayPlorimethEventOverlayRequest with 5 elements at "
         "line 1 column 20"},
        {"filter null", R"({"filter":null})",
         "invalid type: null, expected struct ProtocolPlorimethEventOverlayFilter at line 1 column 14"},
        {"bounds null", R"({"bounds":null})",
         "invalid type: null, expected struct ProtocolPlorimethEventOverlayBounds at line 1 column 14"},
        {"blank artifact", R"({"replay":{"replay_id":"r1"},"event_artifact_id":"  ","viewport":)" + kViewport + "}",
         "identifier: must not be empty at line 1 column 53"},
        {"neither required key", R"({"filter":{}})", "missing field `replay` at line 1 column 13"},
        {"role unknown", R"({"filter":{"event_kind_roles":["mark"]}})",
         "unknown variant `mark`, expected `marker` or `structural` at line 1 column 37"},
    });
    // Compares with default-constructed values, so the defaults are checked to be those of the
    // types without repeating them here.
    const auto o = read_ok<ProtocolObservationReplayPlorimethEventOverlayRequest>(head + "}");
    EXPECT_EQ(o.filter, ProtocolPlorimethEventOverlayFilter{});
    EXPECT_EQ(o.bounds, ProtocolPlorimethEventOverlayBounds{});
    EXPECT_FALSE(o.event_artifact_id.has_value());
}

// The viewport is the second slot because this request has no artifact slot before it. One element
// therefore fails with length 1, where the event overlay request reports 2.
TEST(ReplayViewTrackRequest, TrackListKeepsOrderAndRepeats) {
    run_read_cases<ProtocolObservationReplayPlorimethViewTrackRequest>({
        {"two elements", R"([{"replay_id":"r1"},)" + kViewport + "]", "ok"},
        {"one element", R"([{"replay_id":"r1"}])",
         "invalid length 1, expected struct ProtocolObservationReplayPlorimethViewTrackRequest with 5 elements at line "
         "1 column 20"},
        {"empty array", "[]",
         "invalid length 0, expected struct ProtocolObservationReplayPlorimethViewTrackRequest with 5 elements at line "
         "1 column 2"},
        {"tracks null", R"({"selected_track_ids":null})",
         "invalid type: null, expected a sequence at line 1 column 26"},
        {"six elements", R"([{"replay_id":"r1"},)" + kViewport + R"(,[],{},{},1])",
         "trailing characters at line 1 column 197", "invalid length 6, expected fewer elements in array"},
    });
    // The repeated b comes back in both places: the reader neither sorts the list nor removes
    // repeats, so code that needs distinct tracks has to see to that itself.
    const auto v = read_ok<ProtocolObservationReplayPlorimethViewTrackRequest>(
        R"({"replay":{"replay_id":"r1"},"viewport":)" + kViewport + R"(,"selected_track_ids":["b","a","b"]})");
    EXPECT_EQ(v.selected_track_ids,
              (std::vector<Identifier>{replay_test::id("b"), replay_test::id("a"), replay_test::id("b")}));
}

// Undeclared keys are an error here, while the describe and raster prefix requests skip them. The
// refusal comes at the end of the key, column 17, before its value is read, and it lists the
// declared keys in order. Every slot is needed, so five elements of six fail. The blank view fails
// at column 30, the comma after the string.
TEST(ReplaySceneFrameRequest, RefusesUndeclaredKeys) {
    run_read_cases<ProtocolReadObservationReplaySceneFrame>({
        {"object",
         R"({"replay":{"replay_id":"r1"},"replay_revision":3,"event_artifact_id":"e","view_id":"v","cursor_us":0,"request_generation":1})",
         "ok"},
        {"array", R"([{"replay_id":"r1"},3,"e","v",0,1])", "ok"},
        {"after sequence", R"({"after_sequence":1})",
         "unknown field `after_sequence`, expected one of `replay`, `replay_revision`, `event_artifact_id`, "
         "`view_id`, `cursor_us`, `request_generation` at line 1 column 17"},
        {"artifact required",
         R"({"replay":{"replay_id":"r1"},"replay_revision":3,"view_id":"v","cursor_us":0,"request_generation":1})",
         "missing field `event_artifact_id` at line 1 column 100"},
        {"blank view", R"([{"replay_id":"r1"},3,"e"," ",0,1])", "identifier: must not be empty at line 1 column 30"},
        {"five elements", R"([{"replay_id":"r1"},3,"e","v",0])",
         "invalid length 5, expected struct ProtocolReadObservationReplaySceneFrame with 6 elements at line 1 column "
         "32"},
    });
}

// In the object form after_sequence may be missing or null, but the array form needs its slot: six
// elements fail with length 6, at that slot, and seven with length 7, at the budget.
// max_payload_bytes is always required, and 0 is accepted by the reader.
TEST(ReplayRasterPrefixRequest, SkipsUndeclaredKeysAndNeedsEveryArraySlot) {
    // The six keys take 123 characters without a closing brace, so a brace added at once stands at
    // column 124, where the missing budget is reported.
    const std::string head =
        R"({"replay":{"replay_id":"r1"},"replay_revision":3,"event_artifact_id":"e","view_id":"v","cursor_us":0,"request_generation":1)";
    run_read_cases<ProtocolReadObservationReplayRasterPrefix>({
        {"without after", head + R"(,"max_payload_bytes":262144})", "ok"},
        {"after null and extra key", head + R"(,"after_sequence":null,"filter":{"a":[1]},"max_payload_bytes":0})",
         "ok"},
        {"no budget", head + "}", "missing field `max_payload_bytes` at line 1 column 124"},
        {"budget too large", R"({"max_payload_bytes":4294967296})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 31"},
        {"seven elements", R"([{"replay_id":"r1"},3,"e","v",0,1,null])",
         "invalid length 7, expected struct ProtocolReadObservationReplayRasterPrefix with 8 elements at line 1 column "
         "39"},
        {"six elements", R"([{"replay_id":"r1"},3,"e","v",0,1])",
         "invalid length 6, expected struct ProtocolReadObservationReplayRasterPrefix with 8 elements at line 1 column "
         "34"},
        {"after twice", R"({"after_sequence":null,"after_sequence":1})",
         "duplicate field `after_sequence` at line 1 column 39", "missing field `replay`"},
    });
}

// The source is a one-key object that names its case and holds that case's data. A bare "replay"
// is refused because it brings no data, and a second key because only one case can be chosen. The
// live session id may be absent or null but not blank. sha256 must be present, though its form is
// not checked on reading: both "ab" and an empty string pass.
TEST(ReadObservationModelRequest, SourceCarriesDataInBothCases) {
    run_read_cases<ProtocolReadObservationModel>({
        {"replay", R"({"source":{"replay":{"replay_id":"r1"}},"sha256":"ab"})", "ok"},
        {"live empty", R"({"source":{"live":{}},"sha256":""})", "ok"},
        {"live array", R"([{"live":[null]},"ab"])", "ok", "invalid type: sequence, expected struct variant"},
        {"bare replay", R"({"source":"replay","sha256":"ab"})",
         "invalid type: unit variant, expected newtype variant at line 1 column 18"},
        {"unknown source", R"({"source":{"stored":{}}})",
         "unknown variant `stored`, expected `live` or `replay` at line 1 column 19"},
        {"two sources", R"({"source":{"live":{},"replay":{"replay_id":"r1"}}})", "expected value at line 1 column 20",
         "invalid value: map, expected map with a single key"},
        {"live empty array", R"({"source":{"live":[]}})",
         "invalid length 0, expected struct variant ProtocolObservationModelSource::Live with 1 element at line 1 "
         "column 20",
         "invalid type: sequence, expected struct variant"},
        {"no sha", R"({"source":{"live":{}}})", "missing field `sha256` at line 1 column 22"},
        {"blank live session", R"({"source":{"live":{"live_session_id":" "}}})",
         "identifier: must not be empty at line 1 column 41"},
    });
}

// replay and cursor_us are required, and channel_ids may be left out in both forms but not given
// as null. In arrays the artifact slot must be held, so the cursor comes third and two elements
// fail with length 2.
TEST(ReplaySampleFrameAtCursorRequest, CursorRequiredChannelsDefault) {
    // The largest u64, 18446744073709551615, must read without loss, which a detour through a
    // double could not give. 1e3 is refused and quoted as 1000.0, since a number written with an
    // exponent counts as floating point. For the repeated artifact the second outcome gets past
    // the repetition and stops at the missing replay instead.
    run_read_cases<ProtocolReadObservationReplaySampleFrameAtCursor>({
        {"replay and cursor", R"({"replay":{"replay_id":"r1","x":1},"cursor_us":18446744073709551615})", "ok"},
        {"three elements", R"([{"replay_id":"r1"},null,5])", "ok"},
        {"two elements", R"([{"replay_id":"r1"},null])",
         "invalid length 2, expected struct ProtocolReadObservationReplaySampleFrameAtCursor with 4 elements at line 1 "
         "column 25"},
        {"no cursor", R"({"replay":{"replay_id":"r1"}})", "missing field `cursor_us` at line 1 column 29"},
        {"both missing", "{}", "missing field `replay` at line 1 column 2"},
        {"cursor negative", R"({"cursor_us":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 15"},
        {"cursor exponent", R"({"cursor_us":1e3})",
         "invalid type: floating point `1000.0`, expected u64 at line 1 column 16"},
        {"channels null", R"({"channel_ids":null})", "invalid type: null, expected a sequence at line 1 column 19"},
        {"duplicate artifact", R"({"sample_artifact_id":null,"sample_artifact_id":"a"})",
         "duplicate field `sample_artifact_id` at line 1 column 47", "missing field `replay`"},
    });
}

}  // namespace
