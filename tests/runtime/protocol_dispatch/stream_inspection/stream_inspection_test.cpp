/*
 * Checks the functions that answer inspection requests for event streams and sample streams. Small
 * sessions built in memory are handed to an answer function, which loads the session and returns a
 * response payload holding either the requested body or a failure. The helpers below turn that
 * payload into JSON text, a typed body or a pointer to the failure, and the tests compare those.
 * Summary builders, failure mappings, chunk listing and time arithmetic are also called directly
 * with hand-filled recordings, errors and numbers. The last test starts from request JSON instead
 * and expects the same answer as the session built in memory. Tests share no mutable state, since
 * each builds its own inputs.
 */
#include "runtime/protocol_dispatch/stream_inspection/stream_inspection.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "protocol/envelope/failure.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"
#include "tests/runtime/protocol_dispatch/stream_inspection/inspection_sessions.h"

namespace {

using namespace inspection_sessions;

// A raster stream of view "cam" whose kinds are a key (0) and a delta (1).
ProtocolEventStreamInspectionSession raster_session(std::vector<ProtocolEventStreamChunk> chunks) {
    // Starts from the tick descriptor to reuse its format, producer and timebase, then drops the
    // tick kind and its flags so that only the two video kinds remain.
    ProtocolEventStreamDescriptor d = tick_descriptor();
    d.event_flags.clear();
    d.event_kinds.clear();
    for (std::uint64_t i = 0; i < 2; ++i) {
        ProtocolEventStreamEventKindDescriptor k;
        // The index is what a chunk body uses to name a kind, so it has to follow the position
        // here: 0 is the key and 1 the delta.
        k.index = i;
        k.id = i == 0 ? "video.key" : "video.delta";
        k.event_kind_role = ProtocolEventStreamEventKindRole::structural;
        k.payload_layout = {ProtocolEventStreamPayloadLayoutVariableBytes{64}};
        k.presence_bitset_bits = 4;
        d.event_kinds.push_back(k);
    }
    // The view refers to its key and delta kinds by id, so the last two strings must stay equal to
    // the ids given in the loop above.
    d.views.push_back({"cam", "Camera", {}, "vp8", 64, 48, {}, "video.key", "video.delta"});
    return {d, {}, std::move(chunks)};
}

// Serializes a whole answer so that a test can compare field order and null handling as well as
// values. The write is checked with EXPECT because ASSERT cannot be used in a function that
// returns a value; after a failed write the caller still gets whatever text is in the string.
std::string answer_text(const ProtocolResponsePayload& answer) {
    std::string out;
    EXPECT_TRUE(write_protocol_response_payload(answer, out));
    return out;
}

// Uses the response kind's numeric value directly as the variant index, so the enum and the
// variant's alternatives must keep the same order. An answer of another kind makes std::get throw,
// which fails the test. The reference points into the answer, which must outlive it.
template <ProtocolResponseKind K> const auto& body_of(const ProtocolResponsePayload& answer) {
    return std::get<static_cast<std::size_t>(K)>(answer.value);
}

// Gives null when the answer is not a failure, so callers assert on the pointer before reading it.
// The pointer refers into the answer passed in and is valid only as long as that answer.
const ProtocolFailure* failure_of(const ProtocolResponsePayload& answer) {
    return std::get_if<static_cast<std::size_t>(ProtocolResponseKind::failure)>(&answer.value);
}

TEST(StreamInspection, EventSummaryOfALoadedSession) {
    // Flags are listed by id in byte order whatever their declared order;
    // without a sink asked for, no recording limit is reported.
    const auto answer = answer_inspect_event_stream_session_summary({tick_session()});
    // The loss count comes from the producer sequences: the two ticks carry 1 and 4, so 2 and 3
    // are missing and two events are reported lost. The same gap shows up a second time as a
    // diagnostic.
    EXPECT_EQ(answer_text(answer),
              R"({"event_stream_session_summary":{"sink_admission":{"storage":"not_requested",)"
              R"("visualization":"not_requested"},"accepted_event_count":2,"chunk_count":1,)"
              R"("retained_event_count":2,"retained_chunk_count":1,"dropped_event_count":0,)"
              R"("filtered_event_count":0,"overwritten_event_count":0,"recording_limit_policy":"stop_at_limit",)"
              R"("loss_signals":[{"code":"transport_loss","event_count":2}],)"
              R"("producer_event_flag_counts":[{"event_flag_id":"a","event_count":1},)"
              R"({"event_flag_id":"ab","event_count":1},{"event_flag_id":"b","event_count":1}],)"
              R"("diagnostics":[{"code":"transport_loss","message":"event-stream producer sequence has a gap"}]}})");
}

TEST(StreamInspection, EventLossSignalsAndRecordingLimit) {
    using Signals = std::vector<ProtocolEventStreamLossSignal>;
    // Each case edits a freshly constructed recording, so a signal can come only from the fields
    // its own edit sets. The list is compared whole, which checks order and the absence of extra
    // signals too.
    struct Case {
        const char* name;
        std::function<void(EventStreamRecording&)> edit;
        Signals loss;
    } cases[] = {
        {"no loss", [](EventStreamRecording&) {}, {}},
        {"refused by the limit",
         [](EventStreamRecording& r) { r.limit_dropped_event_count = 3; },
         {{"event_stream_recording_limit_reached", 3}}},
        {"a chunk larger than the limit",
         [](EventStreamRecording& r) {
             // The count is the same 3 as in the case before, but the chunk_exceeds_limit warning
             // changes the code it is reported under. It replaces the limit_reached signal and
             // does not add a second one.
             r.limit_dropped_event_count = 3;
             // A transport_loss warning by itself yields no signal: transport_loss_count is still
             // zero here, and the expected list holds only the limit entry.
             r.warnings.push_back({"transport_loss", "gap"});
             r.warnings.push_back({"event_stream_recording_chunk_exceeds_limit", "too big"});
         },
         {{"event_stream_recording_chunk_exceeds_limit", 3}}},
        {"every other loss, in order",
         [](EventStreamRecording& r) {
             // The fields are set in a different order from the expected list, and every count
             // differs, so a signal paired with the wrong counter or put in the wrong place would
             // be noticed.
             r.capture_post_window_incomplete_count = 5;
             r.capture_pre_window_incomplete_count = 4;
             r.transport_loss_count = 1;
             r.overwritten_event_count = 2;
         },
         {{"event_stream_rolling_window_overwriting", 2},
          {"transport_loss", 1},
          {"capture_pre_window_incomplete", 4},
          {"capture_post_window_incomplete", 5}}},
    };
    for (const auto& c : cases) {
        EventStreamRecording r;
        c.edit(r);
        EXPECT_EQ(build_event_stream_session_summary(r).loss_signals, c.loss) << c.name;
    }

    EventStreamRecording r;
    // With storage not yet accepted there is no effective limit to report, even though the options
    // already give one.
    r.options = {100000000, true, true};
    EXPECT_EQ(build_event_stream_session_summary(r).effective_recording_limit_bytes, std::nullopt);
    r.storage_admission = ProtocolEventStreamSinkAdmissionStatus::accepted;
    const auto summary = build_event_stream_session_summary(r);
    // Once storage is accepted the limit appears, but not as the 100000000 asked for: it is
    // brought down to 67108864, which is 64 * 1024 * 1024.
    EXPECT_EQ(summary.effective_recording_limit_bytes, 67108864u);
    EXPECT_EQ(summary.recording_limit_policy, ProtocolEventStreamRecordingLimitPolicy::rolling_window);
    EXPECT_EQ(summary.sink_admission.storage, ProtocolEventStreamSinkAdmissionStatus::accepted);
}

TEST(StreamInspection, ChunkKindsFollowTheRawCode) {
    EventStreamRecording r;
    // Codes 2 and 16 have kinds of their own, while 7 stands for a code without one and must be
    // listed as other. The code doubles as the sequence, so each entry can be told from its
    // neighbours.
    for (std::uint8_t code : {2, 16, 7}) {
        EventChunk c;
        c.chunk_kind_code = code;
        c.sequence = code;
        c.body = {1, 2, 3};
        r.retained_chunks.push_back(c);
    }
    // Only the middle chunk gets a checksum, so both integrity results are covered: provided with
    // its value, and not_present for a chunk without one.
    r.retained_chunks[1].checksum = 99;
    const auto listed = collect_event_stream_chunk_metadata(r);
    ASSERT_EQ(listed.size(), 3u);
    const ProtocolEventStreamChunkKind kinds[] = {ProtocolEventStreamChunkKind::descriptor_amendment,
                                                  ProtocolEventStreamChunkKind::event_batch,
                                                  ProtocolEventStreamChunkKind::other};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(listed[i].chunk_kind, kinds[i]) << i;
        // The raw code is kept next to the kind, so a chunk listed as other still shows that its
        // code was 7.
        EXPECT_EQ(listed[i].chunk_kind_code, r.retained_chunks[i].chunk_kind_code) << i;
        EXPECT_EQ(listed[i].sequence, r.retained_chunks[i].sequence) << i;
        // No length was set on the chunks, so 3 has to come from the size of the body itself.
        EXPECT_EQ(listed[i].body_len, 3u) << i;
    }
    EXPECT_EQ(listed[0].integrity.status, ProtocolEventStreamChunkIntegrityStatus::not_present);
    EXPECT_EQ(listed[1].integrity,
              (ProtocolEventStreamChunkIntegrity{ProtocolEventStreamChunkIntegrityStatus::provided, 99}));
}

