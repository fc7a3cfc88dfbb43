#pragma once
// The sample recording writer: takes the byte stream of one admitted
// sample-stream session (u32 LE descriptor length, descriptor JSON, whole
// frames) in pieces of any size and feeds storage (the canonical image and
// its storage commands), the live visualization window and the tile
// sidecar; finishing yields the recording outcome.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/storage_policy.h"
#include "observation-core/sample_stream/tile_sidecar.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_request.h"

namespace sample_stream {

inline constexpr std::uint64_t kRecordingByteCeiling = 67108864;  // 64 MiB
inline constexpr std::uint64_t kDescriptorLengthLimit = 65536;
inline constexpr std::string_view kLastSessionUri = "artifact://sample-streams/last-session";

struct StorageCommand {
    struct Open {
        std::string uri;
    };
    struct Header {
        std::vector<std::uint8_t> bytes;
    };
    struct Frames {
        std::vector<std::uint8_t> bytes;
        std::uint64_t first_frame_index = 0;
        std::uint64_t frame_count = 0;
    };
    struct Finish {
        std::optional<std::uint64_t> total_len;
    };
    struct Abort {
        std::string message;
    };
    std::variant<Open, Header, Frames, Finish, Abort> value;
};

struct SinkAdmissionSlot {
    ProtocolSampleStreamSinkAdmissionStatus status = ProtocolSampleStreamSinkAdmissionStatus::not_requested;
    std::optional<std::string> reason;  // when rejected
};

struct SinkAdmission {
    SinkAdmissionSlot storage;
    SinkAdmissionSlot visualization;
    ProtocolSampleStreamSinkAdmission protocol() const { return {storage.status, visualization.status}; }
};

struct StorageStatus {
    std::optional<std::string> message;
    std::uint64_t storage_buffered_bytes = 0;
    std::uint64_t buffer_limit_bytes = 0;
    bool limit_reached = false;
    bool bytes_available = false;
    ProtocolSampleStreamStoragePressureStatus pressure = ProtocolSampleStreamStoragePressureStatus::ok;
};

struct PromotionIdentity {
    std::string storage_name;
    Identifier recording_identifier;
    std::string artifact_uri;
    std::string format = "sample-stream";
    std::array<bool, 2> flags{false, false};  // always false from this writer
};

struct SampleRecordingOutcome {
    SampleStreamDescriptor descriptor;
    std::optional<ProtocolPlorimethTimeExtent> retained_window;
    std::optional<TileSidecarOutcome> tile_sidecar;
    std::vector<StorageCommand> storage_commands;
    std::vector<ProtocolDiagnostic> warnings;
    std::optional<std::vector<std::uint8_t>> storage_image;
    StorageStatus storage_status;
    std::optional<PromotionIdentity> promotion;
    SinkAdmission admission;
    std::uint64_t frames_admitted = 0;
    std::uint64_t frames_dropped = 0;
    std::uint64_t frames_retained = 0;
    std::uint64_t frames_in_visualization_window = 0;
};

class SampleRecordingWriter {
public:
    // `visualization_sink_claimed` belongs to the caller (one per live display);
    // the writer sets it when it takes the visualization sink and never clears it.
    static Result<SampleRecordingWriter> create(SampleStreamWriterOptions intent,
                                                std::optional<std::filesystem::path> staging_root,
                                                bool& visualization_sink_claimed);
    // The next piece of the stream; an empty piece does nothing.  A failed push
    // leaves the writer as it was at the failure.
    Result<void> push(std::span<const std::uint8_t> piece);
    // Consumes the writer.
    static Result<SampleRecordingOutcome> finish(SampleRecordingWriter writer);

    SampleRecordingWriter(SampleRecordingWriter&&) noexcept = default;
    SampleRecordingWriter& operator=(SampleRecordingWriter&&) noexcept = default;

private:
    SampleRecordingWriter() = default;
    Result<void> admit_header();
    Result<void> admit_frames();
    Result<void> storage_append(std::span<const std::uint8_t> piece, bool frames);
    Result<void> trim_rolling_window();
    Result<void> storage_overflow();
    Result<std::span<const std::uint8_t>> stored_frames_view() const;
    void raise_pressure(ProtocolSampleStreamStoragePressureStatus p);
    std::uint64_t count_missing(std::span<const std::uint8_t> frames) const;
    template <class C> void add_command(C command) {
        storage_commands_.emplace_back().value.template emplace<C>(std::move(command));
    }
    bool rolling() const { return intent_.recording_limit_policy == RecordingLimitPolicy::rolling_window; }

    SampleStreamWriterOptions intent_;
    std::optional<std::filesystem::path> staging_root_;
    SinkAdmission admission_;
    std::optional<SampleStreamDescriptor> descriptor_;
    std::uint64_t descriptor_len_ = 0;
    std::uint64_t frame_size_ = 0;
    std::vector<std::uint8_t> pending_;
    std::uint64_t accepted_bytes_ = 0;
    std::uint64_t next_frame_index_ = 0;
    bool storage_active_ = false;
    std::optional<std::vector<std::uint8_t>> storage_image_;
    std::vector<StorageCommand> storage_commands_;
    std::uint64_t storage_buffered_bytes_ = 0;
    std::uint64_t rolling_dropped_frames_ = 0;
    std::uint64_t missing_frames_ = 0;
    bool rolling_overwrote_ = false;
    bool limit_reached_ = false;
    ProtocolSampleStreamStoragePressureStatus pressure_ = ProtocolSampleStreamStoragePressureStatus::ok;
    std::vector<std::uint8_t> visualization_window_;
    TileSidecar sidecar_;
    std::uint64_t limit_ = 0;         // L
    std::uint64_t buffer_limit_ = 0;  // B
};

// "sample-stream-recording-" + the name with digits kept, letters lower-cased,
// every other byte "-", and "-" stripped from both ends.
std::string promoted_recording_identifier(std::string_view storage_name);

}  // namespace sample_stream
