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
      segment_aware_replays(kSegmentAwareCapacity, fresh_seed()),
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

namespace {

struct IntegerRun {
    std::int64_t min = 0, max = 0, first = 0, last = 0;
    std::uint64_t count = 0;
    void add(std::int64_t v) {
        if (count == 0) {
            min = max = first = v;
        } else {
            min = v < min ? v : min;
            max = v > max ? v : max;
        }
        last = v;
        ++count;
    }
};

template <sample_stream::SampleType Type> std::int64_t load_integer(const std::uint8_t* p) {
    if constexpr (Type == sample_stream::SampleType::I16) {
        std::int16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else if constexpr (Type == sample_stream::SampleType::U16) {
        std::uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    } else {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
}

}  // namespace

void BucketFold::add_integer_frames(std::span<const IntegerChannel> group, const std::uint8_t* frames,
                                    std::uint64_t frame_size, std::uint64_t begin, std::uint64_t end,
                                    sample_stream::SampleType type) {
    if (group.empty() || begin >= end) return;
    std::vector<IntegerRun> runs(group.size());
    bool excluded_seen = false;
    std::uint8_t flags_seen = 0;
    auto walk = [&]<sample_stream::SampleType Type>() {
        // Most runs carry no service flags at all; those reduce to one tight
        // minimum/maximum pass over the frames for all channels, whose
        // result is dropped for the exact walk below if a flag turns up.
        auto clean_pass = [&]<std::size_t N>() -> bool {
            std::array<std::int64_t, N> lo, hi;
            std::array<std::uint64_t, N> offsets;
            const std::uint8_t* base = frames + begin * frame_size;
            for (std::size_t i = 0; i < N; ++i) {
                offsets[i] = group[i].offset;
                lo[i] = hi[i] = load_integer<Type>(base + offsets[i]);
            }
            std::uint8_t any_flags = 0;
            const std::uint8_t* e = frames + end * frame_size;
            for (const std::uint8_t* f = base; f < e; f += frame_size) {
                any_flags |= f[0];
                for (std::size_t i = 0; i < N; ++i) {
                    const std::int64_t v = load_integer<Type>(f + offsets[i]);
                    lo[i] = std::min(v, lo[i]);
                    hi[i] = std::max(v, hi[i]);
                }
            }
            if ((any_flags & 0x3F) != 0) return false;
            const std::uint8_t* last = frames + (end - 1) * frame_size;
            for (std::size_t i = 0; i < N; ++i) {
                runs[i] = IntegerRun{lo[i], hi[i], load_integer<Type>(base + offsets[i]),
                                     load_integer<Type>(last + offsets[i]), end - begin};
            }
            return true;
        };
        bool done = false;
        switch (group.size()) {
            case 1: done = clean_pass.template operator()<1>(); break;
            case 2: done = clean_pass.template operator()<2>(); break;
            case 3: done = clean_pass.template operator()<3>(); break;
            case 4: done = clean_pass.template operator()<4>(); break;
            case 5: done = clean_pass.template operator()<5>(); break;
            case 6: done = clean_pass.template operator()<6>(); break;
            case 7: done = clean_pass.template operator()<7>(); break;
            case 8: done = clean_pass.template operator()<8>(); break;
            default: break;
        }
        if (done) return;
        const std::uint8_t* f = frames + begin * frame_size;
        for (std::uint64_t k = begin; k < end; ++k, f += frame_size) {
            const std::uint8_t service = f[0];
            if ((service & 0x3F) != 0) {
                // Flags are kept in order of first occurrence, so they are
                // added to the folds as they are met.
                if ((service & 0x3F & ~flags_seen) != 0) {
                    for (const auto& c : group) c.fold->add_flags(service & 0x3F);
                    flags_seen |= service & 0x3F;
                }
                if (service & sample_stream::kServiceExcludedMask) {
                    if (!excluded_seen) {
                        for (std::size_t i = 0; i < group.size(); ++i)
                            if (group[i].fold->count_ == 0 && runs[i].count == 0)
                                group[i].fold->coverage_ = ProtocolPlorimethBucketCoverage::missing;
                        excluded_seen = runs[0].count != 0;
                    }
                    continue;
                }
            }
            for (std::size_t i = 0; i < group.size(); ++i) runs[i].add(load_integer<Type>(f + group[i].offset));
        }
    };
    switch (type) {
        case sample_stream::SampleType::I16: walk.template operator()<sample_stream::SampleType::I16>(); break;
        case sample_stream::SampleType::U16: walk.template operator()<sample_stream::SampleType::U16>(); break;
        case sample_stream::SampleType::I32: walk.template operator()<sample_stream::SampleType::I32>(); break;
        case sample_stream::SampleType::F32: return;  // not an integer type
    }
    for (std::size_t i = 0; i < group.size(); ++i) {
        const IntegerRun& run = runs[i];
        BucketFold& fold = *group[i].fold;
        if (run.count == 0) continue;
        const auto& c = group[i];
        auto value = [&](std::int64_t raw) {
            const double r = static_cast<double>(raw);
            return c.scaled ? (c.num * r) / c.den : r;
        };
        const bool increasing = !c.scaled || ((c.num > 0) == (c.den > 0));
        const double lo = value(increasing ? run.min : run.max);
        const double hi = value(increasing ? run.max : run.min);
        if (fold.count_ == 0) {
            fold.min_ = lo;
            fold.max_ = hi;
            fold.first_ = value(run.first);
        } else {
            fold.min_ = std::min(fold.min_, lo);
            fold.max_ = std::max(fold.max_, hi);
        }
        fold.last_ = value(run.last);
        fold.count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{fold.count_} + run.count, UINT32_MAX));
        fold.coverage_ = ProtocolPlorimethBucketCoverage::representative;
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
