#pragma once
// The per-recording cache of the replay reads: sample clocks, decoded sample
// data, 128-bucket tiles and whole view projections, each a first-in
// first-out section of fixed capacity, all behind one mutex that is held only
// for lookups, inserts and counter updates.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/sample.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"

namespace observation_replay {
struct SegmentAwareSampleReplay;
}

namespace observation_replay_cache {

inline constexpr std::size_t kSampleClockCapacity = 4;
inline constexpr std::size_t kSegmentAwareCapacity = 4;
inline constexpr std::size_t kSampleDataCapacity = 8;
inline constexpr std::size_t kBucketTileCapacity = 1024;
inline constexpr std::size_t kViewProjectionCapacity = 256;
// Projections are held whole, and one of a recording with hundreds of
// channels drawn across a wide plot takes tens of megabytes, so the entry
// count alone would let normal viewing hold gigabytes.  Older projections
// leave while the held ones weigh more than this.
inline constexpr std::size_t kViewProjectionByteCapacity = std::size_t{256} << 20;  // 256 MiB
inline constexpr std::size_t kTileBucketCount = 128;

// Names one decoded sample stream: any change of the artifact's catalog entry
// (its stored content, publication state or integrity) changes its content
// revision and so the key.
struct ReplayCacheKey {
    std::string replay_id;
    std::string artifact_id;
    std::string uri;
    std::string artifact_content_revision;
    friend bool operator==(const ReplayCacheKey&, const ReplayCacheKey&) = default;
};

// Section keys are flattened into one text with every field length-prefixed,
// so no two different field lists give the same text.
class KeyBuilder {
public:
    KeyBuilder() = default;
    // Goes on from a key text already built.
    explicit KeyBuilder(std::string start) : out_(std::move(start)) {}
    KeyBuilder& text(std::string_view value);
    KeyBuilder& number(std::uint64_t value);
    KeyBuilder& key(const ReplayCacheKey& key);
    std::string finish() { return std::move(out_); }

private:
    std::string out_;
};

// A hash keyed by a random seed chosen when the section is made.
struct SeededHash {
    std::uint64_t seed = 0;
    std::size_t operator()(const std::string& text) const;
};

struct SectionCounters {
    std::uint64_t hits = 0;
    std::uint64_t misses = 0;
};

template <class Value> class CacheSection {
public:
    CacheSection(std::size_t capacity, std::uint64_t seed) : capacity_(capacity), map_(16, SeededHash{seed}) {}
    // A section that also bounds the bytes its values hold, as `weigh` counts
    // them; the newest entry stays even when it alone weighs more.
    CacheSection(std::size_t capacity, std::size_t byte_capacity, std::size_t (*weigh)(const Value&),
                 std::uint64_t seed)
        : capacity_(capacity), byte_capacity_(byte_capacity), weigh_(weigh), map_(16, SeededHash{seed}) {}

    const Value* find(const std::string& key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : &it->second;
    }
    // A present key keeps its queue position; a new key evicts the oldest
    // entries first while the section is full.
    void insert(std::string key, Value value) {
        auto [it, fresh] = map_.try_emplace(std::move(key), std::move(value));
        if (!fresh) {
            bytes_ -= weight(it->second);
            it->second = std::move(value);
            bytes_ += weight(it->second);
            return;
        }
        admit(it->first, weight(it->second));
    }
    // Keeps the value already held under the key, if any, and answers the
    // held value and whether it is the new one: one lookup for a
    // find-or-insert.
    std::pair<const Value*, bool> insert_if_absent(std::string key, Value value) {
        auto [it, fresh] = map_.try_emplace(std::move(key), std::move(value));
        if (fresh) admit(it->first, weight(it->second));
        return {&it->second, fresh};
    }
    // Drops every entry (and its queue position) whose value matches.
    template <class Pred> void erase_if(Pred pred) {
        std::erase_if(queue_, [&](const std::string* key) {
            auto it = map_.find(*key);
            if (it == map_.end() || !pred(it->second)) return false;
            bytes_ -= weight(it->second);
            map_.erase(it);
            return true;
        });
    }
    void clear() {
        queue_.clear();
        map_.clear();
        bytes_ = 0;
    }
    std::size_t size() const { return map_.size(); }
    // What the held values weigh (0 for a section that does not weigh them).
    std::size_t bytes() const { return bytes_; }
    SectionCounters counters;

private:
    // The queue names entries by their keys inside the map (which stay where
    // they are until their entry leaves), so a key is stored once.  The new
    // entry goes in first, and then the oldest others leave while the
    // section is over capacity.
    void admit(const std::string& key, std::size_t weight) {
        bytes_ += weight;
        while ((map_.size() > capacity_ || bytes_ > byte_capacity_) && !queue_.empty()) {
            auto oldest = map_.find(*queue_.front());
            bytes_ -= this->weight(oldest->second);
            map_.erase(oldest);
            queue_.pop_front();
        }
        queue_.push_back(&key);
    }
    std::size_t weight(const Value& value) const { return weigh_ ? weigh_(value) : 0; }

    std::size_t capacity_;
    std::size_t byte_capacity_ = SIZE_MAX;
    std::size_t (*weigh_)(const Value&) = nullptr;
    std::size_t bytes_ = 0;
    std::unordered_map<std::string, Value, SeededHash> map_;
    std::deque<const std::string*> queue_;
};

using SampleClock = std::optional<std::pair<std::uint64_t, std::uint64_t>>;
using SharedSampleData = std::shared_ptr<const sample_stream::SampleStreamRecording>;

// The quality flags of one bucket (flag numbers 0..6 of
// sample_stream::kQualityFlagNames) in the order first met, packed into one
// word so that buckets are copied and merged without lists: bits 0-2 hold the
// count, three bits per flag follow in order, bits 24-30 the set of flags.
struct PackedFlagOrder {
    std::uint32_t bits = 0;
    friend bool operator==(const PackedFlagOrder&, const PackedFlagOrder&) = default;
    static PackedFlagOrder of(const sample_stream::QualityFlagOrder& order) {
        PackedFlagOrder p;
        for (std::uint8_t i = 0; i < order.count; ++i) p.append(order.order[i]);
        return p;
    }
    std::uint32_t count() const { return bits & 7u; }
    std::uint32_t at(std::uint32_t i) const { return (bits >> (3 + 3 * i)) & 7u; }
    bool has(std::uint32_t flag) const { return (bits >> (24 + flag)) & 1u; }
    // A flag already held keeps its place.
    void append(std::uint32_t flag) {
        if (has(flag)) return;
        bits = (bits | (flag << (3 + 3 * count())) | (1u << (24 + flag))) + 1;
    }
};

// One grid bucket of one channel as plain values, as the stream core's grid
// fold would make it: extremes and end values are scaled and mean something
// only while the sample count is not 0.
struct FlatBucket {
    double y_min = 0, y_max = 0, y_first = 0, y_last = 0;
    std::uint32_t sample_count = 0;
    ProtocolPlorimethBucketCoverage coverage = ProtocolPlorimethBucketCoverage::sparse;
    PackedFlagOrder quality_flags;
    friend bool operator==(const FlatBucket&, const FlatBucket&) = default;
};

// The bucket the stream core's accumulator holds, flat.
inline FlatBucket flat_bucket_of(const sample_stream::DisplayBucketAccumulator& acc) {
    FlatBucket b;
    b.sample_count = acc.count();
    b.coverage = acc.coverage();
    b.quality_flags = PackedFlagOrder::of(acc.flags());
    if (acc.count() != 0) {
        b.y_min = acc.min();
        b.y_max = acc.max();
        b.y_first = acc.first();
        b.y_last = acc.last();
    }
    return b;
}

// Merges the bucket of a later run of samples into an earlier one, as if its
// samples had been folded one by one after those of `into`: the later flags
// not yet held are appended in their order, extremes widen, the first value
// stays and the last follows, counts add up saturating, and an empty bucket
// that meets a missing one is missing.
inline void merge_flat_bucket(FlatBucket& into, const FlatBucket& later) {
    for (std::uint32_t i = 0; i < later.quality_flags.count(); ++i)
        into.quality_flags.append(later.quality_flags.at(i));
    if (later.sample_count != 0) {
        if (into.sample_count == 0) {
            into.y_min = later.y_min;
            into.y_max = later.y_max;
            into.y_first = later.y_first;
        } else {
            into.y_min = std::min(into.y_min, later.y_min);
            into.y_max = std::max(into.y_max, later.y_max);
        }
        into.y_last = later.y_last;
        into.sample_count = static_cast<std::uint32_t>(
            std::min<std::uint64_t>(std::uint64_t{into.sample_count} + later.sample_count, UINT32_MAX));
        into.coverage = ProtocolPlorimethBucketCoverage::representative;
    } else if (later.coverage == ProtocolPlorimethBucketCoverage::missing && into.sample_count == 0) {
        into.coverage = ProtocolPlorimethBucketCoverage::missing;
    }
}

// 128 consecutive grid buckets of one channel, held flat: an array of plain
// bucket values (read together, so one cache line a bucket), so a tile is one
// allocation and reading a bucket copies no lists.  Instead of copies of its
// samples each bucket keeps the range of frames that fell into it,
// [frame_bounds[i], frame_bounds[i + 1]) (frames are in time order), read
// again from the shared sample data when a view bucket cuts the grid bucket.
struct BucketTile {
    std::array<FlatBucket, kTileBucketCount> buckets;
    std::array<std::uint64_t, kTileBucketCount + 1> frame_bounds{};
};
using SharedBucketTile = std::shared_ptr<const BucketTile>;

// A segment-aware model of one artifact, or (null model) the answer that the
// artifact is not segment-aware; the artifact id lets a newer build of the
// same artifact drop the older entries.
struct SegmentAwareEntry {
    std::string artifact_id;
    std::shared_ptr<const observation_replay::SegmentAwareSampleReplay> model;
};

// The cache and each hit share one projection; the view answer, which holds
// its projection by value, copies it once.
struct CachedViewProjection {
    std::shared_ptr<const ProtocolPlorimethViewProjection> projection;
    std::optional<ProtocolPlorimethTimeExtent> sample_time_extent;
};
// The bytes a cached projection holds: its records, their lists and texts.
std::size_t view_projection_bytes(const CachedViewProjection& cached);

struct ObservationReplayCache {
    ObservationReplayCache();
    std::mutex mutex;
    CacheSection<SampleClock> sample_clocks;
    CacheSection<SharedSampleData> sample_data;
    CacheSection<SegmentAwareEntry> segment_aware_replays;
    CacheSection<SharedBucketTile> bucket_tiles;
    CacheSection<CachedViewProjection> view_projections;
    // Everything held was read from the recording's files, so it is held for
    // as long as they are known to be unchanged: the change generation of
    // the storage it was read under (see begin_storage_read), none while a
    // read of a storage that is not watched runs.
    std::optional<std::uint64_t> files_generation;
    // Moves on every time everything held is dropped.  A value is worked out
    // outside the mutex, from what was held or read before; it is kept only
    // when this has not moved since its loader first looked, or a value of
    // the files as they were would outlive the drop that cleared them.
    std::uint64_t drops = 0;
    // How many times a read found a file of the recording changed or lost
    // under what was read from it.  Only grows; kept answers (answer_memo.h)
    // hold only while it stays as it was when they were kept.
    std::uint64_t files_found_changed = 0;

