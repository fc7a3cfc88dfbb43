#pragma once
// The tile sidecar: beside the canonical recording, a worker thread folds
// every frame into up to 16 levels of display buckets (128 buckets a tile)
// and writes each finished tile as a pretty JSON file under a staging
// directory.  It never holds up or fails the canonical recording while
// frames stream: every fault becomes one warning and the sidecar stops.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/sample.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_request.h"

namespace sample_stream {

inline constexpr std::size_t kSidecarBlockMaxFrames = 1024;
inline constexpr std::size_t kSidecarQueueCapacity = 1024;
inline constexpr std::uint32_t kTileBucketCount = 128;
inline constexpr std::size_t kMaxTileLevels = 16;

struct FrameBlock {
    std::uint64_t first_frame_index = 0;
    std::vector<SampleFrame> frames;
};

// A bounded queue of frame blocks that the writer side never waits on; the
// end-of-stream marker is sent with waiting, and a receiver that has gone
// closes the queue so that no send can hang.
class FrameBlockQueue {
public:
    enum class Offer : std::uint8_t { queued, full, closed };
    explicit FrameBlockQueue(std::size_t capacity) : capacity_(capacity) {}
    Offer try_push(FrameBlock block);
    bool push_end();                       // false when the receiver has gone
    std::optional<FrameBlock> pop();       // none at the end marker or when closed
    void close_receiver();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FrameBlock> blocks_;
    std::size_t capacity_;
    bool ended_ = false;
    bool receiver_closed_ = false;
};

struct TileLevelSummary {
    std::string level_id;
    std::uint64_t time_origin_us = 0;
    std::uint64_t bucket_duration_us = 0;
    std::uint32_t tile_bucket_count = kTileBucketCount;
    std::uint64_t first_bucket_index = 0;
    std::uint64_t last_bucket_index_exclusive = 0;
    std::uint64_t first_tile_index = 0;
    std::uint64_t last_tile_index_exclusive = 0;
    std::vector<std::uint64_t> tiles_written;
    friend bool operator==(const TileLevelSummary&, const TileLevelSummary&) = default;
};

struct TileSidecarOutcome {
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
    std::vector<std::string> channel_ids;
    std::vector<TileLevelSummary> levels;
    std::vector<ProtocolDiagnostic> warnings;
    std::optional<std::filesystem::path> staging_directory;
};

// Bucket durations of the levels: base x 2^i, base = ceil(den x 1e6 / num)
// (1 when that is 0 or cannot be formed), stopping after the first level of
// 2^63 us or more.
std::vector<std::uint64_t> tile_level_durations(std::uint64_t rate_numerator, std::uint64_t rate_denominator);

class TileSidecar {
public:
    TileSidecar();  // absent
    TileSidecar(TileSidecar&&) noexcept;
    TileSidecar& operator=(TileSidecar&&) noexcept;
    ~TileSidecar();

    static TileSidecar start(const SampleStreamDescriptor& descriptor,
                             const std::optional<std::filesystem::path>& staging_root);
    void offer_frame_block(std::uint64_t first_frame_index, const std::vector<SampleFrame>& frames);
    // Absent: none.  Otherwise the outcome; OffsetOverflow when the sample
    // time extent cannot be formed.
    Result<std::optional<TileSidecarOutcome>> finalize(std::uint64_t frame_count, const SampleStreamDescriptor& descriptor);

    bool running() const;
    bool absent() const;

private:
    struct Running;
    struct Unavailable {
        ProtocolDiagnostic warning;
    };
    std::variant<std::monostate, Unavailable, std::unique_ptr<Running>> state_;
};

}  // namespace sample_stream
