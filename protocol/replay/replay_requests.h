#pragma once
// Requests of the replay operations that carry no plot parameters: list,
// repair, describe, window, archive and metadata, export, import, restore and
// delete.  (Setting the viewed replay reads ProtocolObservationReplayViewing.)
// Only `replay_id` is validated; every other text is taken as it stands.

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/sample_stream_dumps.h"

// An unset `max_replays` is distinct from 0; what either means is the list
// handler's.
struct ProtocolObservationReplayListRequest {
    std::optional<std::uint32_t> max_replays;
    std::optional<std::string> cursor;
    friend bool operator==(const ProtocolObservationReplayListRequest&,
                           const ProtocolObservationReplayListRequest&) = default;
};

struct ProtocolObservationReplayRepairRequest {
    std::optional<std::string> reason_code;
    friend bool operator==(const ProtocolObservationReplayRepairRequest&,
                           const ProtocolObservationReplayRepairRequest&) = default;
};

struct ProtocolObservationReplayDescribeRequest {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolObservationReplayDescribeRequest&,
                           const ProtocolObservationReplayDescribeRequest&) = default;
};

struct ProtocolObservationReplayWindowRequest {
    ProtocolObservationReplayIdentity replay;
    std::optional<ProtocolSampleStreamDumpBounds> sample_bounds;
    std::optional<ProtocolEventStreamDumpBounds> event_bounds;
    friend bool operator==(const ProtocolObservationReplayWindowRequest&,
                           const ProtocolObservationReplayWindowRequest&) = default;
};

struct ProtocolArchivedObservationReplayListRequest {
    std::optional<std::uint32_t> max_replays;
    friend bool operator==(const ProtocolArchivedObservationReplayListRequest&,
                           const ProtocolArchivedObservationReplayListRequest&) = default;
};

struct ProtocolUpdateObservationReplayMetadata {
    ProtocolObservationReplayIdentity replay;
    std::string name;
    std::string description;
    friend bool operator==(const ProtocolUpdateObservationReplayMetadata&,
                           const ProtocolUpdateObservationReplayMetadata&) = default;
};

struct ProtocolArchiveObservationReplay {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolArchiveObservationReplay&,
                           const ProtocolArchiveObservationReplay&) = default;
};

// The paths are read as sent; no operation of this program that is served
// touches them (export and import are answered as unsupported).
struct ProtocolExportObservationRecording {
    ProtocolObservationReplayIdentity replay;
    std::string destination_path;
    friend bool operator==(const ProtocolExportObservationRecording&,
                           const ProtocolExportObservationRecording&) = default;
};

struct ProtocolImportObservationRecording {
    std::string source_path;
    friend bool operator==(const ProtocolImportObservationRecording&,
                           const ProtocolImportObservationRecording&) = default;
};

struct ProtocolRestoreObservationReplay {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolRestoreObservationReplay&,
                           const ProtocolRestoreObservationReplay&) = default;
};

struct ProtocolDeleteArchivedObservationReplayPermanently {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolDeleteArchivedObservationReplayPermanently&,
                           const ProtocolDeleteArchivedObservationReplayPermanently&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayListRequest);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayRepairRequest);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayDescribeRequest);
PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayWindowRequest);
PLORIMETH_CODEC_EXTERN(ProtocolArchivedObservationReplayListRequest);
PLORIMETH_CODEC_EXTERN(ProtocolUpdateObservationReplayMetadata);
PLORIMETH_CODEC_EXTERN(ProtocolArchiveObservationReplay);
PLORIMETH_CODEC_EXTERN(ProtocolExportObservationRecording);
PLORIMETH_CODEC_EXTERN(ProtocolImportObservationRecording);
PLORIMETH_CODEC_EXTERN(ProtocolRestoreObservationReplay);
PLORIMETH_CODEC_EXTERN(ProtocolDeleteArchivedObservationReplayPermanently);
