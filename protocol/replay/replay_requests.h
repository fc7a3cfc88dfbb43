/*
 * Plain value types for the replay requests. Those that target a single replay embed
 * `ProtocolObservationReplayIdentity`, so the id is held as an `Identifier` and not as loose text.
 * Choices a client may leave out are `std::optional`, which keeps an unsent value apart from zero
 * or an empty string until a handler decides. The structs compare member by member and hold no
 * behaviour of their own; their wire keys are listed in the matching records.
 */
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
    // Has the same text type as `next_cursor` in the list answer; unset is distinct from an empty
    // string.
    std::optional<std::string> cursor;
    friend bool operator==(const ProtocolObservationReplayListRequest&,
                           const ProtocolObservationReplayListRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayListRequest);
};

struct ProtocolObservationReplayRepairRequest {
    // A single code, whereas the repair answer and the advertised invocation hold lists of codes.
    std::optional<std::string> reason_code;
    friend bool operator==(const ProtocolObservationReplayRepairRequest&,
                           const ProtocolObservationReplayRepairRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayRepairRequest);
};

struct ProtocolObservationReplayDescribeRequest {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolObservationReplayDescribeRequest&,
                           const ProtocolObservationReplayDescribeRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayDescribeRequest);
};

struct ProtocolObservationReplayWindowRequest {
    ProtocolObservationReplayIdentity replay;
    // Unset bounds stay distinct from bounds whose members hold their defaults.
    std::optional<ProtocolSampleStreamDumpBounds> sample_bounds;
    std::optional<ProtocolEventStreamDumpBounds> event_bounds;
    friend bool operator==(const ProtocolObservationReplayWindowRequest&,
                           const ProtocolObservationReplayWindowRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayWindowRequest);
};

// Has no cursor, unlike the other list request, so a client cannot ask for a following page
// through this type.
struct ProtocolArchivedObservationReplayListRequest {
    std::optional<std::uint32_t> max_replays;
    friend bool operator==(const ProtocolArchivedObservationReplayListRequest&,
                           const ProtocolArchivedObservationReplayListRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolArchivedObservationReplayListRequest);
};

struct ProtocolUpdateObservationReplayMetadata {
    ProtocolObservationReplayIdentity replay;
    // A plain string, as is `description`, so empty text is a value like any other and there is no
    // state that means "leave unchanged".
    std::string name;
    std::string description;
    friend bool operator==(const ProtocolUpdateObservationReplayMetadata&,
                           const ProtocolUpdateObservationReplayMetadata&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolUpdateObservationReplayMetadata);
};

// Carries only the handle, as describe, restore and delete do. They stay separate types so that
// one request cannot be passed where another is expected.
struct ProtocolArchiveObservationReplay {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolArchiveObservationReplay&, const ProtocolArchiveObservationReplay&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolArchiveObservationReplay);
};

// The paths are read as sent; no operation of this program that is served
// touches them (export and import are answered as unsupported).
struct ProtocolExportObservationRecording {
    ProtocolObservationReplayIdentity replay;
    std::string destination_path;
    friend bool operator==(const ProtocolExportObservationRecording&,
                           const ProtocolExportObservationRecording&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolExportObservationRecording);
};

// Holds no replay handle, so a client cannot choose the replay id through this request.
struct ProtocolImportObservationRecording {
    std::string source_path;
    friend bool operator==(const ProtocolImportObservationRecording&,
                           const ProtocolImportObservationRecording&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolImportObservationRecording);
};

struct ProtocolRestoreObservationReplay {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolRestoreObservationReplay&, const ProtocolRestoreObservationReplay&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolRestoreObservationReplay);
};

// Only the id travels; whether the replay is archived cannot be told from the request itself.
struct ProtocolDeleteArchivedObservationReplayPermanently {
    ProtocolObservationReplayIdentity replay;
    friend bool operator==(const ProtocolDeleteArchivedObservationReplayPermanently&,
                           const ProtocolDeleteArchivedObservationReplayPermanently&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolDeleteArchivedObservationReplayPermanently);
};
