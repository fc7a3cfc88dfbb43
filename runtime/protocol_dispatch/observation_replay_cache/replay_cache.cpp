/*
 * Turns cache keys into flat byte strings, hashes them with a per-section seed, weighs held
 * projections and decides when held data must go. A read calls begin_storage_read first and
 * end_storage_read last with the same generation; lookups and loads fall between them. Dropping
 * clears the five sections together and moves `drops`, which a loader compares with the count it
 * saw before loading. The free functions take the cache mutex themselves, so they must not be
 * called with it held.
 */
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "observation-core/sample_stream/sample.h"
#include <random>

namespace observation_replay_cache {

namespace {

// The engine changes state on each draw and is shared by every cache in the process, hence the
// lock.
std::uint64_t fresh_seed() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    return generator();
}

// Each step can be undone (xor-shifts and odd multipliers), so two different inputs never give the
// same output.
std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ULL;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebULL;
    x ^= x >> 31;
    return x;
}

}  // namespace

KeyBuilder& KeyBuilder::text(std::string_view value) {
    // The length goes first: "ab","c" and "a","bc" would otherwise both append "abc".
    number(value.size());
    out_.append(value);
    return *this;
}

KeyBuilder& KeyBuilder::number(std::uint64_t value) {
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    out_.append(bytes, 8);
    return *this;
}

KeyBuilder& KeyBuilder::key(const ReplayCacheKey& key) {
    return text(key.replay_id).text(key.artifact_id).text(key.uri).text(key.artifact_content_revision);
}

// The high and low halves of the full product folded together.
static std::uint64_t fold_product(std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 p = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(p) ^ static_cast<std::uint64_t>(p >> 64);
}

std::size_t SeededHash::operator()(const std::string& text) const {
    // Sixteen bytes a step: both words, each offset by a key made from the
    // seed, go into one full product, so the chain of dependent work is one
    // multiplication per step (keys are often a hundred bytes or more).
    const std::uint64_t k1 = mix(seed ^ 0xa0761d6478bd642fULL), k2 = mix(seed ^ 0xe7037ed1a0b428dbULL);
    // The length enters here because the tail is zero-padded: "a" and "a" plus a zero byte load
    // the same tail words.
    std::uint64_t h = mix(seed ^ text.size());
    const char* p = text.data();
    std::size_t left = text.size();
    for (; left >= 16; p += 16, left -= 16) {
        std::uint64_t a, b;
        std::memcpy(&a, p, 8);
        std::memcpy(&b, p + 8, 8);
        h = fold_product(a ^ k1, b ^ h ^ k2);
    }
    // 0 to 15 bytes remain. For 20 bytes, one step runs above, then `a` takes the last 4 and `b`
    // stays 0.
    std::uint64_t a = 0, b = 0;
    std::memcpy(&a, p, std::min<std::size_t>(left, 8));
    if (left > 8) std::memcpy(&b, p + 8, left - 8);
    return static_cast<std::size_t>(mix(fold_product(a ^ k1, b ^ h ^ k2) ^ h));
}

// The section adds this weight on insert and computes it again to subtract it on eviction, so a
// held projection must not change in between.
std::size_t view_projection_bytes(const CachedViewProjection& cached) {
    if (!cached.projection) return 0;
    // Texts of capacity 15 or less count as stored inside the string object, which sizeof already
    // covers.
    const auto text = [](const std::string& t) { return t.capacity() > 15 ? t.capacity() : 0; };
    const ProtocolPlorimethViewProjection& p = *cached.projection;
    std::size_t bytes = sizeof(p) + p.channels.capacity() * sizeof(ProtocolPlorimethViewChannelProjection);
    for (const auto& pressure : p.display_pressure) bytes += sizeof(pressure) + text(pressure);
    for (const auto& channel : p.channels) {
        bytes += text(channel.channel_id) + text(channel.name) + text(channel.unit);
        bytes += channel.zones.capacity() * sizeof(ProtocolSampleStreamZone);
        bytes += channel.state_values.capacity() * sizeof(ProtocolSampleStreamStateValueDescriptor);
        bytes += channel.buckets.capacity() * sizeof(ProtocolPlorimethViewBucket);
        for (const auto& bucket : channel.buckets) {
            bytes += bucket.quality_flags.capacity() * sizeof(std::string);
            for (const auto& flag : bucket.quality_flags) bytes += text(flag);
            bytes += bucket.annotations.capacity() * sizeof(ProtocolPlorimethViewBucketAnnotation);
        }
    }
    return bytes;
}

ObservationReplayCache::ObservationReplayCache()
    : sample_clocks(kSampleClockCapacity, fresh_seed()),
      sample_data(kSampleDataCapacity, fresh_seed()),
      segment_aware_replays(kSegmentAwareCapacity, fresh_seed()),
      bucket_tiles(kBucketTileCapacity, fresh_seed()),
      view_projections(kViewProjectionCapacity, kViewProjectionByteCapacity, view_projection_bytes, fresh_seed()) {}

std::shared_ptr<ObservationReplayCache> new_observation_replay_cache() {
    return std::make_shared<ObservationReplayCache>();
}

std::string sample_data_key_text(const ReplayCacheKey& key) { return KeyBuilder{}.key(key).finish(); }

namespace {

template <class... Sections> void clear_sections(Sections&... sections) { (sections.clear(), ...); }

}  // namespace

void ObservationReplayCache::drop_everything() {
    // A new section must be listed here too, or its values would outlive a drop. Hit and miss
    // counters are kept.
    clear_sections(sample_clocks, sample_data, segment_aware_replays, bucket_tiles, view_projections);
    ++drops;
}

void ObservationReplayCache::drop_for_changed_files() {
    drop_everything();
    ++files_found_changed;
}

void forget_changed_files(ObservationReplayCache& cache) {
    std::lock_guard lock(cache.mutex);
    cache.drop_for_changed_files();
}

std::uint64_t files_found_changed(ObservationReplayCache& cache) {
    std::lock_guard lock(cache.mutex);
    return cache.files_found_changed;
}

void begin_storage_read(ObservationReplayCache& cache, std::optional<std::uint64_t> generation) {
    std::lock_guard lock(cache.mutex);
    // Two empty optionals compare equal, so the missing generation needs its own test. 7 after 7
    // keeps everything; 8 after 7, or none after none, drops it.
    if (!generation || cache.files_generation != generation) cache.drop_everything();
    cache.files_generation = generation;
}

void end_storage_read(ObservationReplayCache& cache, std::optional<std::uint64_t> generation) {
    if (generation) return;
    std::lock_guard lock(cache.mutex);
    // This also moves `drops`, so a load still running cannot store its result afterwards.
    cache.drop_everything();
}

bool storage_files_watched(ObservationReplayCache& cache) {
    std::lock_guard lock(cache.mutex);
    return cache.files_generation.has_value();
}

}  // namespace observation_replay_cache
