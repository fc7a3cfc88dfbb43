/*
 * Folds sample frames into display tiles at several time resolutions, on a worker thread beside
 * the recording. Starting makes a staging folder and the thread; offered blocks pass through a
 * bounded queue to a Folder, which writes a tile once time has moved past it. Finalising ends the
 * queue, joins the thread, writes the tiles still open and returns an outcome, which publishing
 * turns into a folder with a manifest. The queue is guarded by its mutex, while the worker's
 * result has no lock and may be read only after the join. Worker and write faults come back as
 * warnings in the outcome.
 */
#include "observation-core/sample_stream/tile_sidecar.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <system_error>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/selection_rules.h"
#include "observation-core/sample_stream/wide_arithmetic.h"
#include "protocol/codec/declare.h"
#include "protocol/stored/tile_sidecar_manifest.h"

namespace sample_stream {
namespace fs = std::filesystem;
namespace {

// Writes all of `bytes` to `path` (replacing it, or at its end), closing it
// before success is claimed: a full disk often shows only at close.  A
// failure names the file and the system's own reason.
std::optional<std::string> write_whole(const fs::path& path, std::string_view bytes, bool append) {
    const auto reason = [&](int error) { return path.string() + ": " + std::strerror(error); };
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0644);
    if (fd < 0) return reason(errno);
    std::size_t done = 0;
    // One write may take fewer bytes than asked, so the loop goes on from `done`. Empty input
    // skips it, but the file has still been created or truncated by then.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            // close may overwrite errno, so the write's own error is saved first.
            const int error = errno;
            ::close(fd);
            return reason(error);
        }
        done += static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) return reason(errno);
    return std::nullopt;
}

// The JSON form of one tile, staged as a file of its own. Its field names in the JSON come from
// the record declaration below.
struct TileBody {
    std::string level_id;
    std::uint64_t tile_index = 0;
    std::vector<DisplayBucketChannel> channels;
    PLORIMETH_CODEC_TYPE(TileBody);
};

}  // namespace
}  // namespace sample_stream

PLORIMETH_RECORD(sample_stream::TileBody, required("level_id", &T::level_id), required("tile_index", &T::tile_index),
                 required("channels", &T::channels));

namespace sample_stream {
namespace {

constexpr std::string_view kTrailer = "; canonical sample recording continues";

// The code gets a common prefix, so "overflow" becomes
// "sample_stream_plorimeth_tile_sidecar_overflow".
ProtocolDiagnostic warning(std::string code, std::string message) {
    return {"sample_stream_plorimeth_tile_sidecar_" + std::move(code), std::move(message)};
}
ProtocolDiagnostic overflow_fault(const char* what) {
    return warning("overflow", std::string("plorimeth tile sidecar ") + what);
}

// Shared by the whole process, so sidecars started at the same moment on different threads get
// different folder numbers.
std::atomic<std::uint64_t> staging_counter{0};

// Keeps the first fault offered and drops later ones, so a cause is not hidden by its
// consequences. It holds faults seen while offering blocks; the worker's own go into WorkerResult.
struct FaultSlot {
    std::mutex mutex;
    std::optional<ProtocolDiagnostic> fault;
    void offer(ProtocolDiagnostic w) {
        std::lock_guard lock(mutex);
        if (!fault) fault = std::move(w);
    }
    std::optional<ProtocolDiagnostic> read() {
        std::lock_guard lock(mutex);
        return fault;
    }
};

// One resolution level. It has at most one open tile, whose buckets stay in memory until flush
// writes them. The first and last fields cover the whole recording, with exclusive ends, and the
// two tile lists grow in the order of flushing.
struct LevelState {
    std::string id;
    fs::path dir;
    std::uint64_t duration = 0;
    std::optional<std::uint64_t> current_tile;
    std::vector<DisplayBucketAccumulator> open;  // channel x 128, by bucket slot
    // Counts touched buckets over all channels of the open tile, so flush can tell an empty tile
    // without scanning.
    std::size_t open_count = 0;
    std::optional<std::uint64_t> first_bucket;
    std::uint64_t last_bucket_exclusive = 0;
    std::optional<std::uint64_t> first_tile;
    std::uint64_t last_tile_exclusive = 0;
    std::vector<std::uint64_t> written;
    std::vector<PackedTileLocation> packed;
    // Must equal the length of the level's packed body file, as it becomes the offset of the next
    // tile.
    std::uint64_t packed_len = 0;
};

constexpr std::string_view kPackedBodyName = "tiles.pltile";

class Folder {
public:
    Folder(const SampleStreamDescriptor& d, fs::path staging) : d_(d), staging_(std::move(staging)) {
        for (const auto& c : d_.channels) {
            readers_.push_back({c.kind == SampleChannelKind::Continuous, static_cast<double>(c.scale_num),
                                static_cast<double>(c.scale_den)});
        }
        for (const auto& c : d_.channels) channel_ids_.push_back(c.id);
        const auto durations = tile_level_durations(d_.rate_numerator, d_.rate_denominator);
        for (std::size_t i = 0; i < durations.size(); ++i) {
            LevelState l;
            l.id = "level-" + std::to_string(i);
            l.dir = staging_ / "levels" / l.id;
            l.duration = durations[i];
            l.open.resize(d_.channels.size() * kTileBucketCount);
            levels_.push_back(std::move(l));
        }
    }

