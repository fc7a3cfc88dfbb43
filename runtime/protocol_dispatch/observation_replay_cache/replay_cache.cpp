#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

#include <algorithm>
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
    return text(key.replay_id).text(key.artifact_id).text(key.uri).text(key.fingerprint);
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
      bucket_tiles(kBucketTileCapacity, fresh_seed()),
      view_projections(kViewProjectionCapacity, fresh_seed()) {}

std::shared_ptr<ObservationReplayCache> new_observation_replay_cache() {
    return std::make_shared<ObservationReplayCache>();
}

void BucketFold::add_flags(std::uint8_t bits) {
    const std::uint8_t fresh = bits & static_cast<std::uint8_t>(~mask_);
    if (fresh == 0) return;
    for (std::uint8_t bit = 0; bit < 7; ++bit)
        if (fresh & (1u << bit)) order_[flag_count_++] = bit;
    mask_ |= fresh;
}

void BucketFold::add(double value, std::uint8_t service) {
    add_flags(service & 0x3F);
    const bool finite = std::isfinite(value);
    if (!finite) add_flags(std::uint8_t{1} << sample_stream::kNonfiniteFlag);
    if (!finite || (service & sample_stream::kServiceExcludedMask)) {
        if (count_ == 0) coverage_ = ProtocolPlorimethBucketCoverage::missing;
        return;
    }
    if (count_ == 0) {
        min_ = max_ = first_ = value;
    } else {
        if (value < min_) min_ = value;
        if (value > max_) max_ = value;
    }
    last_ = value;
    if (count_ != UINT32_MAX) ++count_;
    coverage_ = ProtocolPlorimethBucketCoverage::representative;
}

void BucketFold::merge(const BucketFold& other) {
    for (std::uint8_t i = 0; i < other.flag_count_; ++i) add_flags(std::uint8_t(1u << other.order_[i]));
    if (other.count_ != 0) {
        if (count_ == 0) {
            min_ = other.min_;
            max_ = other.max_;
            first_ = other.first_;
        } else {
            min_ = std::min(min_, other.min_);
            max_ = std::max(max_, other.max_);
        }
        last_ = other.last_;
        count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{count_} + other.count_, UINT32_MAX));
        coverage_ = ProtocolPlorimethBucketCoverage::representative;
    } else if (other.coverage_ == ProtocolPlorimethBucketCoverage::missing && count_ == 0) {
        coverage_ = ProtocolPlorimethBucketCoverage::missing;
    }
}

ProtocolPlorimethViewBucket BucketFold::to_view_bucket(std::uint32_t index, std::uint64_t t_start_us,
                                                       std::uint64_t t_end_us) const {
    ProtocolPlorimethViewBucket b;
    b.x_bucket_index = index;
    b.t_start_us = t_start_us;
    b.t_end_us = t_end_us;
    if (count_ > 0) {
        b.y_min = min_;
        b.y_max = max_;
        b.y_first = first_;
        b.y_last = last_;
    }
    b.sample_count = count_;
    b.coverage = coverage_;
    b.quality_flags.reserve(flag_count_);
    for (std::uint8_t i = 0; i < flag_count_; ++i)
        b.quality_flags.emplace_back(sample_stream::kQualityFlagNames[order_[i]]);
    return b;
}

std::string sample_data_key_text(const ReplayCacheKey& key) { return KeyBuilder{}.key(key).finish(); }

}  // namespace observation_replay_cache