TEST(StreamInspection, EventFailuresFromSessions) {
    auto duplicate = tick_session();
    duplicate.descriptor.event_kinds.push_back(duplicate.descriptor.event_kinds[0]);
    // Gives the copy its own index, so that the repeated id "tick" is the only clash and the
    // failure names the id rather than the index.
    duplicate.descriptor.event_kinds[1].index = 1;
    auto unknown_kind = tick_session();
    // The bytes read as a timestamp delta of 10 followed by kind index 5, while the descriptor
    // declares only kind 0. The failure message quotes that 5.
    unknown_kind.chunks = {event_chunk("0a05", 1, 10, 10)};
    auto bad_mapping = tick_session();
    ProtocolBehaviorTimelineEventMapping mapping;
    mapping.group_id = "g";
    mapping.group_name = "G";
    // The transition refers to a kind called "nope", which the tick descriptor does not declare.
    // The group and lane around it are filled in so that this reference is what gets refused.
    mapping.source.value = ProtocolBehaviorTimelineEventTransition{"nope", {0, 2, true, {}}, 0};
    ProtocolBehaviorTimelineLaneMapping lane;
    lane.lane_id = "on";
    lane.name = "On";
    lane.value = 1;
    mapping.lanes.push_back(lane);
    bad_mapping.behavior_timeline.push_back(mapping);
    // A raster view must begin with a key packet: this is the delta kind.
    const auto delta_first = raster_session({event_chunk("0a010401ab01", 1, 10, 10)});

    struct Case {
        const char* name;
        ProtocolEventStreamInspectionSession session;
        std::string code;
        std::string message;
    } cases[] = {
        {"duplicate kind id", duplicate, "event_stream_descriptor_invalid",
         R"(event-stream inspection failed: DuplicateEventKindId { id: "tick" })"},
        {"unknown kind in a chunk", unknown_kind, "event_stream_chunk_admission_failed",
         R"(event-stream inspection failed: MalformedChunkBody { reason: "UnknownEventKindIndex { index: 5 }" })"},
        {"mapping of an undeclared kind", bad_mapping, "event_stream_behavior_timeline_mapping_invalid",
         "event-stream inspection failed: InvalidBehaviorTimelineMapping"},
        {"raster view opened by a delta", delta_first, "event_stream_viewport_invalid",
         R"(event-stream inspection failed: InvalidViewProjection { reason: "timed_raster must begin with a key packet" })"},
    };
    // The dump requires a bound, as the end of this test shows. Giving one here makes sure that a
    // failing dump reports the session's own fault and not the missing bound.
    ProtocolEventStreamDumpBounds one_event;
    one_event.record_count_limit = 1;
    for (const auto& c : cases) {
        // Every event-stream operation loads first, so each fails the same way.
        const ProtocolResponsePayload answers[] = {
            answer_inspect_event_stream_descriptor({c.session}),
            answer_inspect_event_stream_session_summary({c.session}),
            answer_inspect_event_stream_chunk_metadata({c.session}),
            answer_inspect_event_stream_dump({c.session, one_event}),
        };
        for (const auto& answer : answers) {
            const auto* failure = failure_of(answer);
            // ASSERT leaves the whole test at once, which protects the reads below from a null
            // pointer but also means the remaining cases do not run.
            ASSERT_NE(failure, nullptr) << c.name;
            EXPECT_EQ(failure->code, c.code) << c.name;
            // Compared as a prefix because the text for the behavior timeline case stops at the
            // variant name and does not spell out any details that follow it.
            EXPECT_TRUE(failure->message.starts_with(c.message)) << c.name << ": " << failure->message;
            EXPECT_EQ(failure->explanation, std::nullopt) << c.name;
        }
    }

    // The session itself loads without trouble, so the empty bounds are the only reason for this
    // failure.
    const auto unbounded = answer_inspect_event_stream_dump({tick_session(), {}});
    ASSERT_NE(failure_of(unbounded), nullptr);
    EXPECT_EQ(failure_of(unbounded)->code, "event_stream_dump_bounds_required");
    EXPECT_EQ(failure_of(unbounded)->message, "event-stream inspection failed: DumpBoundsRequired");
}

