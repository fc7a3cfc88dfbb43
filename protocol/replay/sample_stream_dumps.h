/*
 * Carries the data of an inspection from request to answer. A request brings either a whole
 * session, with descriptor and frames, or just the identity of a stored artifact, and the dump
 * forms add bounds. Frames come in as `ProtocolSampleStreamFrame` and go out in a separate JSON
 * form whose samples hold raw values. That outgoing form is write-only as soon as it has samples,
 * because the raw value refuses to be read. The structs own their data and compare member by
 * member.
 */
#pragma once
// Sample-stream inspection: the inspection session and its intent, the four
// inspection requests, the dump bounds (also the `sample_bounds` of the
// replay window request), and the written answers: the dump with its JSON
// frames, samples and raw values, and the session summary.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/observation/observation_record.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/stream_artifact.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_request.h"

// Has no members, so any two are equal; being the held alternative is all it says.
struct ProtocolSampleStreamStorageIntentNone {
    friend bool operator==(const ProtocolSampleStreamStorageIntentNone&,
                           const ProtocolSampleStreamStorageIntentNone&) = default;
};
struct ProtocolSampleStreamStorageIntentTemporary {
    friend bool operator==(const ProtocolSampleStreamStorageIntentTemporary&,
                           const ProtocolSampleStreamStorageIntentTemporary&) = default;
};
// The one choice with data, so it alone of the three has a codec of its own.
struct ProtocolSampleStreamStorageIntentPromoteOnComplete {
    std::string name;
    friend bool operator==(const ProtocolSampleStreamStorageIntentPromoteOnComplete&,
                           const ProtocolSampleStreamStorageIntentPromoteOnComplete&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamStorageIntentPromoteOnComplete);
};
// Wraps the variant in a named type so that a codec can be attached to it. A default-made intent
// holds the first alternative, None, so putting another one first would silently change what an
// unset intent means.
struct ProtocolSampleStreamStorageIntent {
    std::variant<ProtocolSampleStreamStorageIntentNone, ProtocolSampleStreamStorageIntentTemporary,
                 ProtocolSampleStreamStorageIntentPromoteOnComplete>
        value;
    friend bool operator==(const ProtocolSampleStreamStorageIntent&,
                           const ProtocolSampleStreamStorageIntent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamStorageIntent);
};

struct ProtocolSampleStreamInspectionIntent {
    ProtocolSampleStreamVisualizationIntent visualization = ProtocolSampleStreamVisualizationIntent::none;
    ProtocolSampleStreamStorageIntent storage;
    // Initial value for intents built in code; a sender has to state the policy.
    ProtocolSampleStreamStorageOverflowPolicy storage_overflow =
        ProtocolSampleStreamStorageOverflowPolicy::best_effort_live_first;
    ProtocolSampleStreamRecordingLimitPolicy recording_limit_policy =
        ProtocolSampleStreamRecordingLimitPolicy::stop_at_limit;
    // Both sizes start at zero and nothing in this type gives zero a special meaning, so set them
    // before handing the intent on.
    std::uint64_t max_stream_bytes = 0;
    std::uint64_t storage_buffer_max_bytes = 0;
    friend bool operator==(const ProtocolSampleStreamInspectionIntent&,
                           const ProtocolSampleStreamInspectionIntent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamInspectionIntent);
};

// Every bound is optional and none is checked against another on read.
struct ProtocolSampleStreamDumpBounds {
    // An optional keeps "no limit given" apart from a limit of 0, which a plain integer could not
    // do.
    std::optional<std::uint64_t> frame_count_limit;
    std::optional<std::uint64_t> start_sample_index;
    std::optional<std::uint64_t> end_sample_index;
    std::optional<std::uint64_t> start_timestamp_us;
    std::optional<std::uint64_t> end_timestamp_us;
    std::optional<std::uint64_t> start_frame_sequence;
    std::optional<std::uint64_t> end_frame_sequence;
    // An empty list is left out on write, so it cannot be told from a list that was never given.
    std::vector<Identifier> channel_ids;
    std::optional<std::uint64_t> byte_limit;
    friend bool operator==(const ProtocolSampleStreamDumpBounds&, const ProtocolSampleStreamDumpBounds&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamDumpBounds);
};

struct ProtocolSampleStreamInspectionSession {
    ProtocolSampleStreamDescriptor descriptor;
    std::vector<ProtocolSampleStreamFrame> frames;
    // Absent when the sender gave no intent, which differs from a present intent whose storage is
    // None.
    std::optional<ProtocolSampleStreamInspectionIntent> intent;
    friend bool operator==(const ProtocolSampleStreamInspectionSession&,
                           const ProtocolSampleStreamInspectionSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamInspectionSession);
};

