// The live, ingestion and discovery answers through the response envelope:
// each body is written under its kind's key by its own record, and the text
// and value forms hold the same document.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/answer_cases.h"

namespace {

// Expected bodies come from the record's own writer, so these cases check how the envelope carries
// a body and not how the body itself is spelled.
template <class T> std::string J(const T& v) { return codec::write_json_text(v); }

using test_support::answer_of;

// The payload is held as a factory rather than a value, so a case can be copied into the list and
// the answer built when the test asks for it.
struct Case {
    ProtocolResponseKind kind;
    std::function<ProtocolResponsePayload()> make;
    std::string body;  // the body's own compact text
};

// Records are filled first and copied into the ones that contain them, so a change to status,
// artifact or projection must come before the lines that embed it.
std::vector<Case> cases() {
    using K = ProtocolResponseKind;
    ProtocolObservationProducerIngestionStatus status;
    status.ingestion_session_id = Identifier("ing");
    status.producer_id = Identifier("prod");
    // The storage sink is given its rejected alternative with a reason, so the status carries more
    // than defaults into the three bodies that include it.
    status.sink_admission.storage.value = ProtocolObservationProducerSinkStatus::Rejected{"full"};
    ProtocolObservationArtifactReference artifact;
    artifact.artifact_id = Identifier("art");
    ProtocolObservationProducerIngestionFinished finished{status, {ProtocolEventStreamSessionSummary{}}};
    ProtocolObservationProducerStreamArtifactPublished published{status, artifact};
    ProtocolObservationReplayAppendCommitted committed{{Identifier("rep")}, 3, Identifier("app"), artifact};
    ProtocolConnectionDiscoveryRefresh refresh;
    refresh.scope.project_id = Identifier("proj");
    ProtocolObservationLivePlorimethDeltaStreamOpened opened;
    opened.stream_session_id = Identifier("st");
    opened.max_queue_depth = 8;
    ProtocolObservationLivePlorimethDeltaStreamAcked acked{Identifier("st"), 2, 3};
    ProtocolObservationLiveProjection projection;
    projection.live_session_id = "live";
    // A default outcome is assigned first because the next two lines write through it with the
    // arrow operator and need an object there.
    projection.capture_attempt_outcome = ProtocolObservationCaptureAttemptOutcome{};
    projection.capture_attempt_outcome->result_kind_id = Identifier("ok");
    projection.capture_attempt_outcome->reason_id = Identifier("why");
    ProtocolObservationLivePlorimethDeltaBatch batch;
    // This takes the projection as it stands now, including the outcome set above. Later edits to
    // the local would not reach the batch.
    batch.projection = projection;
    batch.deltas = {{}};
    ProtocolObservationLiveSampleCrossings crossings;
    crossings.channel_id = Identifier("ch");
    crossings.crossings = {{1, 0, 2, 0, 1, -1.0, 1.0}};
    // A row names its kind twice, as the enumerator and as the template argument of answer_of, and
    // both must agree with the record passed to J. The lambdas capture by value because they run
    // after this function has returned and its locals are gone.
    return {
        {K::observation_producer_ingestion_status,
         [=] { return answer_of<K::observation_producer_ingestion_status>(status); }, J(status)},
        {K::observation_producer_ingestion_finished,
         [=] { return answer_of<K::observation_producer_ingestion_finished>(finished); }, J(finished)},
        {K::observation_producer_stream_artifact_published,
         [=] { return answer_of<K::observation_producer_stream_artifact_published>(published); }, J(published)},
        {K::observation_replay_append_committed,
         [=] { return answer_of<K::observation_replay_append_committed>(committed); }, J(committed)},
        {K::connection_discovery_refresh, [=] { return answer_of<K::connection_discovery_refresh>(refresh); },
         J(refresh)},
        {K::observation_live_plorimeth_delta_stream_opened,
         [=] { return answer_of<K::observation_live_plorimeth_delta_stream_opened>(opened); }, J(opened)},
        {K::observation_live_plorimeth_delta_stream_acked,
         [=] { return answer_of<K::observation_live_plorimeth_delta_stream_acked>(acked); }, J(acked)},
        {K::observation_live_projection,
         [=] {
             // This kind takes its body through a unique_ptr. The pointer is made inside the
             // lambda because std::function needs a copyable callable, which a captured unique_ptr
             // would prevent; it also gives a new object on every call.
             return answer_of<K::observation_live_projection>(
                 std::make_unique<ProtocolObservationLiveProjection>(projection));
         },
         J(projection)},
        {K::observation_live_plorimeth_delta_batch,
         [=] {
             // The batch is handed over by unique_ptr as well, built from the captured copy for
             // the same reason.
             return answer_of<K::observation_live_plorimeth_delta_batch>(
                 std::make_unique<ProtocolObservationLivePlorimethDeltaBatch>(batch));
         },
         J(batch)},
        {K::observation_live_sample_crossings,
         [=] { return answer_of<K::observation_live_sample_crossings>(crossings); }, J(crossings)},
    };
}

TEST(LiveIngestionAnswers, WrittenUnderTheirKindInBothForms) {
    for (const auto& c : cases()) {
        // The enumerator's number is the index into the name table, so the table has to follow the
        // order of the enum for a failure to be labelled with the right kind.
        SCOPED_TRACE(kProtocolResponseKindNames[static_cast<std::size_t>(c.kind)]);
        test_support::expect_answer(c.make(), c.kind, c.body);
    }
}

}  // namespace