// Feeds error values straight into the two failure mappings, covering rows of the code table that
// the session tests do not produce. Several variants share one code, so a new variant needs a
// deliberate choice of row.
TEST(StreamInspection, FailureRowsNoSessionReaches) {
    using E = EventStreamError;
    using S = SampleStreamError;
    const std::pair<EventStreamError, std::string> event_rows[] = {
        {E{E::InvalidViewProjection{"r"}}, "event_stream_viewport_invalid"},
        {E{E::UnknownViewChannel{Identifier("c")}}, "event_stream_view_channel_unknown"},
        {E{E::UnknownEventKindFilter{"k"}}, "event_stream_event_kind_filter_unknown"},
        {E{E::UnknownSourceFilter{"s"}}, "event_stream_source_filter_unknown"},
        {E{E::ProtocolProjectionFailed{"p"}}, "event_stream_projection_failed"},
        {E{E::VarintOverflow{}}, "event_stream_chunk_admission_failed"},
        {E{E::InvalidPresenceBitset{0, 65}}, "event_stream_descriptor_invalid"},
    };
    for (const auto& [error, code] : event_rows) EXPECT_EQ(event_stream_inspection_failure(error).code, code) << code;
    // The tables are not mirror images: InvalidViewProjection is a viewport failure for event
    // streams but a frame admission failure for sample streams.
    const std::pair<SampleStreamError, std::string> sample_rows[] = {
        {S{S::InvalidViewProjection{"r"}}, "sample_stream_frame_admission_failed"},
        {S{S::ProtocolProjectionFailed{"p"}}, "sample_stream_projection_failed"},
        {S{S::InvalidChannelDisplayMetadata{"a", "unit", "r"}}, "sample_stream_descriptor_invalid"},
        {S{S::OffsetOverflow{}}, "sample_stream_frame_admission_failed"},
    };
    for (const auto& [error, code] : sample_rows) EXPECT_EQ(sample_stream_inspection_failure(error).code, code) << code;
    EXPECT_EQ(sample_stream_inspection_failure(S{S::InvalidViewProjection{"r"}}).message,
              R"(sample-stream inspection failed: InvalidViewProjection { reason: "r" })");
}

