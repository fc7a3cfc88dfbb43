#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/timing.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/channel_headers.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/quality_flags.h"

namespace observation_replay {

namespace {

using observation_replay_cache::BucketTile;
using observation_replay_cache::KeyBuilder;
using observation_replay_cache::kTileBucketCount;
using observation_replay_cache::SharedBucketTile;
using observation_replay_cache::SharedSampleData;
using sample_stream::SampleStreamRecording;
using Error = SampleStreamError;

std::unexpected<RawProjectionError> fail(SampleStreamError error) { return std::unexpected(RawProjectionError(std::move(error))); }
std::unexpected<RawProjectionError> overflow() { return fail(SampleStreamError(SampleStreamError::OffsetOverflow{})); }

std::uint64_t mul_div(std::uint64_t k, std::uint64_t d, std::uint64_t n) {
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(k) * d / n);
}

std::string projection_key_text(const observation_replay_cache::ReplayCacheKey& key,
                                const ProtocolPlorimethViewViewport& v, const ViewBucketPlan& plan) {
    KeyBuilder b;
    b.key(key);
    b.number(v.device_pixel_ratio ? 1 : 0).number(v.device_pixel_ratio ? std::bit_cast<std::uint64_t>(*v.device_pixel_ratio) : 0);
    b.number(v.display_scale.autoscale ? 1 : 0);
    b.number(v.display_scale.y_min ? 1 : 0).number(v.display_scale.y_min ? std::bit_cast<std::uint64_t>(*v.display_scale.y_min) : 0);
    b.number(v.display_scale.y_max ? 1 : 0).number(v.display_scale.y_max ? std::bit_cast<std::uint64_t>(*v.display_scale.y_max) : 0);
    b.number(v.selected_channel_ids.size());
    for (const auto& id : v.selected_channel_ids) b.text(id.text());
    b.number(v.session_id ? 1 : 0).text(v.session_id ? v.session_id->text() : std::string());
    b.number(v.visible_start_us).number(v.visible_end_us).number(v.plot_pixel_width).number(v.plot_pixel_height);
    b.number(static_cast<std::uint64_t>(v.quality));
    b.number(plan.width_us).number(static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.uncapped, UINT32_MAX)));
    b.number(plan.count);
    return b.finish();
}

std::string tile_key_text(const observation_replay_cache::ReplayCacheKey& key, std::string_view channel,
                          std::uint64_t width, std::uint64_t tile) {
    return KeyBuilder{}.key(key).text(channel).number(width).number(tile).finish();
}

