// The producer-ingestion answers: a sink that refused says why inside a
// one-key object while the other statuses stay bare names, the status leaves
// out only a missing observation session, and a finished ingestion's summary
// is tagged with its stream kind.
#include "protocol/replay/producer_ingestion_answers.h"

#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

using Status = ProtocolObservationProducerSinkStatus;

// Assigns only the two ids, so kBareStatus also pins the defaults: samples, awaiting_descriptor,
// no descriptor, a count of 0 and both sinks not requested.
ProtocolObservationProducerIngestionStatus bare_status() {
    ProtocolObservationProducerIngestionStatus s;
    s.ingestion_session_id = Identifier("ing-1");
    s.producer_id = Identifier("prod");
    return s;
}

// Leaves retention class, status and schema reference alone; the expected texts below therefore
// show the defaults raw, available and a written null.
ProtocolObservationArtifactReference artifact() {
    ProtocolObservationArtifactReference a;
    a.artifact_id = Identifier("art");
    a.uri = "stream-artifact://art";
    return a;
}

// A plain char pointer, so a longer text has to start from a std::string: two pointers, or a
// pointer and a literal, cannot be joined with +.
constexpr const char* kBareStatus =
    R"({"ingestion_session_id":"ing-1","producer_id":"prod","stream_kind":"samples",)"
    R"("lifecycle_state":"awaiting_descriptor","descriptor_submitted":false,"accepted_unit_count":0,)"
    R"("sink_admission":{"storage":"not_requested","visualization":"not_requested"}})";

TEST(ProducerIngestionAnswers, SinkStatusesAreBareNamesExceptARejectionWithItsReason) {
    expect_compact(Status{Status::NotRequested{}}, R"("not_requested")");
    expect_compact(Status{Status::Accepted{}}, R"("accepted")");
    expect_compact(Status{Status::Rejected{"disk full"}}, R"({"rejected":{"reason":"disk full"}})");
    // An empty reason must not shrink the rejection to a bare name; the object form goes with the
    // status, not with the reason's length.
    expect_compact(Status{Status::Rejected{""}}, R"({"rejected":{"reason":""}})");
}

TEST(ProducerIngestionAnswers, StatusLeavesOutOnlyAMissingObservationSession) {
    expect_compact(bare_status(), kBareStatus);

    auto s = bare_status();
    s.stream_kind = ProtocolObservationProducerStreamKind::events;
    s.observation_session_id = "obs-9";
    s.lifecycle_state = ProtocolObservationProducerLifecycleState::aborted;
    s.descriptor_submitted = true;
    s.accepted_unit_count = std::numeric_limits<std::uint64_t>::max();
    // By position storage comes first and visualization second. Giving them different answers
    // shows up a swap, and one refusal does not affect how the other is written.
    s.sink_admission = {Status{Status::Accepted{}}, Status{Status::Rejected{"no viewer"}}};
    expect_compact(s,
                   R"({"ingestion_session_id":"ing-1","producer_id":"prod","stream_kind":"events",)"
                   R"("observation_session_id":"obs-9","lifecycle_state":"aborted","descriptor_submitted":true,)"
                   R"("accepted_unit_count":18446744073709551615,)"
                   R"("sink_admission":{"storage":"accepted","visualization":{"rejected":{"reason":"no viewer"}}}})");
}

TEST(ProducerIngestionAnswers, FinishedSummaryIsTaggedWithItsStreamKind) {
    ProtocolSampleStreamSessionSummary samples;
    samples.accepted_frame_count = 3;
    ProtocolEventStreamSessionSummary events;
    events.accepted_event_count = 4;
    struct Case {
        const char* name;
        ProtocolObservationProducerIngestionSummary summary;
        // Produced by the codec itself, so this test checks the tag and the nesting but does not
        // pin the summary's own keys.
        std::string inner;
    };
    // The type inside the braces picks the summary's alternative, and the name beside it is the
    // tag expected for that alternative.
    const Case cases[] = {
        {"sample_stream", {samples}, codec::write_json_text(samples)},
        {"event_stream", {events}, codec::write_json_text(events)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProtocolObservationProducerIngestionFinished finished{bare_status(), c.summary};
        // The inner text brings its own braces; of the two added at the end, the first closes the
        // tagged summary and the second the whole answer.
        expect_compact(finished, std::string(R"({"status":)") + kBareStatus + R"(,"summary":{")" + c.name + R"(":)" +
                                     c.inner + "}}");
    }
}

TEST(ProducerIngestionAnswers, PublishedAndAppendCommittedWriteEveryKeyInOrder) {
    expect_compact(ProtocolObservationProducerStreamArtifactPublished{bare_status(), artifact()},
                   std::string(R"({"status":)") + kBareStatus +
                       R"(,"artifact_reference":{"artifact_id":"art","uri":"stream-artifact://art",)"
                       R"("retention_class":"raw","status":"available","schema_ref":null}})");
    ProtocolObservationReplayAppendCommitted committed;
    committed.replay.replay_id = Identifier("rep");
    // The largest 64-bit value must be written as an exact integer; a detour through a double
    // would round it to 18446744073709551616.
    committed.replay_revision = 18446744073709551615u;
    committed.append_id = Identifier("app-2");
    committed.artifact_reference = artifact();
    expect_compact(committed, R"({"replay":{"replay_id":"rep"},"replay_revision":18446744073709551615,)"
                              R"("append_id":"app-2","artifact_reference":{"artifact_id":"art",)"
                              R"("uri":"stream-artifact://art","retention_class":"raw","status":"available",)"
                              R"("schema_ref":null}})");
}

}  // namespace