TEST(StreamInspection, SampleFailuresFromSessions) {
    auto odd_hex = sample_session(1);
    // Seven hex digits cannot form whole bytes, so the body is refused while being decoded, before
    // its content matters.
    odd_hex.frames[0].body_hex = "01fe0a0";
    // A session without frames leaves the descriptor as the only thing that can fail. The frame
    // size is then lowered from 4 to 2 to agree with the emptied channel list; otherwise a size
    // mismatch could be reported in place of the missing channels.
    auto no_channels = sample_session(0);
    no_channels.descriptor.channels.clear();
    no_channels.descriptor.frame_size_bytes = 2;  // the service byte and its complement alone
    auto limit_below_frame = sample_session(1);
    // The intent is optional and absent by default, so it has to be given a value before its
    // members can be set through the arrow.
    limit_below_frame.intent = ProtocolSampleStreamInspectionIntent{};
    limit_below_frame.intent->recording_limit_policy = ProtocolSampleStreamRecordingLimitPolicy::rolling_window;
    // One frame of this session takes 4 bytes: the service byte, its complement and one 16-bit
    // value. A limit of 3 is therefore the largest that cannot hold even a single frame.
    limit_below_frame.intent->max_stream_bytes = 3;
    limit_below_frame.intent->storage_buffer_max_bytes = 1 << 20;
    limit_below_frame.intent->storage.value = ProtocolSampleStreamStorageIntentTemporary{};
    struct Case {
        const char* name;
        ProtocolSampleStreamInspectionSession session;
        std::string code;
        std::string variant;
    } cases[] = {
        {"odd hex body", odd_hex, "sample_stream_frame_admission_failed", "ProtocolAdmissionInvalidHex"},
        {"no channels", no_channels, "sample_stream_descriptor_invalid", "EmptyChannels"},
        {"rolling limit below one frame", limit_below_frame, "sample_stream_recording_limit_below_frame_size",
         "RecordingLimitBelowFrameSize"},
    };
    ProtocolSampleStreamDumpBounds one_frame;
    one_frame.frame_count_limit = 1;
    for (const auto& c : cases) {
        const ProtocolResponsePayload answers[] = {
            answer_inspect_sample_stream_descriptor({c.session}),
            answer_inspect_sample_stream_session_summary({c.session}),
            answer_inspect_sample_stream_frame_metadata({c.session}),
            answer_inspect_sample_stream_dump({c.session, one_frame}),
        };
        for (const auto& answer : answers) {
            const auto* failure = failure_of(answer);
            ASSERT_NE(failure, nullptr) << c.name;
            EXPECT_EQ(failure->code, c.code) << c.name << ": " << failure->message;
            // Only the variant name is checked, since the text after it differs from case to case;
            // the full message is printed when the code does not match.
            EXPECT_TRUE(failure->message.starts_with("sample-stream inspection failed: " + c.variant)) << c.name;
        }
    }
    const auto unbounded = answer_inspect_sample_stream_dump({sample_session(1), {}});
    ASSERT_NE(failure_of(unbounded), nullptr);
    EXPECT_EQ(failure_of(unbounded)->code, "sample_stream_dump_bounds_required");
    EXPECT_EQ(failure_of(unbounded)->message, "sample-stream inspection failed: DumpBoundsRequired");
}