// Bisection over the frame times; the reference answer of the search below.
sample_stream::Result<std::uint64_t> bisect_frame_at_or_after(const SampleStreamRecording& rec, std::uint64_t lo,
                                                              std::uint64_t hi, std::uint64_t t) {
    while (lo < hi) {
        const std::uint64_t mid = lo + (hi - lo) / 2;
        auto time = sample_stream::sample_index_to_timestamp_us(rec, mid);
        if (!time) return std::unexpected(std::move(time.error()));
        if (*time < t)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// First frame position in [lo, hi) whose time is at or after t.  Frame
// times grow with the position, so when the last frame's time exists (then
// every earlier one does too and a bisection could not fail) the answer is
// the rate's first sample index at or after t, clamped to the range: two
// divisions instead of one per bisection step.
sample_stream::Result<std::uint64_t> first_frame_at_or_after(const SampleStreamRecording& rec, std::uint64_t lo,
                                                             std::uint64_t hi, std::uint64_t t) {
    if (lo >= hi) return lo;
    const auto last = sample_stream::sample_index_to_timestamp_us(rec, hi - 1);
    const auto index = sample_stream::rate_of(rec.descriptor).first_index_at_or_after(t);
    if (!last || !index) return bisect_frame_at_or_after(rec, lo, hi, t);
    if (*last < t) return hi;
    const std::uint64_t position = *index <= rec.first_sample_index ? 0 : *index - rec.first_sample_index;
    return std::clamp(position, lo, hi);
}

sample_stream::DisplayBucket empty_bucket() {
    sample_stream::DisplayBucket b;
    b.coverage = ProtocolPlorimethBucketCoverage::sparse;
    return b;
}

// The view bucket of a grid bucket that lies wholly inside it and alone:
// what merging that grid bucket into an empty bucket gives, made directly.
ProtocolPlorimethViewBucket view_bucket_from_grid(const sample_stream::DisplayBucket& grid, std::uint32_t k,
                                                  std::uint64_t start, std::uint64_t end) {
    ProtocolPlorimethViewBucket out;
    out.x_bucket_index = k;
    out.t_start_us = start;
    out.t_end_us = end;
    if (grid.quality_flags.size() <= 1) {
        out.quality_flags = grid.quality_flags;
    } else {
        for (const auto& flag : grid.quality_flags)
            if (std::find(out.quality_flags.begin(), out.quality_flags.end(), flag) == out.quality_flags.end())
                out.quality_flags.push_back(flag);
    }
    if (grid.sample_count != 0) {
        out.y_min = grid.y_min;
        out.y_max = grid.y_max;
        out.y_first = grid.y_first;
        out.y_last = grid.y_last;
        out.sample_count = grid.sample_count;
        out.coverage = ProtocolPlorimethBucketCoverage::representative;
    } else {
        out.coverage = grid.coverage == ProtocolPlorimethBucketCoverage::missing
                           ? ProtocolPlorimethBucketCoverage::missing
                           : ProtocolPlorimethBucketCoverage::sparse;
    }
    return out;
}

// The same in place, keeping the flag list's storage.
void reset_bucket(sample_stream::DisplayBucket& b) {
    b.bucket_index = b.t_start_us = b.t_end_us = 0;
    b.y_min = b.y_max = b.y_first = b.y_last = std::nullopt;
    b.sample_count = 0;
    b.coverage = ProtocolPlorimethBucketCoverage::sparse;
    b.quality_flags.clear();
}

// Raw statistics of one integer channel over a run of frames, excluded
// frames left out.
struct IntegerStats {
    std::int64_t min = 0, max = 0, first = 0, last = 0;
    std::uint64_t count = 0;
};

template <class Int> std::int64_t load_integer(const std::uint8_t* p) {
    Int v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Frame by frame, skipping excluded frames: the exact fold.
template <class Int>
IntegerStats fold_integer_frames(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size,
                                 std::uint64_t offset) {
    IntegerStats s;
    for (; p < end; p += frame_size) {
        if (p[0] & sample_stream::kServiceExcludedMask) continue;
        const std::int64_t v = load_integer<Int>(p + offset);
        if (s.count == 0) {
            s.min = s.max = s.first = v;
        } else {
            s.min = std::min(s.min, v);
            s.max = std::max(s.max, v);
        }
        s.last = v;
        ++s.count;
    }
    return s;
}

// Integer channels of one sample type whose samples lie within one 16-byte
// window of the frame, at whole-sample distances from the window's start:
// each frame is one vector load, and the extremes of all channels are kept
// lane by lane.  Used only for runs without excluded frames.
template <class Int> struct SampleWindow {
    static constexpr std::size_t kLanes = 16 / sizeof(Int);
    typedef Int Lanes __attribute__((vector_size(16)));
    std::uint64_t base = 0;
    std::vector<std::size_t> lane;  // per channel

    static std::optional<SampleWindow> of(const std::vector<std::uint64_t>& offsets) {
        if (offsets.empty()) return std::nullopt;
        SampleWindow w;
        w.base = *std::min_element(offsets.begin(), offsets.end());
        for (const auto o : offsets) {
            const std::uint64_t distance = o - w.base;
            if (distance % sizeof(Int) != 0 || distance / sizeof(Int) >= kLanes) return std::nullopt;
            w.lane.push_back(distance / sizeof(Int));
        }
        return w;
    }

    // Minimum and maximum per lane over frames [p, end), and the OR of their
    // service bytes, in one pass; false when a load would read past `limit`.
    bool extremes(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size, const std::uint8_t* limit,
                  Lanes& lo, Lanes& hi, std::uint8_t& services) const {
        if (p >= end || (end - frame_size) + base + 16 > limit) return false;
        std::memcpy(&lo, p + base, 16);
        hi = lo;
        // Two frames a step into two pairs of extremes, so consecutive
        // minimum and maximum instructions do not wait on each other.
        Lanes lo2 = lo, hi2 = hi;
        std::uint8_t any = 0;
        const std::uint64_t step = 2 * frame_size;
        for (; static_cast<std::uint64_t>(end - p) >= step; p += step) {
            Lanes v, u;
            std::memcpy(&v, p + base, 16);
            std::memcpy(&u, p + frame_size + base, 16);
            any |= p[0] | p[frame_size];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
            lo2 = u < lo2 ? u : lo2;
            hi2 = u > hi2 ? u : hi2;
        }
        if (p < end) {
            Lanes v;
            std::memcpy(&v, p + base, 16);
            any |= p[0];
            lo = v < lo ? v : lo;
            hi = v > hi ? v : hi;
        }
        lo = lo2 < lo ? lo2 : lo;
        hi = hi2 > hi ? hi2 : hi;
        services = any;
        return true;
    }
};

// The bucket of one integer channel as the stream core's grid fold makes
// it, with bucket index and times left for the caller.  The stored values
// are 16 or 32 bits wide, so they are exact as doubles.
sample_stream::DisplayBucket integer_bucket(const IntegerStats& s, const sample_stream::ChannelValueReader& reader,
                                            const std::vector<std::string>& flags) {
    const sample_stream::RawRunStats raw{static_cast<double>(s.min), static_cast<double>(s.max),
                                         static_cast<double>(s.first), static_cast<double>(s.last),
                                         s.count > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(s.count)};
    return sample_stream::scaled_bucket(raw, reader, 0, 0, 0, flags);
}

// Folds runs of frames of a fixed set of channels into display buckets, one
// pass per run for all integer channels of a type.
class RunFolder {
public:
    RunFolder(const SampleStreamRecording& rec, const std::vector<std::size_t>& channels) : rec_(rec), channels_(channels) {
        for (const std::size_t c : channels) readers_.push_back(sample_stream::ChannelValueReader::of(rec, c));
        for (auto type : {sample_stream::SampleType::I16, sample_stream::SampleType::U16, sample_stream::SampleType::I32}) {
            Group g;
            g.type = type;
            std::vector<std::uint64_t> offsets;
            for (std::size_t i = 0; i < readers_.size(); ++i)
                if (readers_[i].type == type) {
                    g.members.push_back(i);
                    offsets.push_back(readers_[i].offset);
                }
            if (g.members.empty()) continue;
            if (type == sample_stream::SampleType::I16) g.i16 = SampleWindow<std::int16_t>::of(offsets);
            if (type == sample_stream::SampleType::U16) g.u16 = SampleWindow<std::uint16_t>::of(offsets);
            if (type == sample_stream::SampleType::I32) g.i32 = SampleWindow<std::int32_t>::of(offsets);
            groups_.push_back(std::move(g));
        }
    }

    // One bucket per channel (in the order given) over frames [begin, end),
    // with bucket index and times left for the caller.
    void fold(std::uint64_t begin, std::uint64_t end, std::vector<sample_stream::DisplayBucket>& out) const {
        // Every entry is overwritten below unless the run is empty.
        out.resize(channels_.size());
        if (begin >= end) {
            for (auto& b : out) reset_bucket(b);
            return;
        }
        const std::uint64_t fs = rec_.frame_size;
        const std::uint8_t* run = rec_.frame_bytes.data() + begin * fs;
        const std::uint8_t* run_end = rec_.frame_bytes.data() + end * fs;
        // The first group's vector pass also reads the service bytes, so a
        // run is brought into the cache once; its result is used only when
        // no frame of the run is excluded.
        std::array<Extremes, 3> passes{};  // one group per integer sample type
        std::optional<std::uint8_t> any;
        for (std::size_t g = 0; g < groups_.size() && !any; ++g) {
            std::uint8_t services = 0;
            if (vector_pass(groups_[g], run, run_end, passes[g], services)) any = services;
        }
        if (!any) {
            any = 0;
            for (const std::uint8_t* p = run; p < run_end; p += fs) *any |= p[0];
        }
        std::vector<std::string> flags;
        if (*any & 0x3F) {
            sample_stream::QualityFlagOrder order;
            for (const std::uint8_t* p = run; p < run_end; p += fs) order.add_service(p[0]);
            flags = order.names();
        }
        const bool clean = (*any & sample_stream::kServiceExcludedMask) == 0;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            std::uint8_t ignored = 0;
            if (clean && !passes[g].done) vector_pass(groups_[g], run, run_end, passes[g], ignored);
            if (clean && passes[g].done)
                clean_group(groups_[g], passes[g], run, run_end, flags, out);
            else
                exact_group(groups_[g], run, run_end, flags, out);
        }
        for (std::size_t i = 0; i < readers_.size(); ++i) {
            if (readers_[i].type != sample_stream::SampleType::F32) continue;
            // Floats may be non-finite, which adds a flag where it is first
            // met: folded sample by sample.
            sample_stream::DisplayBucketAccumulator acc;
            for (const std::uint8_t* p = run; p < run_end; p += fs) acc.add(readers_[i].value(p), p[0]);
            out[i] = acc.finish(0, 0, 0);
        }
    }

private:
    struct Group {
        sample_stream::SampleType type{};
        std::vector<std::size_t> members;  // positions in readers_
        std::optional<SampleWindow<std::int16_t>> i16;
        std::optional<SampleWindow<std::uint16_t>> u16;
        std::optional<SampleWindow<std::int32_t>> i32;
    };

    // Per-lane extremes of one group's vector pass, widened to 64 bits.
    struct Extremes {
        bool done = false;
        std::array<std::int64_t, 8> lo{}, hi{};
    };

    template <class Int>
    static bool window_pass(const std::optional<SampleWindow<Int>>& window, const std::uint8_t* run,
                            const std::uint8_t* run_end, std::uint64_t fs, const std::uint8_t* limit, Extremes& out,
                            std::uint8_t& services) {
        typename SampleWindow<Int>::Lanes lo{}, hi{};
        if (!window || !window->extremes(run, run_end, fs, limit, lo, hi, services)) return false;
        for (std::size_t l = 0; l < SampleWindow<Int>::kLanes; ++l) {
            out.lo[l] = lo[l];
            out.hi[l] = hi[l];
        }
        out.done = true;
        return true;
    }

    bool vector_pass(const Group& g, const std::uint8_t* run, const std::uint8_t* run_end, Extremes& out,
                     std::uint8_t& services) const {
        const std::uint64_t fs = rec_.frame_size;
        const std::uint8_t* limit = rec_.frame_bytes.data() + rec_.frame_bytes.size();
        switch (g.type) {
            case sample_stream::SampleType::I16: return window_pass(g.i16, run, run_end, fs, limit, out, services);
            case sample_stream::SampleType::U16: return window_pass(g.u16, run, run_end, fs, limit, out, services);
            default: return window_pass(g.i32, run, run_end, fs, limit, out, services);
        }
    }

    template <class Int> static std::size_t lane_of(const std::optional<SampleWindow<Int>>& w, std::size_t m) {
        return w->lane[m];
    }

    std::int64_t load(sample_stream::SampleType type, const std::uint8_t* p) const {
        switch (type) {
            case sample_stream::SampleType::I16: return load_integer<std::int16_t>(p);
            case sample_stream::SampleType::U16: return load_integer<std::uint16_t>(p);
            default: return load_integer<std::int32_t>(p);
        }
    }

    void clean_group(const Group& g, const Extremes& pass, const std::uint8_t* run, const std::uint8_t* run_end,
                     const std::vector<std::string>& flags, std::vector<sample_stream::DisplayBucket>& out) const {
        const std::uint64_t fs = rec_.frame_size;
        const std::uint64_t count = static_cast<std::uint64_t>(run_end - run) / fs;
        for (std::size_t m = 0; m < g.members.size(); ++m) {
            const std::size_t i = g.members[m];
            const std::size_t lane = g.type == sample_stream::SampleType::I16   ? lane_of(g.i16, m)
                                     : g.type == sample_stream::SampleType::U16 ? lane_of(g.u16, m)
                                                                                : lane_of(g.i32, m);
            const IntegerStats s{pass.lo[lane], pass.hi[lane], load(g.type, run + readers_[i].offset),
                                 load(g.type, run_end - fs + readers_[i].offset), count};
            out[i] = integer_bucket(s, readers_[i], flags);
        }
    }

    void exact_group(const Group& g, const std::uint8_t* run, const std::uint8_t* run_end,
                     const std::vector<std::string>& flags, std::vector<sample_stream::DisplayBucket>& out) const {
        const std::uint64_t fs = rec_.frame_size;
        for (const std::size_t i : g.members) {
            const std::uint64_t offset = readers_[i].offset;
            const IntegerStats s = g.type == sample_stream::SampleType::I16
                                       ? fold_integer_frames<std::int16_t>(run, run_end, fs, offset)
                                   : g.type == sample_stream::SampleType::U16
                                       ? fold_integer_frames<std::uint16_t>(run, run_end, fs, offset)
                                       : fold_integer_frames<std::int32_t>(run, run_end, fs, offset);
            out[i] = integer_bucket(s, readers_[i], flags);
        }
    }

    const SampleStreamRecording& rec_;
    std::vector<std::size_t> channels_;
    std::vector<sample_stream::ChannelValueReader> readers_;
    std::vector<Group> groups_;
};

// Tile t of the given channels (by descriptor position), each grid bucket
// folded from its own run of frames.
std::expected<std::vector<BucketTile>, RawProjectionError> compute_tiles(const SampleStreamRecording& rec,
                                                                         const RunFolder& folder,
                                                                         std::size_t channel_count,
                                                                         std::uint64_t width, std::uint64_t t) {
    if (width >= (std::uint64_t{1} << 57)) return overflow();
    std::uint64_t b0 = 0, t0 = 0, span = 0, t1 = 0;
    if (__builtin_mul_overflow(t, kTileBucketCount, &b0) || __builtin_mul_overflow(b0, width, &t0) ||
        __builtin_mul_overflow(width, kTileBucketCount, &span) || __builtin_add_overflow(t0, span, &t1))
        return overflow();
    const std::uint64_t frames = rec.frame_count();
    auto begin = first_frame_at_or_after(rec, 0, frames, t0);
    if (!begin) return fail(std::move(begin.error()));
    auto end = first_frame_at_or_after(rec, *begin, frames, t1);
    if (!end) return fail(std::move(end.error()));

    std::vector<BucketTile> tiles(channel_count);
    for (auto& tile : tiles) {
        tile.buckets.assign(kTileBucketCount, empty_bucket());
        tile.frame_ranges.assign(kTileBucketCount, {*begin, *begin});
    }
    // The frames of one grid bucket are a contiguous run, found from the
    // rate, so no frame time is computed per frame.
    std::vector<sample_stream::DisplayBucket> folded;
    std::uint64_t frame = *begin;
    for (std::uint64_t pos = 0; pos < kTileBucketCount && frame < *end; ++pos) {
        auto run_end = first_frame_at_or_after(rec, frame, *end, t0 + (pos + 1) * width);
        if (!run_end) return fail(std::move(run_end.error()));
        for (auto& tile : tiles) tile.frame_ranges[pos] = {frame, *run_end};
        if (*run_end > frame) {
            folder.fold(frame, *run_end, folded);
            const std::uint64_t index = b0 + pos;
            for (std::size_t i = 0; i < channel_count; ++i) {
                folded[i].bucket_index = index;
                folded[i].t_start_us = index * width;
                folded[i].t_end_us = index * width + width;
                tiles[i].buckets[pos] = std::move(folded[i]);
            }
        }
        frame = *run_end;
    }
    return tiles;
}

}  // namespace

sample_stream::Result<ViewBucketPlan> plan_view_buckets(const ProtocolPlorimethViewViewport& viewport) {
    const std::uint64_t s = viewport.visible_start_us, e = viewport.visible_end_us;
    if (e <= s) return std::unexpected(Error(Error::InvalidViewProjection{"visible_start_us must be before visible_end_us"}));
    ViewBucketPlan plan;
    if (viewport.plot_pixel_width == 0 || viewport.plot_pixel_height == 0) {
        plan.uncapped = kMaxPlotBucketCount;
    } else {
        const double r = viewport.device_pixel_ratio.value_or(1.0);
        if (!std::isfinite(r) || !(r > 0))
            return std::unexpected(Error(Error::InvalidViewProjection{"device_pixel_ratio must be positive when provided"}));
        const double u = std::ceil(r * static_cast<double>(viewport.plot_pixel_width));
        plan.uncapped = u >= 18446744073709551615.0 ? UINT64_MAX : static_cast<std::uint64_t>(u);
    }
    plan.count = static_cast<std::uint32_t>(std::clamp<std::uint64_t>(plan.uncapped, 1, kMaxPlotBucketCount));
    const std::uint64_t d = e - s;
    std::uint64_t sum = 0;
    if (__builtin_add_overflow(d, plan.count - 1, &sum)) return std::unexpected(Error(Error::OffsetOverflow{}));
    plan.width_us = sum / plan.count;
    return plan;
}

std::expected<observation_replay_cache::CachedViewProjection, RawProjectionError> project_plorimeth_view_buckets(
    observation_replay_cache::ObservationReplayCache& cache, const observation_replay_cache::ReplayCacheKey& key,
    const ProtocolPlorimethViewViewport& viewport, const SampleDataLoader& load) {
    auto plan = plan_view_buckets(viewport);
    if (!plan) return fail(std::move(plan.error()));
    const std::uint64_t s = viewport.visible_start_us, e = viewport.visible_end_us, d = e - s;
    const std::uint64_t w = plan->width_us;
    const std::uint32_t n = plan->count;

    const std::string projection_key = projection_key_text(key, viewport, *plan);
    {
        std::lock_guard lock(cache.mutex);
        if (const auto* found = cache.view_projections.find(projection_key)) {
            ++cache.view_projections.counters.hits;
            return *found;
        }
        ++cache.view_projections.counters.misses;
    }

    auto data = observation_replay_cache::get_or_load_replay_sample_data(cache, key, load);
    if (!data) return std::unexpected(RawProjectionError(std::move(data.error())));
    const SampleStreamRecording& rec = **data;
    const auto& descriptor_channels = rec.descriptor.channels;

    std::vector<std::size_t> plotted;  // descriptor positions
    auto plot = [&](std::size_t c) {
        if (descriptor_channels[c].sample_waveform) plotted.push_back(c);
    };
    if (viewport.selected_channel_ids.empty()) {
        for (std::size_t c = 0; c < descriptor_channels.size(); ++c) plot(c);
    } else {
        for (const auto& id : viewport.selected_channel_ids) {
            auto it = std::find_if(descriptor_channels.begin(), descriptor_channels.end(),
                                   [&](const auto& ch) { return ch.id == id.text(); });
            if (it == descriptor_channels.end()) return fail(Error(Error::UnknownViewChannel{id}));
            plot(static_cast<std::size_t>(it - descriptor_channels.begin()));
        }
    }

    std::uint64_t e_round = 0;
    if (__builtin_add_overflow(e, w - 1, &e_round)) return overflow();
    const std::uint64_t first_bucket = s / w, last_bucket = e_round / w;
    const std::uint64_t first_tile = first_bucket / kTileBucketCount;
    const std::uint64_t last_tile = (std::max<std::uint64_t>(last_bucket, 1) - 1) / kTileBucketCount;

    ProtocolPlorimethViewProjection projection;
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = s;
    projection.visible_end_us = e;
    // The drawable width saturates rather than wrapping at 32 bits.
    projection.drawable_device_pixel_width = static_cast<std::uint32_t>(std::min<std::uint64_t>(plan->uncapped, UINT32_MAX));
    projection.bucket_count = n;
    // E > S >= 0, so L >= 1.
    projection.tile_grid = ProtocolPlorimethTileGrid{0,           w,         static_cast<std::uint32_t>(kTileBucketCount),
                                                     first_bucket, last_bucket, first_tile, last_tile + 1};
    projection.sample_timing = sample_stream::project_sample_timing(rec.descriptor);
    if (plan->uncapped > kMaxPlotBucketCount) projection.display_pressure.push_back("projection_bucket_count_capped");

    // Tiles: per tile index, when a plotted channel's tile is not cached,
    // the tiles of all plotted channels are computed in one pass over its
    // frames.
    const RunFolder folder(rec, plotted);
    const std::uint64_t tile_count = last_tile - first_tile + 1;
    std::vector<std::vector<SharedBucketTile>> tiles(plotted.size(), std::vector<SharedBucketTile>(tile_count));
    for (std::uint64_t t = first_tile; t <= last_tile; ++t) {
        bool missing = false;
        {
            std::lock_guard lock(cache.mutex);
            for (std::size_t p = 0; p < plotted.size(); ++p) {
                const auto text = tile_key_text(key, descriptor_channels[plotted[p]].id, w, t);
                if (const auto* found = cache.bucket_tiles.find(text)) {
                    ++cache.bucket_tiles.counters.hits;
                    tiles[p][t - first_tile] = *found;
                } else {
                    missing = true;
                }
            }
        }
        if (!missing) continue;
        auto computed = compute_tiles(rec, folder, plotted.size(), w, t);
        if (!computed) return std::unexpected(std::move(computed.error()));
        std::lock_guard lock(cache.mutex);
        for (std::size_t p = 0; p < plotted.size(); ++p) {
            if (tiles[p][t - first_tile]) continue;
            const auto text = tile_key_text(key, descriptor_channels[plotted[p]].id, w, t);
            if (const auto* found = cache.bucket_tiles.find(text)) {
                // The same channel listed twice, or another request meanwhile.
                ++cache.bucket_tiles.counters.hits;
                tiles[p][t - first_tile] = *found;
            } else {
                ++cache.bucket_tiles.counters.misses;
                auto shared = std::make_shared<const BucketTile>(std::move((*computed)[p]));
                cache.bucket_tiles.insert(text, shared);
                tiles[p][t - first_tile] = std::move(shared);
            }
        }
    }

    for (const std::size_t c : plotted) {
        projection.channels.push_back(copy_channel_header<ProtocolPlorimethViewChannelProjection>(descriptor_channels[c]));
        projection.channels.back().buckets.reserve(n);
    }
    std::vector<sample_stream::DisplayBucket> merged(plotted.size());
    std::vector<sample_stream::DisplayBucket> part;
    for (std::uint32_t k = 0; k < n && !plotted.empty(); ++k) {
        const std::uint64_t start = s + mul_div(k, d, n);
        const std::uint64_t end = s + mul_div(std::uint64_t{k} + 1, d, n);
        std::uint64_t end_round = 0;
        if (__builtin_add_overflow(end, w - 1, &end_round)) return overflow();
        // Most often the view bucket is exactly one grid bucket: copied
        // from its tile without merging.
        if (const std::uint64_t g = start / w; end_round / w == g + 1 && g * w >= start && g * w + w <= end) {
            const std::uint64_t tile_index = g / kTileBucketCount;
            if (tile_index >= first_tile && tile_index <= last_tile) {
                const std::uint64_t pos = g % kTileBucketCount;
                for (std::size_t p = 0; p < plotted.size(); ++p)
                    projection.channels[p].buckets.push_back(
                        view_bucket_from_grid(tiles[p][tile_index - first_tile]->buckets[pos], k, start, end));
                continue;
            }
        }
        for (auto& m : merged) reset_bucket(m);
        for (std::uint64_t g = start / w; g < end_round / w; ++g) {
            const std::uint64_t tile_index = g / kTileBucketCount;
            if (tile_index < first_tile || tile_index > last_tile) continue;
            const std::uint64_t pos = g % kTileBucketCount;
            const std::uint64_t g_start = g * w, g_end = g_start + w;
            if (g_start >= start && g_end <= end) {
                for (std::size_t p = 0; p < plotted.size(); ++p)
                    merge_display_bucket(merged[p], tiles[p][tile_index - first_tile]->buckets[pos]);
                continue;
            }
            // The view bucket cuts this grid bucket: its own frames are folded again.
            const auto [lo, hi] = tiles[0][tile_index - first_tile]->frame_ranges[pos];
            auto from = first_frame_at_or_after(rec, lo, hi, start);
            if (!from) return fail(std::move(from.error()));
            auto to = first_frame_at_or_after(rec, *from, hi, end);
            if (!to) return fail(std::move(to.error()));
            if (*from == *to) continue;
            folder.fold(*from, *to, part);
            for (std::size_t p = 0; p < plotted.size(); ++p) merge_display_bucket(merged[p], part[p]);
        }
        for (std::size_t p = 0; p < plotted.size(); ++p) {
            merged[p].bucket_index = k;
            merged[p].t_start_us = start;
            merged[p].t_end_us = end;
            projection.channels[p].buckets.push_back(view_bucket_of(std::move(merged[p])));
        }
    }

    observation_replay_cache::CachedViewProjection result{std::move(projection), sample_stream::sample_stream_duration_us(rec)};
    std::lock_guard lock(cache.mutex);
    cache.view_projections.insert(projection_key, result);
    return result;
}

}  // namespace observation_replay
