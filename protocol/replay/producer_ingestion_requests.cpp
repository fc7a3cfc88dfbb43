/*
 * Declares how the ingestion requests are read, from the capture policies at the bottom to the
 * append request at the end. Records that others nest are declared ahead of them. In the array
 * form a member is known by its position, so the order of entries is part of the protocol: new
 * members belong at the end, and only a `defaulted` one leaves older, shorter arrays readable.
 * Required members have C++ defaults as well, but those never stand in for a missing key.
 */
#include "protocol/replay/producer_ingestion_requests.h"

#include "protocol/codec/declare.h"

// Capture policies: every field of a variant is required.

PLORIMETH_VARIANT_RECORD(ProtocolSampleStreamCapturePolicy::SingleShotFixedWindow,
                         required("window_duration_us", &T::window_duration_us),
                         required("trigger_position_percent", &T::trigger_position_percent));
// The staging limit comes last, so the first two positions match the single-shot variant. The
// percent is a `uint8_t`: 120 fits and is kept, while 255 is the largest value it can hold.
PLORIMETH_VARIANT_RECORD(ProtocolSampleStreamCapturePolicy::MultiShotFixedWindow,
                         required("window_duration_us", &T::window_duration_us),
                         required("trigger_position_percent", &T::trigger_position_percent),
                         required("max_staged_bytes", &T::max_staged_bytes));
PLORIMETH_UNION(ProtocolSampleStreamCapturePolicy, "",
                fields_variant("single_shot_fixed_window", "SingleShotFixedWindow"),
                fields_variant("multi_shot_fixed_window", "MultiShotFixedWindow"));

PLORIMETH_VARIANT_RECORD(ProtocolEventStreamCapturePolicy::SingleShotFixedWindow,
                         required("window_duration_us", &T::window_duration_us),
                         required("trigger_position_percent", &T::trigger_position_percent));
// Though there is one choice, it keeps its tag:
// {"single_shot_fixed_window":{"window_duration_us":1000,"trigger_position_percent":25}}. Another
// policy can be added later without changing this shape.
PLORIMETH_UNION(ProtocolEventStreamCapturePolicy, "",
                fields_variant("single_shot_fixed_window", "SingleShotFixedWindow"));

// Starting and describing.  The members after the required ones may be left
// off the array form too.

PLORIMETH_RECORD(ProtocolObservationProducerEventStreamIntent, required("storage", &T::storage),
                 required("visualization", &T::visualization),
                 defaulted("recording_limit_policy", &T::recording_limit_policy),
                 defaulted("recording_limit_bytes", &T::recording_limit_bytes));

// An array of two elements, producer and stream kind, is complete and leaves the other five
// members at their defaults. To give `observation_session_id` in an array, the four places before
// it must be filled too.
PLORIMETH_RECORD(ProtocolStartObservationProducerIngestion, required("producer_id", &T::producer_id),
                 required("stream_kind", &T::stream_kind), defaulted("sample_stream_intent", &T::sample_stream_intent),
                 defaulted("event_stream_intent", &T::event_stream_intent),
                 defaulted("sample_stream_capture", &T::sample_stream_capture),
                 defaulted("event_stream_capture", &T::event_stream_capture),
                 defaulted("observation_session_id", &T::observation_session_id));

// The tag alone picks the descriptor type. It is not compared with the stream kind given at the
// start, since this request does not carry that kind.
PLORIMETH_UNION(ProtocolObservationProducerDescriptor, "", newtype("sample_stream", "SampleStream"),
                newtype("event_stream", "EventStream"));

// Leaving `behavior_timeline` out gives an empty vector, so a handler cannot tell it from a list
// sent empty.
PLORIMETH_RECORD(ProtocolSubmitObservationProducerDescriptor,
                 required("ingestion_session_id", &T::ingestion_session_id), required("descriptor", &T::descriptor),
                 defaulted("behavior_timeline", &T::behavior_timeline));

// The lifecycle.

PLORIMETH_RECORD(ProtocolCommitObservationProducerTrigger, required("ingestion_session_id", &T::ingestion_session_id),
                 defaulted("event_source_id", &T::event_source_id), defaulted("reason_code", &T::reason_code),
                 defaulted("anchor_producer_sequence", &T::anchor_producer_sequence));

PLORIMETH_RECORD(ProtocolInspectObservationProducerIngestionStatus,
                 required("ingestion_session_id", &T::ingestion_session_id));
PLORIMETH_RECORD(ProtocolFinishObservationProducerIngestion,
                 required("ingestion_session_id", &T::ingestion_session_id));
// Unlike the trigger's `reason_code`, the reason must be present here, even when its text is
// empty.
PLORIMETH_RECORD(ProtocolAbortObservationProducerIngestion, required("ingestion_session_id", &T::ingestion_session_id),
                 required("reason", &T::reason));

// Publishing and appending.

PLORIMETH_RECORD(ProtocolPublishObservationProducerStreamArtifact,
                 required("ingestion_session_id", &T::ingestion_session_id),
                 required("retention_class", &T::retention_class), required("correlation_refs", &T::correlation_refs));

PLORIMETH_VARIANT_RECORD(ProtocolObservationReplayAppendSource::ProducerIngestion,
                         required("ingestion_session_id", &T::ingestion_session_id));
PLORIMETH_UNION(ProtocolObservationReplayAppendSource, "", fields_variant("producer_ingestion", "ProducerIngestion"));

// All six members are required, so the array form has no place that may be left off. A missing
// `expected_replay_revision` is refused and never read as revision 0; comparing the number with
// the replay's current revision is left to the handler.
PLORIMETH_RECORD(ProtocolAppendObservationReplay, required("replay", &T::replay),
                 required("expected_replay_revision", &T::expected_replay_revision),
                 required("append_id", &T::append_id), required("source", &T::source),
                 required("retention_class", &T::retention_class), required("correlation_refs", &T::correlation_refs));
