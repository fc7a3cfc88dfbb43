/*
 * Binds the replay request structs to their wire keys. Requests that act on one existing replay
 * require `replay`, whose object follows the identity record; the two list requests, repair and
 * import name no replay. Keys declared `defaulted` belong to members that are empty optionals
 * until set.
 */
#include "protocol/replay/replay_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationReplayListRequest, defaulted("max_replays", &T::max_replays),
                 defaulted("cursor", &T::cursor));

PLORIMETH_RECORD(ProtocolObservationReplayRepairRequest, defaulted("reason_code", &T::reason_code));

PLORIMETH_RECORD(ProtocolObservationReplayDescribeRequest, required("replay", &T::replay));

// The two bounds are independent keys, so a request may carry either, both or neither.
PLORIMETH_RECORD(ProtocolObservationReplayWindowRequest, required("replay", &T::replay),
                 defaulted("sample_bounds", &T::sample_bounds), defaulted("event_bounds", &T::event_bounds));

PLORIMETH_RECORD(ProtocolArchivedObservationReplayListRequest, defaulted("max_replays", &T::max_replays));

// Both texts are required, so a request that changes only the name must still send the
// description.
PLORIMETH_RECORD(ProtocolUpdateObservationReplayMetadata, required("replay", &T::replay), required("name", &T::name),
                 required("description", &T::description));

PLORIMETH_RECORD(ProtocolArchiveObservationReplay, required("replay", &T::replay));

PLORIMETH_RECORD(ProtocolExportObservationRecording, required("replay", &T::replay),
                 required("destination_path", &T::destination_path));

PLORIMETH_RECORD(ProtocolImportObservationRecording, required("source_path", &T::source_path));

PLORIMETH_RECORD(ProtocolRestoreObservationReplay, required("replay", &T::replay));

PLORIMETH_RECORD(ProtocolDeleteArchivedObservationReplayPermanently, required("replay", &T::replay));