TEST(StreamInspection, SampleSummaries) {
    // The admission notice leads even when the session raised nothing, and
    // an inspected session is never published.
    const auto one = answer_inspect_sample_stream_session_summary({sample_session(1)});
    // The expected byte count is taken from a separate admission of an equal session, so the text
    // below does not depend on a written-out size that would change with the encoding.
    const std::string descriptor_bytes =
        std::to_string(sample_stream::admit_sample_stream_inspection_session(sample_session(1))->total_bytes);
    // One frame was accepted, yet none is retained because no sink was asked for. Its time range
    // is [0,0], since the range ends at the start of the last frame and that frame has index 0.
    EXPECT_EQ(answer_text(one),
              R"({"sample_stream_session_summary":{"sink_admission":{"storage":"not_requested",)"
              R"("visualization":"not_requested"},"accepted_frame_count":1,"retained_first_frame_index":0,)"
              R"("retained_frame_count":0,"retained_time_extent":null,"visualization_frame_count":0,"byte_count":)" +
                  descriptor_bytes +
                  R"(,"time_range_us":[0,0],"storage_pressure":{"status":"ok","writer_lag_bytes":0,)"
                  R"("buffer_max_bytes":16777216,"max_stream_bytes_reached":false,)"
                  R"("last_session_replay_available":false,"message":null},"published_storage":null,)"
                  R"("diagnostics":[{"code":"sample_stream_inspection_admitted",)"
                  R"("message":"sample-stream inspection session admitted through runtime data plane"}]}})");

    auto session = sample_stream::admit_sample_stream_inspection_session(sample_session(101));
    ASSERT_TRUE(session);
    auto summary = build_sample_stream_session_summary(*session);
    EXPECT_EQ(summary.accepted_frame_count, 101u);
    // The last of 101 frames has index 100, and at 100 frames per second it begins exactly one
    // second in: 100 * 1000000 / 100 = 1000000.
    EXPECT_EQ(summary.time_range_us, (std::array<std::uint64_t, 2>{0, 1000000}));

    session = sample_stream::admit_sample_stream_inspection_session(sample_session(0));
    ASSERT_TRUE(session);
    // Adds a warning by hand to a session that raised none, to show that warnings come after the
    // admission notice and that the notice is not replaced. With zero frames there is also no time
    // range, rather than one of [0,0].
    session->writer_outcome.warnings.push_back({"own", "warning"});
    summary = build_sample_stream_session_summary(*session);
    EXPECT_EQ(summary.time_range_us, std::nullopt);
    ASSERT_EQ(summary.diagnostics.size(), 2u);
    EXPECT_EQ(summary.diagnostics[0].code, "sample_stream_inspection_admitted");
    EXPECT_EQ(summary.diagnostics[1], (ProtocolDiagnostic{"own", "warning"}));
}

