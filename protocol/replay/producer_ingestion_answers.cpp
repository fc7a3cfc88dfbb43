/*
 * Declares the written form of the ingestion answers, building from the sink status up to the
 * finished, published and append answers. The status record is declared once and nested under
 * `status` in the finished and published answers, so a change to it shows in both. Each union
 * lists its names in the order of the alternatives in its `std::variant`; keep the two in step.
 */
#include "protocol/replay/producer_ingestion_answers.h"

#include "protocol/codec/declare.h"

namespace {
// Short local name for the rule, used for `observation_session_id`, whose key disappears when
// there is no session.
constexpr auto omit = codec::WriteRule::omit_absent;
}  // namespace

PLORIMETH_VARIANT_RECORD(ProtocolObservationProducerSinkStatus::Rejected, required("reason", &T::reason));
// A refusal with the reason "full" comes out as {"rejected":{"reason":"full"}}, while an accepted
// sink is just the string "accepted". A reader must be ready for both shapes.
PLORIMETH_UNION(ProtocolObservationProducerSinkStatus, "", bare("not_requested", "NotRequested"),
                bare("accepted", "Accepted"), fields_variant("rejected", "Rejected"));

PLORIMETH_RECORD(ProtocolObservationProducerSinkAdmission, required("storage", &T::storage),
                 required("visualization", &T::visualization));

PLORIMETH_RECORD(ProtocolObservationProducerIngestionStatus, required("ingestion_session_id", &T::ingestion_session_id),
                 required("producer_id", &T::producer_id), required("stream_kind", &T::stream_kind),
                 optional("observation_session_id", &T::observation_session_id, omit),
                 required("lifecycle_state", &T::lifecycle_state),
                 required("descriptor_submitted", &T::descriptor_submitted),
                 required("accepted_unit_count", &T::accepted_unit_count),
                 required("sink_admission", &T::sink_admission));

PLORIMETH_UNION(ProtocolObservationProducerIngestionSummary, "", newtype("sample_stream", "SampleStream"),
                newtype("event_stream", "EventStream"));

PLORIMETH_RECORD(ProtocolObservationProducerIngestionFinished, required("status", &T::status),
                 required("summary", &T::summary));

PLORIMETH_RECORD(ProtocolObservationProducerStreamArtifactPublished, required("status", &T::status),
                 required("artifact_reference", &T::artifact_reference));

PLORIMETH_RECORD(ProtocolObservationReplayAppendCommitted, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("append_id", &T::append_id),
                 required("artifact_reference", &T::artifact_reference));
