#pragma once
// The tile sidecar: beside the canonical recording, a worker thread folds
// every frame into up to 16 levels of display buckets (128 buckets a tile)
// and writes each finished tile as a pretty JSON file under a staging
// directory, and also as a packed body ("PLTILE01") appended to one body
// file per level, which is what the replay reads.  It never holds up or
// fails the canonical recording while frames stream: every fault becomes one
// warning and the sidecar stops.  Once the artifact's identity is known,
// `publish_tile_sidecar` writes the manifest and moves the staged sidecar
// into the artifact folder as "plorimeth-tiles".

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/display_bucket.h"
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
    bool push_end();                  // false when the receiver has gone
    std::optional<FrameBlock> pop();  // none at the end marker or when closed
    void close_receiver();
    std::size_t size();

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<FrameBlock> blocks_;
    std::size_t capacity_;
    bool ended_ = false;
    bool receiver_closed_ = false;
};

// Where one tile's packed body lies, relative to the sidecar root.
struct PackedTileLocation {
    std::uint64_t tile_index = 0;
    std::string body_file;
    std::uint64_t byte_offset = 0;
    std::uint64_t byte_len = 0;
    friend bool operator==(const PackedTileLocation&, const PackedTileLocation&) = default;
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
    std::vector<PackedTileLocation> packed_tiles;  // in writing order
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

// The packed body of one tile: magic "PLTILE01", the level id, the tile
// index, then per channel its id and buckets; integers little-endian,
// strings with a 16-bit length, optional numbers behind a presence byte.
void encode_packed_tile_body(std::string_view level_id, std::uint64_t tile_index,
                             const std::vector<DisplayBucketChannel>& channels, std::string& out);

// What the manifest names the sidecar's source by.
struct TileSidecarIdentity {
    std::string sample_artifact_id;
    std::string sample_artifact_uri;
    std::string sample_artifact_content_revision;
    std::string descriptor_revision;
    std::string tile_pyramid_revision;
};

// Writes "manifest.json" into the staging directory of a clean outcome and
// moves that directory to <artifact_folder>/plorimeth-tiles, replacing any
// sidecar already there.  A message on failure (the staging directory is
// then removed).
std::expected<void, std::string> publish_tile_sidecar(const TileSidecarOutcome& outcome,
                                                      const SampleStreamDescriptor& descriptor,
                                                      const TileSidecarIdentity& identity,
                                                      const std::filesystem::path& artifact_folder);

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
    Result<std::optional<TileSidecarOutcome>> finalize(std::uint64_t frame_count,
                                                       const SampleStreamDescriptor& descriptor);

    bool running() const;
    bool absent() const;
    // Blocks waiting for the worker, so that a producer that is not bound to
    // real time (a fixture, an import) can wait instead of overflowing.
    std::size_t queued_blocks() const;

private:
    struct Running;
    struct Unavailable {
        ProtocolDiagnostic warning;
    };
    std::variant<std::monostate, Unavailable, std::unique_ptr<Running>> state_;
};

}  // namespace sample_stream