    // Adds one frame to the current bucket of every level. `f` counts from the start of the
    // recording, not of the block.
    std::optional<ProtocolDiagnostic> process(std::uint64_t f, const SampleFrame& frame) {
        const auto t = rate_of(d_).time_floor(f);
        if (!t) return overflow_fault("sample time overflowed");
        for (auto& level : levels_) {
            // With a duration of 1000 and a time of 130500, b is 130, the tile is 130 / 128 = 1,
            // the slot is 130 % 128 = 2 and the bucket starts at 130000.
            const std::uint64_t b = *t / level.duration;
            const std::uint64_t tile = b / kTileBucketCount;
            // The slots are reused from tile to tile, so the old tile has to be written and
            // cleared before a sample of the new one is added; otherwise the two would mix.
            if (level.current_tile && *level.current_tile != tile) {
                if (auto fault = flush(level)) return fault;
            }
            level.current_tile = tile;
            const auto start = checked_mul(b, level.duration);
            if (!start || *start > std::numeric_limits<std::uint64_t>::max())
                return overflow_fault("bucket start overflowed");
            if (*start + level.duration > std::numeric_limits<std::uint64_t>::max())
                return overflow_fault("bucket end overflowed");
            // Set once and not lowered later, so it is the lowest bucket only while frames arrive
            // in ascending order.
            if (!level.first_bucket) level.first_bucket = b;
            level.last_bucket_exclusive = std::max(level.last_bucket_exclusive, b + 1);
            if (!level.first_tile) level.first_tile = tile;
            level.last_tile_exclusive = std::max(level.last_tile_exclusive, tile + 1);
            const std::size_t slot = static_cast<std::size_t>(b % kTileBucketCount);
            // A short frame leaves the remaining channels without a sample, and samples beyond the
            // known channels are ignored.
            const std::size_t channels = std::min(frame.samples.size(), readers_.size());
            for (std::size_t j = 0; j < channels; ++j) {
                const double raw = frame.samples[j].as_f64();
                const Reader& r = readers_[j];
                auto& bucket = level.open[j * kTileBucketCount + slot];
                // Tested before add, so a bucket is counted on its first sample and not again.
                if (!bucket.touched()) ++level.open_count;
                // A continuous channel with scale 1/10 and a raw value of 25 adds (1 * 25) / 10 =
                // 2.5. Other kinds add the raw value, so state numbers stay as they are.
                bucket.add(r.scaled ? (r.num * raw) / r.den : raw, frame.service);
            }
        }
        return std::nullopt;
    }