// The end is (frames - 1) * 1000000 * denominator / numerator, cut down to a whole number. For 2
// frames at 3 per second that is 1000000 / 3 = 333333. A zero rate, a product beyond 128 bits or a
// quotient beyond 64 bits gives the largest 64-bit value instead of wrapping or dividing by zero.
// At one frame per second, 18446744073710 frames still fit and one more does not.
TEST(StreamInspection, TimeRangeArithmetic) {
    constexpr std::uint64_t kMax = UINT64_MAX;
    struct Case {
        const char* name;
        std::uint64_t frames, numerator, denominator;
        std::optional<std::uint64_t> end;
    } cases[] = {
        {"no frame", 0, 100, 1, std::nullopt},
        {"101 frames at 100 per second", 101, 100, 1, 1000000},
        {"truncated, not rounded", 2, 3, 1, 333333},
        {"slower than one per second", 3, 1, 2, 4000000},
        {"zero rate", 5, 0, 1, kMax},
        {"product leaves 128 bits", kMax, 1, kMax, kMax},
        {"largest end that fits", 18446744073710, 1, 1, 18446744073709000000u},
        {"quotient leaves 64 bits", 18446744073711, 1, 1, kMax},
    };
    for (const auto& c : cases) {
        const auto range = sample_stream_time_range_us(c.frames, {c.numerator, c.denominator});
        // An absent end means that no range at all is expected. The continue is needed because the
        // comparison below dereferences the end.
        if (!c.end) {
            EXPECT_EQ(range, std::nullopt) << c.name;
            continue;
        }
        EXPECT_EQ(range, (std::array<std::uint64_t, 2>{0, *c.end})) << c.name;
    }
}