    // Both with the mutex held.  A file found changed or lost drops
    // everything, whichever section it was found through: tiles,
    // projections and models of the recording were all worked out from its
    // files, and one read showing the new bytes while another shows the old
    // ones is two truths in one session.
    void drop_everything();
    void drop_for_changed_files();
};

std::shared_ptr<ObservationReplayCache> new_observation_replay_cache();

// A read found a file of the recording changed or lost (its frames' bytes
// could not be had as they were read, or the file is no longer the one they
// came from): nothing held is answered again.
void forget_changed_files(ObservationReplayCache& cache);
std::uint64_t files_found_changed(ObservationReplayCache& cache);

// A read of the recording begins, with the storage's change generation
// (none: the storage is not watched).  What the cache holds from another
// generation, or from an earlier read of an unwatched storage, is dropped.
void begin_storage_read(ObservationReplayCache& cache, std::optional<std::uint64_t> generation);
// The read ends: of an unwatched storage, nothing it read is kept past it.
void end_storage_read(ObservationReplayCache& cache, std::optional<std::uint64_t> generation);
// Whether the read under way knows every change of the storage's files, so
// that a frame file found unchanged may keep the check it passed before.
bool storage_files_watched(ObservationReplayCache& cache);

std::string sample_data_key_text(const ReplayCacheKey& key);

// The get-or-load protocol of the sample-data section: the load runs outside
// the lock; a failed load stores nothing and counts nothing.
template <class Load>
auto get_or_load_replay_sample_data(ObservationReplayCache& cache, const ReplayCacheKey& key, Load&& load)
    -> std::expected<SharedSampleData, typename decltype(load())::error_type> {
    const std::string text = sample_data_key_text(key);
    std::uint64_t drops = 0;
    {
        std::lock_guard lock(cache.mutex);
        // Frames whose files lost bytes or changed since they were read are
        // not the recording any more, nor is anything worked out from them:
        // all of it is dropped, and the frames are loaded again.
        if (const auto* found = cache.sample_data.find(text); found && (*found)->frame_bytes.lost_file())
            cache.drop_for_changed_files();
        if (const auto* found = cache.sample_data.find(text)) {
            ++cache.sample_data.counters.hits;
            return *found;
        }
        drops = cache.drops;
    }
    auto loaded = load();
    if (!loaded) return std::unexpected(std::move(loaded.error()));
    SharedSampleData shared = std::make_shared<const sample_stream::SampleStreamRecording>(std::move(*loaded));
    std::lock_guard lock(cache.mutex);
    if (const auto* found = cache.sample_data.find(text)) {
        ++cache.sample_data.counters.hits;
        return *found;
    }
    // Loaded before a drop: it answers this read, and is not kept.
    if (cache.drops != drops) return shared;
    ++cache.sample_data.counters.misses;
    cache.sample_data.insert(text, shared);
    return shared;
}

}  // namespace observation_replay_cache