    // Closes the open tile: finishes its touched buckets, then writes them as JSON and in packed
    // form. The tile number is cleared up front, so a second call in a row does nothing.
    std::optional<ProtocolDiagnostic> flush(LevelState& level) {
        if (!level.current_tile || level.open_count == 0) {
            level.current_tile.reset();
            return std::nullopt;
        }
        const std::uint64_t tile = *level.current_tile;
        level.current_tile.reset();
        std::map<std::size_t, std::vector<DisplayBucket>> touched;
        for (std::size_t j = 0; j < d_.channels.size(); ++j) {
            for (std::uint32_t slot = 0; slot < kTileBucketCount; ++slot) {
                auto& acc = level.open[j * kTileBucketCount + slot];
                if (!acc.touched()) continue;
                // Turns the slot back into a bucket index for the whole recording: tile 1, slot 2
                // gives 1 * 128 + 2 = 130.
                const std::uint64_t b = tile * kTileBucketCount + slot;
                touched[j].push_back(acc.finish(b, b * level.duration, b * level.duration + level.duration));
                // Leaves the slot empty for the next tile that uses it.
                acc = DisplayBucketAccumulator{};
            }
        }
        level.open_count = 0;
        TileBody body{level.id, tile, sorted_channel_bucket_lists(touched, channel_ids_)};
        // A tile lists its channels by id; equal ids keep descriptor order.
        std::stable_sort(body.channels.begin(), body.channels.end(),
                         [](const auto& a, const auto& b) { return a.channel_id < b.channel_id; });
        std::error_code ec;
        // The folder is made with the level's first tile; later calls find it there, which is not
        // an error.
        fs::create_directories(level.dir, ec);
        if (ec) return warning("io_fault", "plorimeth tile sidecar staging directory failed: " + ec.message());
        const std::string text = codec::write_json_pretty(body);
        const fs::path file = level.dir / ("tile-" + std::to_string(tile) + ".json");
        if (auto failed = write_whole(file, text, false))
            return warning("io_fault", "plorimeth tile sidecar body write failed: " + *failed);
        // Noted only after the JSON file is complete, since publishing uses this list to find the
        // JSON copies to delete.
        level.written.push_back(tile);
        // The same tile, packed, at the end of the level's body file.
        std::string packed;
        encode_packed_tile_body(level.id, tile, body.channels, packed);
        if (auto failed = write_whole(level.dir / kPackedBodyName, packed, true))
            return warning("io_fault", "plorimeth tile sidecar body write failed: " + *failed);
        // The offset is the length before this tile is counted: tiles of 100 and 60 bytes get
        // offsets 0 and 100. The path is relative to the staging folder, so it still holds after
        // that folder is renamed.
        level.packed.push_back(
            {tile, "levels/" + level.id + "/" + std::string(kPackedBodyName), level.packed_len, packed.size()});
        level.packed_len += packed.size();
        return std::nullopt;
    }

    // Writes the tile still open in each level, which no later frame will push out. It stops at
    // the first fault, leaving the remaining levels unwritten.
    std::optional<ProtocolDiagnostic> flush_all() {
        for (auto& level : levels_) {
            if (auto fault = flush(level)) return fault;
        }
        return std::nullopt;
    }

    std::vector<TileLevelSummary> summaries() const {
        std::vector<TileLevelSummary> out;
        for (const auto& l : levels_) {
            // A level that saw no frame reports 0 to 0 for both its bucket range and its tile
            // range.
            out.push_back({l.id, 0, l.duration, kTileBucketCount, l.first_bucket.value_or(0),
                           l.first_bucket ? l.last_bucket_exclusive : 0, l.first_tile.value_or(0),
                           l.first_tile ? l.last_tile_exclusive : 0, l.written, l.packed});
        }
        return out;
    }

private:
    struct Reader {
        bool scaled;
        double num, den;
    };
    // Held by reference, so the descriptor must outlive the Folder; Running owns the copy that is
    // used here.
    const SampleStreamDescriptor& d_;
    fs::path staging_;
    std::vector<Reader> readers_;
    std::vector<std::string> channel_ids_;
    std::vector<LevelState> levels_;
};

// Filled by the worker without a lock. The folder stays null if building it throws, and panicked
// is then set.
struct WorkerResult {
    std::optional<ProtocolDiagnostic> fault;
    bool panicked = false;
    std::unique_ptr<Folder> folder;
};

// The thread's body: it builds the Folder and feeds it queued blocks until the end marker or the
// first fault. Tiles still open at the end are left for the finalising thread.
void run_worker(const SampleStreamDescriptor& descriptor, fs::path staging, FrameBlockQueue& queue,
                WorkerResult& result) {
    // An exception leaving a thread function would end the process, so it is caught here and
    // reported through the result.
    try {
        result.folder = std::make_unique<Folder>(descriptor, staging);
        while (auto block = queue.pop()) {
            for (std::size_t i = 0; i < block->frames.size(); ++i) {
                // Written as a subtraction so that the test itself cannot wrap around.
                if (block->first_frame_index > std::numeric_limits<std::uint64_t>::max() - i) {
                    result.fault = overflow_fault("frame index overflowed");
                    break;
                }
                if (auto fault = result.folder->process(block->first_frame_index + i, block->frames[i])) {
                    result.fault = std::move(fault);
                    break;
                }
            }
            // The breaks above leave just the inner loop; this one stops the worker from taking
            // another block.
            if (result.fault) break;
        }
    } catch (...) {
        result.panicked = true;
    }
    // Anything still queued is dropped and no later send may wait for room.
    queue.close_receiver();
}

// Errors are ignored, since the caller already has a fault to report or is being destroyed.
void remove_quietly(const fs::path& dir) {
    std::error_code ec;
    fs::remove_all(dir, ec);
}

}  // namespace

// Does not wait for room: a full queue is reported to the caller, and the block is dropped. The
// capacity counts waiting blocks, not the one the worker has already taken.
FrameBlockQueue::Offer FrameBlockQueue::try_push(FrameBlock block) {
    std::lock_guard lock(mutex_);
    if (receiver_closed_) return Offer::closed;
    if (blocks_.size() >= capacity_) return Offer::full;
    blocks_.push_back(std::move(block));
    changed_.notify_all();
    return Offer::queued;
}

bool FrameBlockQueue::push_end() {
    std::lock_guard lock(mutex_);
    if (receiver_closed_) return false;
    // The marker travels outside the block capacity, so sending it never waits
    // on a worker that may have stopped.
    ended_ = true;
    changed_.notify_all();
    return true;
}

// Waits for a block, the end marker or a closed receiver.
std::optional<FrameBlock> FrameBlockQueue::pop() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !blocks_.empty() || ended_ || receiver_closed_; });
    // The end marker alone does not stop the worker: blocks queued before it are handed out first,
    // and the empty result comes once they are gone. A closed receiver ends at once.
    if (receiver_closed_ || blocks_.empty()) return std::nullopt;
    FrameBlock b = std::move(blocks_.front());
    blocks_.pop_front();
    changed_.notify_all();
    return b;
}