TEST(StreamInspection, EachOperationAnswersItsKind) {
    ProtocolSampleStreamDumpBounds sample_bounds;
    // A channel selection alone is enough of a bound for a sample dump, just as a start timestamp
    // alone is for an event dump.
    sample_bounds.channel_ids.push_back(Identifier("a"));
    ProtocolEventStreamDumpBounds from_12;
    // Lies between the two ticks at 10 and 15, so the dump must drop the first and keep the
    // second.
    from_12.start_timestamp = 12;
    struct Case {
        const char* kind;
        ProtocolResponsePayload answer;
    } cases[] = {
        {"event_stream_descriptor", answer_inspect_event_stream_descriptor({tick_session()})},
        {"event_stream_session_summary", answer_inspect_event_stream_session_summary({tick_session()})},
        {"event_stream_chunk_metadata", answer_inspect_event_stream_chunk_metadata({tick_session()})},
        {"event_stream_dump", answer_inspect_event_stream_dump({tick_session(), from_12})},
        {"sample_stream_descriptor", answer_inspect_sample_stream_descriptor({sample_session(3)})},
        {"sample_stream_session_summary", answer_inspect_sample_stream_session_summary({sample_session(3)})},
        {"sample_stream_frame_metadata", answer_inspect_sample_stream_frame_metadata({sample_session(3)})},
        {"sample_stream_dump", answer_inspect_sample_stream_dump({sample_session(3), sample_bounds})},
    };
    for (const auto& c : cases) {
        // Compares the name of the kind actually held, so a failure answer shows up as a mismatch,
        // with its message printed to say why.
        EXPECT_EQ(protocol_response_payload_kind_name(c.answer), c.kind)
            << (failure_of(c.answer) ? failure_of(c.answer)->message : "");
    }
    // The numeric indexes into the cases from here on depend on the order of the table above;
    // inserting a row means adjusting them.
    const auto& chunks = body_of<ProtocolResponseKind::event_stream_chunk_metadata>(cases[2].answer);
    ASSERT_EQ(chunks.size(), 1u);
    EXPECT_EQ(chunks[0].record_count, 2u);
    const auto& event_dump = body_of<ProtocolResponseKind::event_stream_dump>(cases[3].answer);
    ASSERT_EQ(event_dump.events.size(), 1u);
    // Timestamps in a chunk are deltas, so the second tick is at 10 + 5 = 15. Its flag byte 06
    // sets bits 1 and 2, which the descriptor names "a" and "ab".
    EXPECT_EQ(event_dump.events[0].timestamp, 15u);
    EXPECT_EQ(event_dump.events[0].event_flag_ids, (std::vector<std::string>{"a", "ab"}));
    const auto& frames = body_of<ProtocolResponseKind::sample_stream_frame_metadata>(cases[6].answer);
    ASSERT_EQ(frames.size(), 3u);
    // Frame 2 at 100 frames per second: 2 * 1000000 / 100 = 20000.
    EXPECT_EQ(frames[2].timestamp_us, 20000u);
    const auto& sample_dump = body_of<ProtocolResponseKind::sample_stream_dump>(cases[7].answer);
    ASSERT_EQ(sample_dump.frames.size(), 3u);
    // The bounds are echoed back unchanged. They carry no frame limit, so all three frames are
    // present and the dump is not marked as truncated.
    EXPECT_EQ(sample_dump.bounds, sample_bounds);
    EXPECT_FALSE(sample_dump.truncated);
}

TEST(StreamInspection, RequestsArriveAsTheirRecords) {
    // The session of `tick_session` as a client sends it.
    const std::string body =
        R"({"session":{"descriptor":{"format_id":"event-stream","format_version":1,"producer_id":"probe",)"
        R"("timebase":{"timestamp_unit":"us","origin":"session_start"},"event_kinds":[{"index":0,"id":"tick",)"
        R"("source_policy":"none","payload_layout":"none","presence_bitset_bits":4}],"sources":[],)"
        R"("event_flags":[{"index":0,"id":"b"},{"index":1,"id":"a"},{"index":2,"id":"ab"}]},)"
        R"("chunks":[{"metadata":{"chunk_kind":"event_batch","chunk_kind_code":16,"sequence":0,"record_count":2,)"
        R"("body_len":10,"base_timestamp":0,"first_timestamp_delta":10,"last_timestamp_delta":15,"chunk_flags":0,)"
        R"("integrity":{"status":"not_present"}},"body_hex":"0a000601010500060604"}]}})";
    // The operation's name is the single outer key around the body, and it decides which record
    // the body is read as.
    auto request =
        codec::read_json_text<ProtocolRequestPayload>(R"({"inspect_event_stream_session_summary":)" + body + "}");
    ASSERT_TRUE(request) << request.error().to_string();
    auto record = observation_replay::request_record<ProtocolEventStreamInspectRequest>(*request);
    // Comparing the two serialized answers shows that the JSON above and tick_session describe the
    // same session, so a change to one must be made in the other.
    EXPECT_EQ(answer_text(answer_inspect_event_stream_session_summary(std::move(record))),
              answer_text(answer_inspect_event_stream_session_summary({tick_session()})));

    // The body is read as the record before any handler sees it.
    std::string malformed = body;
    // Replaces the 20 hex digits and their two quotes, 22 characters in all, with the bare number
    // 10. The JSON stays well formed and only the type of body_hex is wrong. The searched text
    // must match the body above exactly, or find returns npos and replace throws.
    malformed.replace(malformed.find(R"("0a000601010500060604")"), 22, "10");
    EXPECT_FALSE(
        codec::read_json_text<ProtocolRequestPayload>(R"({"inspect_event_stream_session_summary":)" + malformed + "}"));
}

}  // namespace