struct ProtocolSampleStreamInspectRequest {
    ProtocolSampleStreamInspectionSession session;
    friend bool operator==(const ProtocolSampleStreamInspectRequest&,
                           const ProtocolSampleStreamInspectRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamInspectRequest);
};
// Adds bounds to what the inspect request carries. The bounds key must be sent even when it sets
// no limit.
struct ProtocolSampleStreamDumpRequest {
    ProtocolSampleStreamInspectionSession session;
    ProtocolSampleStreamDumpBounds bounds;
    friend bool operator==(const ProtocolSampleStreamDumpRequest&, const ProtocolSampleStreamDumpRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamDumpRequest);
};
// Names a stored artifact in place of sending the frames, so its size does not grow with the
// stream.
struct ProtocolSampleStreamArtifactInspectRequest {
    ProtocolStreamArtifactIdentity artifact;
    friend bool operator==(const ProtocolSampleStreamArtifactInspectRequest&,
                           const ProtocolSampleStreamArtifactInspectRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamArtifactInspectRequest);
};
struct ProtocolSampleStreamArtifactDumpRequest {
    ProtocolStreamArtifactIdentity artifact;
    ProtocolSampleStreamDumpBounds bounds;
    friend bool operator==(const ProtocolSampleStreamArtifactDumpRequest&,
                           const ProtocolSampleStreamArtifactDumpRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamArtifactDumpRequest);
};

// A sample as stored, before the channel's scale: integer samples as
// integers, float samples as floats (written with a fraction), and a missing
// or non-finite sample as null.  Written without a tag.
struct ProtocolSampleStreamRawValue {
    // A default-made value holds `monostate` and is written as null. Integers have their own
    // alternative because a double cannot hold them all: 9007199254740993 would become
    // 9007199254740992. The alternatives also count in comparisons, so the integer 5 and the
    // double 5.0 are unequal.
    std::variant<std::monostate, std::int64_t, double> value;
    friend bool operator==(const ProtocolSampleStreamRawValue&, const ProtocolSampleStreamRawValue&) = default;
};

struct ProtocolSampleStreamJsonSample {
    std::string channel_id;
    ProtocolSampleStreamRawValue raw_value;
    friend bool operator==(const ProtocolSampleStreamJsonSample&, const ProtocolSampleStreamJsonSample&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamJsonSample);
};

// The written form of a frame, with flags as texts and samples that name their channels, so the
// position of a sample in the list need not identify it.
struct ProtocolSampleStreamJsonFrame {
    std::uint64_t sequence = 0;
    std::uint64_t sample_index = 0;
    std::uint64_t timestamp_us = 0;
    // Left out of the written frame when absent, whereas a source time of 0 is written.
    std::optional<std::uint64_t> source_timestamp_us;
    std::uint8_t service = 0;
    std::vector<std::string> quality_flags;
    std::vector<ProtocolSampleStreamJsonSample> samples;
    friend bool operator==(const ProtocolSampleStreamJsonFrame&, const ProtocolSampleStreamJsonFrame&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamJsonFrame);
};

// Puts the descriptor and bounds beside the frames, so a dump can be understood without the
// request. Metadata and JSON frames are two separate lists, and the type does not force them to
// have equal lengths.
struct ProtocolSampleStreamDump {
    ProtocolSampleStreamDescriptor descriptor;
    ProtocolSampleStreamDumpBounds bounds;
    std::vector<ProtocolSampleStreamFrameMetadata> frame_metadata;
    std::vector<ProtocolSampleStreamJsonFrame> frames;
    bool truncated = false;
    friend bool operator==(const ProtocolSampleStreamDump&, const ProtocolSampleStreamDump&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamDump);
};

struct ProtocolSampleStreamStoragePressure {
    // The empty braces pick no named status: for an enumeration they give the value zero, so set
    // the real status when filling the record.
    ProtocolSampleStreamStoragePressureStatus status = ProtocolSampleStreamStoragePressureStatus{};
    std::uint64_t writer_lag_bytes = 0;
    std::uint64_t buffer_max_bytes = 0;
    bool max_stream_bytes_reached = false;
    bool last_session_replay_available = false;
    std::optional<std::string> message;
    friend bool operator==(const ProtocolSampleStreamStoragePressure&,
                           const ProtocolSampleStreamStoragePressure&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamStoragePressure);
};

// Counts and extents are stored as given and not derived from one another, so the code that fills
// the summary has to keep them in agreement.
struct ProtocolSampleStreamSessionSummary {
    ProtocolSampleStreamSinkAdmission sink_admission;
    std::uint64_t accepted_frame_count = 0;
    std::uint64_t retained_first_frame_index = 0;
    std::uint64_t retained_frame_count = 0;
    std::optional<ProtocolPlorimethTimeExtent> retained_time_extent;
    std::uint64_t visualization_frame_count = 0;
    std::uint64_t byte_count = 0;
    // Exactly two numbers when present; the array fixes the count but does not check their order.
    std::optional<std::array<std::uint64_t, 2>> time_range_us;
    ProtocolSampleStreamStoragePressure storage_pressure;
    std::optional<ProtocolObservationArtifactReference> published_storage;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolSampleStreamSessionSummary&,
                           const ProtocolSampleStreamSessionSummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamSessionSummary);
};

// The raw value has no tag and no reader: a sample is never sent to us, and
// a read is refused with the reader's "expected value".
template <> struct codec::Codec<ProtocolSampleStreamRawValue> {
    // The specialization must be visible before a use that would instantiate the general template
    // for this type, so keep it in the header that defines the value.
    static Result<ProtocolSampleStreamRawValue> read(Source& source);
    // Returns nothing: a value without a number form becomes null instead of an error.
    static void write(const ProtocolSampleStreamRawValue& value, Sink& sink);
};