std::size_t FrameBlockQueue::size() {
    std::lock_guard lock(mutex_);
    return blocks_.size();
}

// After this, try_push answers closed, push_end returns false and pop returns nothing.
void FrameBlockQueue::close_receiver() {
    std::lock_guard lock(mutex_);
    receiver_closed_ = true;
    blocks_.clear();
    changed_.notify_all();
}

// Appends one tile to `out`, leaving what it already holds. Integers are little-endian and lists
// start with a 4-byte count. For "level-0" without channels that is 8 + (2 + 7) + 8 + 4 = 29
// bytes.
void encode_packed_tile_body(std::string_view level_id, std::uint64_t tile_index,
                             const std::vector<DisplayBucketChannel>& channels, std::string& out) {
    auto put = [&](std::uint64_t value, int width) {
        // The cast keeps the low byte of each shift, so 258 in two bytes is written as 2, then 1.
        for (int i = 0; i < width; ++i) out.push_back(static_cast<char>(value >> (8 * i)));
    };
    // Ids and flag names are short program texts; a text beyond 16 bits
    // could not be framed and is cut at the limit.
    auto put_string = [&](std::string_view text) {
        text = text.substr(0, 0xFFFF);
        put(text.size(), 2);
        out.append(text);
    };
    auto put_optional = [&](const std::optional<double>& value) {
        // A missing value takes one byte and a present one nine, so buckets differ in length and
        // have to be read in order.
        out.push_back(value ? 1 : 0);
        if (value) put(std::bit_cast<std::uint64_t>(*value), 8);
    };
    out.append("PLTILE01");
    put_string(level_id);
    put(tile_index, 8);
    put(channels.size(), 4);
    for (const auto& channel : channels) {
        put_string(channel.channel_id);
        put(channel.buckets.size(), 4);
        for (const auto& bucket : channel.buckets) {
            put(bucket.bucket_index, 8);
            put(bucket.t_start_us, 8);
            put(bucket.t_end_us, 8);
            put_optional(bucket.y_min);
            put_optional(bucket.y_max);
            put_optional(bucket.y_first);
            put_optional(bucket.y_last);
            put(bucket.sample_count, 4);
            std::uint8_t coverage = 0;
            // Zero is kept for missing coverage, so a present value is stored one higher than its
            // enum number.
            if (bucket.coverage) coverage = static_cast<std::uint8_t>(static_cast<int>(*bucket.coverage) + 1);
            out.push_back(static_cast<char>(coverage));
            put(bucket.quality_flags.size(), 4);
            for (const auto& flag : bucket.quality_flags) put_string(flag);
        }
    }
}

