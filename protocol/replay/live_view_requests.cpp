#include "protocol/replay/live_view_requests.h"

#include "protocol/codec/declare.h"

// Every member after the required ones may be left off the array form as
// well as the object form: those are all `defaulted`.

PLORIMETH_RECORD(ProtocolObservationLiveViewRequest, defaulted("live_session_id", &T::live_session_id),
                 required("viewport", &T::viewport), defaulted("filter", &T::filter), defaulted("bounds", &T::bounds),
                 defaulted("request_revision", &T::request_revision));

PLORIMETH_RECORD(ProtocolReadObservationLivePlorimethDeltas,
                 defaulted("latest_sample_frame_channel_ids", &T::latest_sample_frame_channel_ids),
                 defaulted("live_session_id", &T::live_session_id), defaulted("after_sequence", &T::after_sequence),
                 required("viewport", &T::viewport), defaulted("filter", &T::filter), defaulted("bounds", &T::bounds));
PLORIMETH_RECORD(ProtocolOpenObservationLivePlorimethDeltaStream,
                 defaulted("latest_sample_frame_channel_ids", &T::latest_sample_frame_channel_ids),
                 defaulted("live_session_id", &T::live_session_id), defaulted("after_sequence", &T::after_sequence),
                 required("viewport", &T::viewport), defaulted("filter", &T::filter), defaulted("bounds", &T::bounds));

PLORIMETH_RECORD(ProtocolReadObservationLiveSampleCrossings, defaulted("live_session_id", &T::live_session_id),
                 required("channel_id", &T::channel_id), required("time_range", &T::time_range),
                 required("level", &T::level), required("slope", &T::slope),
                 defaulted("max_crossing_count", &T::max_crossing_count));

PLORIMETH_RECORD(ProtocolAckObservationLivePlorimethDeltaStream, required("stream_session_id", &T::stream_session_id),
                 required("through_stream_sequence", &T::through_stream_sequence),
                 required("through_live_sequence", &T::through_live_sequence));

PLORIMETH_RECORD(ProtocolConnectObservationLiveSession, defaulted("backend_id", &T::backend_id),
                 defaulted("recording_limit_policy", &T::recording_limit_policy),
                 defaulted("recording_limit_bytes", &T::recording_limit_bytes), required("projection", &T::projection));
PLORIMETH_RECORD(ProtocolStartObservationLiveCapture, defaulted("backend_id", &T::backend_id),
                 defaulted("recording_limit_policy", &T::recording_limit_policy),
                 defaulted("recording_limit_bytes", &T::recording_limit_bytes), required("projection", &T::projection));

PLORIMETH_RECORD(ProtocolDisconnectObservationLiveSession, defaulted("live_session_id", &T::live_session_id));
PLORIMETH_RECORD(ProtocolStopObservationLiveCapture, defaulted("live_session_id", &T::live_session_id));

PLORIMETH_RECORD(ProtocolSaveObservationLiveCapture, required("replay", &T::replay), defaulted("name", &T::name),
                 defaulted("description", &T::description), defaulted("folder_id", &T::folder_id));
