#pragma once
// Sample-stream inspection sessions and dumps.  Admission checks every
// frame's metadata against its decoded body, builds the stored recording
// image, runs it through the recording writer and parses it back; a dump
// selects frames of an admitted session within bounds, capped in count and
// in serialized size.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/timing.h"
#include "observation-core/sample_stream/writer.h"
#include "protocol/replay/sample_stream_dumps.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"

namespace sample_stream {

// The metadata admission builds for every frame.  All of it follows from the
// frame's position, the rate and the decoded service byte, except the
// checksum a request may carry, so only the checksums are stored.
struct AdmittedFrameMetadata {
    std::uint64_t frame_size = 0;
    std::vector<std::optional<std::uint64_t>> checksums;  // empty when no frame had one

    ProtocolSampleStreamFrameMetadata at(const SampleStreamRecording& recording, std::uint64_t i) const;
};

struct AdmittedSampleStreamSession {
    SampleStreamRecording recording;
    SampleRecordingOutcome writer_outcome;
    AdmittedFrameMetadata metadata;
    std::uint64_t total_bytes = 0;

    std::vector<ProtocolSampleStreamFrameMetadata> frame_metadata() const;
};

// The dump selects by the request's own bounds record and echoes it whole.
using SampleStreamDumpBounds = ProtocolSampleStreamDumpBounds;

struct SampleStreamDump {
    ProtocolSampleStreamDescriptor descriptor;
    SampleStreamDumpBounds bounds;
    std::vector<SampleFrameReadout> frames;
    std::vector<ProtocolSampleStreamFrameMetadata> frame_metadata;
    bool truncated = false;
};

inline constexpr std::uint64_t kDumpFrameCap = 1024;
inline constexpr std::uint64_t kDefaultStorageBufferBytes = 16777216;

// The intent as the recording writer takes it; without one, no sink is
// asked for and the whole image fits the stream limit.
SampleStreamWriterOptions sample_stream_writer_options_from_intent(
    const std::optional<ProtocolSampleStreamInspectionIntent>& intent, std::uint64_t image_length);

Result<AdmittedSampleStreamSession> admit_sample_stream_inspection_session(
    const ProtocolSampleStreamInspectionSession& session);

// The same admission for frames that are already bytes (a stored artifact's
// packed frames): no hex text, and metadata that cannot disagree with the
// bodies because it is derived from them.  Same results as admitting the
// equivalent request without checksums.
Result<AdmittedSampleStreamSession> admit_sample_stream_frame_bytes(const ProtocolSampleStreamDescriptor& descriptor,
                                                                    std::span<const std::uint8_t> frames);

Result<SampleStreamDump> build_sample_stream_dump(const AdmittedSampleStreamSession& session,
                                                  SampleStreamDumpBounds bounds);
Result<SampleStreamDump> dump_sample_stream_frames(const SampleStreamRecording& recording,
                                                   std::span<const SampleFrame> frames,
                                                   std::span<const ProtocolSampleStreamFrameMetadata> metadata,
                                                   SampleStreamDumpBounds bounds);

// Compact JSON of a readout: sequence, sample_index, timestamp_us,
// source_timestamp_us (left out when absent), service, quality_flags,
// samples [{channel_id, raw_value}].
void write_sample_frame_readout(const SampleFrameReadout& readout, std::string& out);

// Lower-case hexadecimal text to bytes.
std::expected<std::vector<std::uint8_t>, SampleHexError> decode_frame_hex(std::string_view text);

}  // namespace sample_stream