// Takes over the staging folder: it ends up renamed into the artifact folder, or is removed when a
// step reports failure. One outcome can therefore be published once.
std::expected<void, std::string> publish_tile_sidecar(const TileSidecarOutcome& outcome,
                                                      const SampleStreamDescriptor& descriptor,
                                                      const TileSidecarIdentity& identity,
                                                      const fs::path& artifact_folder) {
    if (!outcome.staging_directory) return std::unexpected(std::string("tile sidecar has no staged tiles"));
    const fs::path& staging = *outcome.staging_directory;
    auto give_up = [&](std::string message) -> std::expected<void, std::string> {
        remove_quietly(staging);
        return std::unexpected(std::move(message));
    };
    RuntimePlorimethTileSidecarManifest manifest;
    manifest.format_id = "runtime.plorimeth_tiles";
    manifest.format_version = 2;
    manifest.body_format_id = "runtime.plorimeth_tiles_packed_body";
    manifest.body_format_version = 1;
    manifest.sample_artifact_id = identity.sample_artifact_id;
    manifest.sample_artifact_uri = identity.sample_artifact_uri;
    manifest.sample_artifact_content_revision = identity.sample_artifact_content_revision;
    manifest.descriptor_revision = identity.descriptor_revision;
    manifest.tile_pyramid_revision = identity.tile_pyramid_revision;
    manifest.sample_time_extent = outcome.sample_time_extent;
    for (const auto& c : descriptor.channels) {
        RuntimePlorimethTileSidecarChannel channel;
        channel.id = c.id;
        channel.name = c.name;
        channel.unit = c.unit;
        channel.display_range = c.display_range;
        channel.color_hint = c.color_hint;
        channel.zones = c.zones;
        channel.kind = c.kind == SampleChannelKind::State ? ProtocolSampleStreamChannelKind::state
                                                          : ProtocolSampleStreamChannelKind::continuous;
        channel.state_values = c.state_values;
        manifest.channels.push_back(std::move(channel));
    }
    for (const auto& l : outcome.levels) {
        RuntimePlorimethTileSidecarLevel level;
        level.level_id = l.level_id;
        level.time_origin_us = l.time_origin_us;
        level.resolution_bucket_us = l.bucket_duration_us;
        level.tile_bucket_count = l.tile_bucket_count;
        level.first_bucket_index = l.first_bucket_index;
        level.last_bucket_index_exclusive = l.last_bucket_index_exclusive;
        level.first_tile_index = l.first_tile_index;
        level.last_tile_index_exclusive = l.last_tile_index_exclusive;
        for (const auto& t : l.packed_tiles)
            level.tiles.push_back({t.tile_index, t.body_file, t.byte_offset, t.byte_len, "none"});
        manifest.levels.push_back(std::move(level));
    }
    const std::string text = codec::write_json_pretty(manifest);
    std::error_code ec;
    // The manifest is written while the folder is still staged, so the published folder does not
    // appear without it.
    if (auto failed = write_whole(staging / "manifest.json", text, false))
        return give_up("tile sidecar manifest write failed: " + *failed);
    // The staged JSON tiles are not part of the published sidecar: the
    // replay reads only the packed bodies, and the JSON copies are larger.
    for (const auto& l : outcome.levels)
        for (const auto tile : l.tiles_written)
            fs::remove(staging / "levels" / l.level_id / ("tile-" + std::to_string(tile) + ".json"), ec);
    // A JSON copy that could not be deleted does not stop publishing, so its error is cleared
    // here.
    ec.clear();
    // The sidecar appears whole or not at all: the staged folder is renamed
    // into place (same file system), after any older sidecar is removed.
    const fs::path target = artifact_folder / "plorimeth-tiles";
    // A rename cannot replace a folder that has files in it, so the old one goes first. A missing
    // target is not an error.
    fs::remove_all(target, ec);
    if (ec) return give_up("tile sidecar could not replace the old sidecar: " + ec.message());
    fs::rename(staging, target, ec);
    if (ec) return give_up("tile sidecar could not be moved into the artifact folder: " + ec.message());
    return {};
}

