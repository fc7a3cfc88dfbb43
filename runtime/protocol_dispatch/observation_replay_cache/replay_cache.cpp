#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "observation-core/sample_stream/sample.h"
#include <random>

namespace observation_replay_cache {

namespace {

std::uint64_t fresh_seed() {
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    return generator();
}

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

std::size_t SeededHash::operator()(const std::string& text) const {
    std::uint64_t h = mix(seed ^ text.size());
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        h = mix(h ^ word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, text.data() + i, text.size() - i);
    return static_cast<std::size_t>(mix(h ^ tail ^ 0x9e3779b97f4a7c15ULL));
}

ObservationReplayCache::ObservationReplayCache()
    : sample_clocks(kSampleClockCapacity, fresh_seed()),
      sample_data(kSampleDataCapacity, fresh_seed()),
      segment_aware_replays(kSegmentAwareCapacity, fresh_seed()),
      bucket_tiles(kBucketTileCapacity, fresh_seed()),
      view_projections(kViewProjectionCapacity, fresh_seed()) {}

std::shared_ptr<ObservationReplayCache> new_observation_replay_cache() {
    return std::make_shared<ObservationReplayCache>();
}

std::string sample_data_key_text(const ReplayCacheKey& key) { return KeyBuilder{}.key(key).finish(); }

}  // namespace observation_replay_cache