// The first level's bucket lasts one frame, rounded up and at least 1; each further level doubles
// it. At 250 frames a second that gives 4000, 8000, 16000 and so on. A zero numerator or an
// overflow starts from 1.
std::vector<std::uint64_t> tile_level_durations(std::uint64_t numerator, std::uint64_t denominator) {
    std::uint64_t base = 1;
    if (numerator != 0) {
        const RateScale rate{numerator, denominator};
        base = rate.time_ceil(1).value_or(1);
        if (base == 0) base = 1;
    }
    std::vector<std::uint64_t> out;
    std::uint64_t d = base;
    for (std::size_t i = 0; i < kMaxTileLevels; ++i) {
        out.push_back(d);
        // Doubling from here would wrap around to 0, by which the Folder would then divide.
        if (d >= (std::uint64_t{1} << 63)) break;
        d *= 2;
    }
    return out;
}

// The worker holds references to the queue, descriptor and result, so these must stay in place
// until it is joined. Being on the heap, they do not move when the TileSidecar is moved.
struct TileSidecar::Running {
    std::shared_ptr<FrameBlockQueue> queue = std::make_shared<FrameBlockQueue>(kSidecarQueueCapacity);
    std::mutex join_mutex;
    // Whoever joins swaps the thread out under join_mutex; an empty value means that it has
    // already been taken.
    std::optional<std::thread> join;
    FaultSlot first_fault;
    fs::path staging;
    std::unique_ptr<SampleStreamDescriptor> descriptor;
    std::unique_ptr<WorkerResult> result = std::make_unique<WorkerResult>();
};

TileSidecar::TileSidecar() = default;
TileSidecar::TileSidecar(TileSidecar&&) noexcept = default;
TileSidecar& TileSidecar::operator=(TileSidecar&&) noexcept = default;

TileSidecar::~TileSidecar() {
    // A sidecar dropped without finalising (a failed finish) stops its worker
    // and leaves no staging files behind.
    if (auto* running = std::get_if<std::unique_ptr<Running>>(&state_); running && *running) {
        auto& r = **running;
        // Blocks already queued are still processed before the worker stops, so this destructor
        // can take a while.
        r.queue->push_end();
        std::optional<std::thread> join;
        {
            std::lock_guard lock(r.join_mutex);
            join.swap(r.join);
        }
        // After finalize the thread is gone from here, and the staging folder is left alone for
        // publishing.
        if (join && join->joinable()) {
            join->join();
            remove_quietly(r.staging);
        }
    }
}

bool TileSidecar::running() const {
    const auto* r = std::get_if<std::unique_ptr<Running>>(&state_);
    // The pointer is tested too, because a moved-from sidecar still holds this alternative, but
    // empty. After finalize this stays true, as the state is not reset.
    return r && *r;
}
std::size_t TileSidecar::queued_blocks() const {
    const auto* r = std::get_if<std::unique_ptr<Running>>(&state_);
    return r && *r ? (*r)->queue->size() : 0;
}

bool TileSidecar::absent() const { return !running() && !std::holds_alternative<Unavailable>(state_); }

// Failure to set up staging is not an error for the caller: the sidecar returned then carries a
// warning, which finalize hands over.
TileSidecar TileSidecar::start(const SampleStreamDescriptor& descriptor, const std::optional<fs::path>& staging_root) {
    TileSidecar sidecar;
    auto unavailable = [&](ProtocolDiagnostic w) {
        sidecar.state_ = Unavailable{std::move(w)};
        return std::move(sidecar);
    };
    if (!staging_root)
        return unavailable(warning("staging_unavailable",
                                   "plorimeth tile sidecar staging root is unavailable" + std::string(kTrailer)));
    std::error_code ec;
    fs::create_directories(*staging_root, ec);
    if (ec) return unavailable(warning("io_fault", "plorimeth tile sidecar staging root failed: " + ec.message()));
    const auto pid = static_cast<long long>(::getpid());
    std::optional<fs::path> staging;
    for (int attempt = 0; attempt < 1024 && !staging; ++attempt) {
        const std::uint64_t k = staging_counter.fetch_add(1);
        fs::path candidate = *staging_root / ("sidecar-" + std::to_string(pid) + "-" + std::to_string(k));
        // For a folder that already exists, perhaps left by an earlier process with the same id,
        // this returns false without an error, and the loop tries the next number.
        if (fs::create_directory(candidate, ec)) {
            staging = candidate;
        } else if (ec) {
            return unavailable(warning("io_fault", "plorimeth tile sidecar staging root failed: " + ec.message()));
        }
    }
    if (!staging) return unavailable(warning("io_fault", "plorimeth tile sidecar staging root allocation exhausted"));

    auto r = std::make_unique<Running>();
    r->staging = *staging;
    // A copy of its own, so the caller's descriptor need not live as long as the worker.
    r->descriptor = std::make_unique<SampleStreamDescriptor>(descriptor);
    // std::thread copies its arguments, so the shared objects are passed through reference
    // wrappers. They must all be set before this line, as the worker may start at once.
    r->join.emplace(run_worker, std::cref(*r->descriptor), *staging, std::ref(*r->queue), std::ref(*r->result));
    sidecar.state_ = std::move(r);
    return sidecar;
}

void TileSidecar::offer_frame_block(std::uint64_t first_frame_index, const std::vector<SampleFrame>& frames) {
    if (!running()) return;
    Running& r = *std::get<std::unique_ptr<Running>>(state_);
    if (frames.size() > kSidecarBlockMaxFrames) {
        r.first_fault.offer(warning(
            "frame_block_overflow",
            "plorimeth tile sidecar frame block exceeded the bounded admission policy" + std::string(kTrailer)));
        return;
    }
    // After one fault a block is missing or refused and finalize will discard the tiles, so
    // further blocks are not queued.
    if (r.first_fault.read()) return;
    switch (r.queue->try_push(FrameBlock{first_frame_index, frames})) {
        case FrameBlockQueue::Offer::queued: return;
        case FrameBlockQueue::Offer::full:
            r.first_fault.offer(
                warning("queue_overflow", "plorimeth tile sidecar worker queue overflowed" + std::string(kTrailer)));
            return;
        case FrameBlockQueue::Offer::closed:
            r.first_fault.offer(
                warning("worker_unavailable", "plorimeth tile sidecar worker stopped" + std::string(kTrailer)));
            return;
    }
}

// Ends the worker and settles whether the tiles can be used. An absent sidecar gives an empty
// result; one that failed gives an outcome with a warning and no staging folder.
Result<std::optional<TileSidecarOutcome>> TileSidecar::finalize(std::uint64_t frame_count,
                                                                const SampleStreamDescriptor& descriptor) {
    if (absent()) return std::optional<TileSidecarOutcome>{};
    TileSidecarOutcome outcome;
    for (const auto& c : descriptor.channels) outcome.channel_ids.push_back(c.id);
    if (frame_count > 0) {
        auto end = rate_of(descriptor).time_ceil(frame_count);
        // The worker has not been stopped at this point; the destructor does that and removes the
        // staging folder.
        if (!end) return fail(SampleStreamError::OffsetOverflow{});
        outcome.sample_time_extent = ProtocolPlorimethTimeExtent{0, *end};
    }
    if (auto* u = std::get_if<Unavailable>(&state_)) {
        outcome.warnings.push_back(u->warning);
        return std::optional(std::move(outcome));
    }
    Running& r = *std::get<std::unique_ptr<Running>>(state_);
    const auto writer_fault = r.first_fault.read();
    r.queue->push_end();
    std::optional<std::thread> join;
    {
        std::lock_guard lock(r.join_mutex);
        join.swap(r.join);
    }
    // A second call lands here, because the first one took the thread.
    if (!join || !join->joinable()) {
        outcome.warnings.push_back(warning(
            "worker_unavailable", "plorimeth tile sidecar worker was already finalized" + std::string(kTrailer)));
        return std::optional(std::move(outcome));
    }
    join->join();
    WorkerResult& result = *r.result;
    std::optional<ProtocolDiagnostic> fault;
    // The order matters. A panic comes first, as the folder may then be null. The worker's fault
    // goes before the writer's, which may just follow from it: a failed tile write closes the
    // queue, and the next offer merely reports a stopped worker. The last flush runs if none of
    // these is set.
    if (result.panicked) {
        fault = warning("worker_panic", "plorimeth tile sidecar worker panicked" + std::string(kTrailer));
    } else if (result.fault) {
        fault = result.fault;
    } else if (writer_fault) {
        fault = writer_fault;
    } else if (auto flush_fault = result.folder->flush_all()) {
        // The last tiles failing to write costs the sidecar, not the recording.
        fault = flush_fault;
    }
    if (fault) {
        remove_quietly(r.staging);
        outcome.warnings.push_back(std::move(*fault));
    } else {
        outcome.levels = result.folder->summaries();
        // From here the outcome's holder is responsible for the staging folder, since the
        // destructor no longer removes it.
        outcome.staging_directory = r.staging;
    }
    return std::optional(std::move(outcome));
}

}  // namespace sample_stream
