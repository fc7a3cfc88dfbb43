#include "runtime/protocol_dispatch/observation_replay/raw_bucket_projection.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>

#include "observation-core/sample_stream/display_bucket.h"
#include "observation-core/sample_stream/frame_pass_parts.h"
#include "observation-core/sample_stream/frame_read_ahead.h"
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

std::unexpected<RawProjectionError> fail(SampleStreamError error) {
    return std::unexpected(RawProjectionError(std::move(error)));
}
std::unexpected<RawProjectionError> overflow() { return fail(SampleStreamError(SampleStreamError::OffsetOverflow{})); }

std::string projection_key_text(const observation_replay_cache::ReplayCacheKey& key,
                                const ProtocolPlorimethViewViewport& v, const ViewBucketPlan& plan) {
    KeyBuilder b;
    b.key(key);
    b.number(v.device_pixel_ratio ? 1 : 0)
        .number(v.device_pixel_ratio ? std::bit_cast<std::uint64_t>(*v.device_pixel_ratio) : 0);
    b.number(v.display_scale.autoscale ? 1 : 0);
    b.number(v.display_scale.y_min ? 1 : 0)
        .number(v.display_scale.y_min ? std::bit_cast<std::uint64_t>(*v.display_scale.y_min) : 0);
    b.number(v.display_scale.y_max ? 1 : 0)
        .number(v.display_scale.y_max ? std::bit_cast<std::uint64_t>(*v.display_scale.y_max) : 0);
    b.number(v.selected_channel_ids.size());
    for (const auto& id : v.selected_channel_ids) b.text(id.text());
    b.number(v.session_id ? 1 : 0).text(v.session_id ? v.session_id->text() : std::string());
    b.number(v.visible_start_us).number(v.visible_end_us).number(v.plot_pixel_width).number(v.plot_pixel_height);
    b.number(static_cast<std::uint64_t>(v.quality));
    b.number(plan.width_us).number(static_cast<std::uint32_t>(std::min<std::uint64_t>(plan.uncapped, UINT32_MAX)));
    b.number(plan.count);
    return b.finish();
}

// A tile's key is the stream's key, the channel and the bucket width, built
// once per view, and then the tile index.
std::string tile_key_prefix(const observation_replay_cache::ReplayCacheKey& key, std::string_view channel,
                            std::uint64_t width) {
    return KeyBuilder{}.key(key).text(channel).number(width).finish();
}
std::string tile_key_text(const std::string& prefix, std::uint64_t tile) {
    std::string text;
    text.reserve(prefix.size() + 8);
    text.append(prefix);
    return KeyBuilder(std::move(text)).number(tile).finish();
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

using Coverage = ProtocolPlorimethBucketCoverage;
using observation_replay_cache::PackedFlagOrder;
using sample_stream::QualityFlagOrder;

using observation_replay_cache::FlatBucket;

// Appends the view bucket of a flat bucket to the answer, every member given
// at once (a bucket made empty and then filled costs a second pass over the
// answer's memory).  Inlined where the view buckets are made: it runs once
// per channel and view bucket, and a call costs a fifth of it.
[[gnu::always_inline]] inline void append_view_bucket(std::vector<ProtocolPlorimethViewBucket>& out,
                                                      const FlatBucket& b, std::uint32_t k, std::uint64_t start,
                                                      std::uint64_t end) {
    std::vector<std::string> flags;
    if (b.quality_flags.count() != 0) {
        flags.reserve(b.quality_flags.count());
        for (std::uint32_t i = 0; i < b.quality_flags.count(); ++i)
            flags.emplace_back(sample_stream::kQualityFlagNames[b.quality_flags.at(i)]);
    }
    using Value = std::optional<double>;
    using Annotations = std::vector<ProtocolPlorimethViewBucketAnnotation>;
    if (b.sample_count != 0)
        out.emplace_back(k, start, end, Value(b.y_min), Value(b.y_max), Value(b.y_first), Value(b.y_last),
                         b.sample_count, std::optional(Coverage::representative), std::move(flags), Annotations{});
    else
        out.emplace_back(k, start, end, Value(), Value(), Value(), Value(), std::uint32_t{0},
                         std::optional(b.coverage == Coverage::missing ? Coverage::missing : Coverage::sparse),
                         std::move(flags), Annotations{});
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

// The service bytes of a run as a vector pass saw them: their OR, and
// whether every one of them is that byte; or not read at all (`known`
// false) when the pass found that they differ without reading them.
struct RunServices {
    std::uint8_t any = 0;
    bool known = false;
    bool uniform = false;
};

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
                  Lanes& lo, Lanes& hi, RunServices& services) const {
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
        services = {any, true, false};
        return true;
    }
};

// The bucket of one integer channel as the stream core's grid fold makes it
// (see sample_stream::scaled_bucket): the stored values are 16 or 32 bits
// wide, so they are exact as doubles, and the scaling is monotonic, so the
// scaled extremes are the extremes scaled (swapped for a negative factor).
void integer_bucket(const IntegerStats& s, const sample_stream::ChannelValueReader& reader, PackedFlagOrder flags,
                    FlatBucket& b) {
    b.quality_flags = flags;
    b.sample_count = s.count > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(s.count);
    if (s.count == 0) {
        b.coverage = Coverage::missing;
        b.y_min = b.y_max = b.y_first = b.y_last = 0;
        return;
    }
    b.coverage = Coverage::representative;
    // Two values a vector: the same correctly rounded products and
    // quotients as one at a time, at half the divisions.
    typedef double Pair __attribute__((vector_size(16)));
    Pair extremes = {static_cast<double>(reader.decreasing ? s.max : s.min),
                     static_cast<double>(reader.decreasing ? s.min : s.max)};
    Pair ends = {static_cast<double>(s.first), static_cast<double>(s.last)};
    if (reader.scaled) {
        extremes = (reader.num * extremes) / reader.den;
        ends = (reader.num * ends) / reader.den;
    }
    b.y_min = extremes[0];
    b.y_max = extremes[1];
    b.y_first = ends[0];
    b.y_last = ends[1];
}

// Integer channels of one sample type in frames of at most 16 bytes whose
// samples all lie at whole-sample distances from the frame start: a run is
// read as blocks of lcm(frame size, 16) bytes, each 16-byte load of a block
// keeping its own lane-wise extremes (a lane always holds the same channel
// of the same frame of the block), so a frame costs a fraction of a load
// instead of one.  Lanes holding service bytes or other channels are kept
// too and ignored at the end.  Used only for runs without excluded frames.
template <class Int> struct SampleBlock {
    static constexpr std::size_t kLanes = 16 / sizeof(Int);
    static constexpr std::size_t kMaxLoads = 8;
    typedef Int Lanes __attribute__((vector_size(16)));
    typedef std::uint8_t Bytes __attribute__((vector_size(16)));
    std::size_t loads = 0;                                                // 16-byte loads per block
    std::vector<std::uint64_t> offsets;                                   // per channel
    std::array<std::array<std::uint8_t, 16>, kMaxLoads> service_lanes{};  // 0xFF where a frame's service byte is

    static std::optional<SampleBlock> of(const std::vector<std::uint64_t>& offsets, std::uint64_t frame_size) {
        if (offsets.empty() || offsets.size() > 8 || frame_size == 0 || frame_size > 16 ||
            frame_size % sizeof(Int) != 0)
            return std::nullopt;
        SampleBlock b;
        const std::uint64_t bytes = std::lcm(frame_size, std::uint64_t{16});
        b.loads = bytes / 16;
        if (b.loads > kMaxLoads) return std::nullopt;
        for (const auto o : offsets) {
            if (o % sizeof(Int) != 0) return std::nullopt;
            b.offsets.push_back(o);
        }
        for (std::uint64_t f = 0; f < bytes / frame_size; ++f)
            b.service_lanes[f * frame_size / 16][f * frame_size % 16] = 0xFF;
        return b;
    }

    // Minimum and maximum per channel over frames [p, end), and the OR of
    // their service bytes, in one pass.
    void extremes(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size, const std::uint8_t* limit,
                  std::int64_t* lo, std::int64_t* hi, RunServices& services) const {
        switch (loads) {
            case 1: return scan<1>(p, end, frame_size, limit, lo, hi, services);
            case 2: return scan<2>(p, end, frame_size, limit, lo, hi, services);
            case 3: return scan<3>(p, end, frame_size, limit, lo, hi, services);
            case 4: return scan<4>(p, end, frame_size, limit, lo, hi, services);
            case 5: return scan<5>(p, end, frame_size, limit, lo, hi, services);
            case 6: return scan<6>(p, end, frame_size, limit, lo, hi, services);
            case 7: return scan<7>(p, end, frame_size, limit, lo, hi, services);
            default: return scan<8>(p, end, frame_size, limit, lo, hi, services);
        }
    }

    template <std::size_t M>
    void scan(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size, const std::uint8_t* limit,
              std::int64_t* lo, std::int64_t* hi, RunServices& services) const {
        Lanes block_lo[M + 1], block_hi[M + 1];  // one spare for the reduction below
        Bytes mask[M];
        for (std::size_t i = 0; i <= M; ++i) {
            for (std::size_t l = 0; l < kLanes; ++l) {
                block_lo[i][l] = std::numeric_limits<Int>::max();
                block_hi[i][l] = std::numeric_limits<Int>::min();
            }
            if (i < M) std::memcpy(&mask[i], service_lanes[i].data(), 16);
        }
        // The service bytes' OR.  Each 16-bit lane at a frame start holds a
        // service byte and its complement (checked when the frames were
        // loaded), so when that lane's minimum equals its maximum every frame
        // has the same service byte, which is then the OR, and the loop
        // needs nothing more for it; otherwise they are left to the caller,
        // which reads them once for their order anyway.  Wider lanes also hold sample bytes, so
        // every byte of a load is ORed into that load's own word and only
        // the service bytes are taken from it afterwards.
        constexpr bool kServiceFromExtremes = sizeof(Int) == 2;
        Bytes ored[M];
        for (std::size_t i = 0; i < M; ++i) ored[i] = Bytes{};
        for (; static_cast<std::size_t>(end - p) >= 16 * M; p += 16 * M) {
#pragma GCC unroll 8
            for (std::size_t i = 0; i < M; ++i) {
                Lanes v;
                std::memcpy(&v, p + 16 * i, 16);
                block_lo[i] = v < block_lo[i] ? v : block_lo[i];
                block_hi[i] = v > block_hi[i] ? v : block_hi[i];
                if constexpr (!kServiceFromExtremes) ored[i] |= reinterpret_cast<Bytes>(v);
            }
        }
        std::uint8_t any = 0;
        if constexpr (!kServiceFromExtremes) {
            Bytes seen{};
            for (std::size_t i = 0; i < M; ++i) seen |= ored[i] & mask[i];
            for (std::size_t l = 0; l < 16; ++l) any |= seen[l];
        }
        // A block is `frames` frames of `stride` lanes each, so the lanes of
        // one frame offset are `stride` apart: the loads at every frame start
        // of the block, folded together, leave lane r holding the extremes of
        // frame offset r over all frames of the block (the spare load keeps
        // the last of them inside the array).
        const std::size_t stride = frame_size / sizeof(Int), frames = M * kLanes / stride;
        const Int* all_lo = reinterpret_cast<const Int*>(block_lo);
        const Int* all_hi = reinterpret_cast<const Int*>(block_hi);
        Lanes run_lo = block_lo[0], run_hi = block_hi[0];
        for (std::size_t f = 1; f < frames; ++f) {
            Lanes a, b;
            std::memcpy(&a, all_lo + f * stride, 16);
            std::memcpy(&b, all_hi + f * stride, 16);
            run_lo = a < run_lo ? a : run_lo;
            run_hi = b > run_hi ? b : run_hi;
        }
        // The frames after the last whole block have the same lanes, one
        // load a frame while a whole load fits before the end of the
        // frames; the very last ones one sample at a time.
        for (; p < end && limit - p >= 16; p += frame_size) {
            Lanes v;
            std::memcpy(&v, p, 16);
            if constexpr (!kServiceFromExtremes) any |= p[0];
            run_lo = v < run_lo ? v : run_lo;
            run_hi = v > run_hi ? v : run_hi;
        }
        for (std::size_t m = 0; m < offsets.size(); ++m) {
            lo[m] = run_lo[offsets[m] / sizeof(Int)];
            hi[m] = run_hi[offsets[m] / sizeof(Int)];
        }
        const bool one_by_one = p < end;
        for (; p < end; p += frame_size) {
            if constexpr (!kServiceFromExtremes) any |= p[0];
            for (std::size_t m = 0; m < offsets.size(); ++m) {
                const std::int64_t v = load_integer<Int>(p + offsets[m]);
                lo[m] = std::min(lo[m], v);
                hi[m] = std::max(hi[m], v);
            }
        }
        if constexpr (kServiceFromExtremes) {
            if (!one_by_one && run_lo[0] == run_hi[0])
                services = {static_cast<std::uint8_t>(static_cast<std::uint16_t>(run_lo[0]) & 0xFF), true, true};
            else
                services = {};
        } else {
            services = {any, true, false};
        }
    }
};

// Folds runs of frames of a fixed set of channels into display buckets, one
// pass per run for all integer channels of a type.
class RunFolder {
public:
    RunFolder(const SampleStreamRecording& rec, const std::vector<std::size_t>& channels)
        : rec_(rec), channels_(channels) {
        for (const std::size_t c : channels) {
            const auto& r = readers_.emplace_back(sample_stream::ChannelValueReader::of(rec, c));
            any_float_ = any_float_ || r.type == sample_stream::SampleType::F32;
        }
        for (auto type :
             {sample_stream::SampleType::I16, sample_stream::SampleType::U16, sample_stream::SampleType::I32}) {
            Group g;
            g.type = type;
            std::vector<std::uint64_t> offsets;
            for (std::size_t i = 0; i < readers_.size(); ++i)
                if (readers_[i].type == type) {
                    g.members.push_back(i);
                    offsets.push_back(readers_[i].offset);
                }
            if (g.members.empty()) continue;
            if (type == sample_stream::SampleType::I16) g.i16 = Passes<std::int16_t>::of(offsets, rec.frame_size);
            if (type == sample_stream::SampleType::U16) g.u16 = Passes<std::uint16_t>::of(offsets, rec.frame_size);
            if (type == sample_stream::SampleType::I32) g.i32 = Passes<std::int32_t>::of(offsets, rec.frame_size);
            groups_.push_back(std::move(g));
        }
    }

    // One bucket per channel (in the order given) over frames [begin, end).
    void fold(std::uint64_t begin, std::uint64_t end, std::vector<FlatBucket>& out) const {
        // Every entry is overwritten unless the run is empty.
        if (out.size() != channels_.size()) out.resize(channels_.size());
        if (begin >= end) {
            for (auto& b : out) b = FlatBucket{};
            return;
        }
        fold_into(begin, end, [&](std::size_t i) -> FlatBucket& { return out[i]; });
    }

    // The same over a run that holds frames, each channel's bucket written
    // where `at(i)` says (a tile's bucket, so it is not copied there after).
    template <class At> void fold_into(std::uint64_t begin, std::uint64_t end, At at) const {
        const std::uint64_t fs = rec_.frame_size;
        const std::uint8_t* run = rec_.frame_bytes.data() + begin * fs;
        const std::uint8_t* run_end = rec_.frame_bytes.data() + end * fs;
        // The first group's vector pass also reads the service bytes, so a
        // run is brought into the cache once; its result is used only when
        // no frame of the run is excluded.
        Extremes passes[3];  // one group per integer sample type
        RunServices services;
        bool passed = false;
        for (std::size_t g = 0; g < groups_.size() && !passed; ++g)
            passed = vector_pass(groups_[g], run, run_end, passes[g], services);
        // The flags' order, and the OR where the pass did not read it, in at
        // most one walk over the service bytes.
        QualityFlagOrder order;
        if (services.known && services.uniform) {
            order.add_service(services.any);
        } else if (!services.known) {
            for (const std::uint8_t* p = run; p < run_end; p += fs) {
                services.any |= p[0];
                order.add_service(p[0]);
            }
        } else if (services.any & 0x3F) {
            for (const std::uint8_t* p = run; p < run_end; p += fs) order.add_service(p[0]);
        }
        const PackedFlagOrder flags = PackedFlagOrder::of(order);
        const bool clean = (services.any & sample_stream::kServiceExcludedMask) == 0;
        const std::uint64_t count = end - begin;
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            RunServices ignored;
            if (clean && !passes[g].done) vector_pass(groups_[g], run, run_end, passes[g], ignored);
            for (std::size_t m = 0; m < groups_[g].members.size(); ++m) {
                const std::size_t i = groups_[g].members[m];
                const std::uint64_t offset = readers_[i].offset;
                const IntegerStats s =
                    clean && passes[g].done
                        ? IntegerStats{passes[g].lo[m], passes[g].hi[m], load(groups_[g].type, run + offset),
                                       load(groups_[g].type, run_end - fs + offset), count}
                        : exact_stats(groups_[g].type, run, run_end, offset);
                integer_bucket(s, readers_[i], flags, at(i));
            }
        }
        for (std::size_t i = 0; any_float_ && i < readers_.size(); ++i) {
            if (readers_[i].type != sample_stream::SampleType::F32) continue;
            // Floats may be non-finite, which adds a flag where it is first
            // met: folded sample by sample.
            sample_stream::DisplayBucketAccumulator acc;
            for (const std::uint8_t* p = run; p < run_end; p += fs) acc.add(readers_[i].value(p), p[0]);
            at(i) = observation_replay_cache::flat_bucket_of(acc);
        }
    }

private:
    // The vector passes one group can take: blocks where the frame layout
    // allows, else a window, else none (the exact fold).
    template <class Int> struct Passes {
        std::optional<SampleBlock<Int>> block;
        std::optional<SampleWindow<Int>> window;
        static Passes of(const std::vector<std::uint64_t>& offsets, std::uint64_t frame_size) {
            Passes p;
            p.block = SampleBlock<Int>::of(offsets, frame_size);
            if (!p.block) p.window = SampleWindow<Int>::of(offsets);
            return p;
        }
    };

    struct Group {
        sample_stream::SampleType type{};
        std::vector<std::size_t> members;  // positions in readers_
        Passes<std::int16_t> i16;
        Passes<std::uint16_t> u16;
        Passes<std::int32_t> i32;
    };

    // Per-member extremes of one group's vector pass, widened to 64 bits.
    struct Extremes {
        bool done = false;
        std::int64_t lo[8], hi[8];
    };

    template <class Int>
    static bool group_pass(const Passes<Int>& passes, const std::uint8_t* run, const std::uint8_t* run_end,
                           std::uint64_t fs, const std::uint8_t* limit, Extremes& out, RunServices& services) {
        if (passes.block) {
            passes.block->extremes(run, run_end, fs, limit, out.lo, out.hi, services);
            out.done = true;
            return true;
        }
        typename SampleWindow<Int>::Lanes lo{}, hi{};
        if (!passes.window || !passes.window->extremes(run, run_end, fs, limit, lo, hi, services)) return false;
        for (std::size_t m = 0; m < passes.window->lane.size(); ++m) {
            out.lo[m] = lo[passes.window->lane[m]];
            out.hi[m] = hi[passes.window->lane[m]];
        }
        out.done = true;
        return true;
    }

    bool vector_pass(const Group& g, const std::uint8_t* run, const std::uint8_t* run_end, Extremes& out,
                     RunServices& services) const {
        const std::uint64_t fs = rec_.frame_size;
        const std::uint8_t* limit = rec_.frame_bytes.data() + rec_.frame_bytes.size();
        switch (g.type) {
            case sample_stream::SampleType::I16: return group_pass(g.i16, run, run_end, fs, limit, out, services);
            case sample_stream::SampleType::U16: return group_pass(g.u16, run, run_end, fs, limit, out, services);
            default: return group_pass(g.i32, run, run_end, fs, limit, out, services);
        }
    }

    static std::int64_t load(sample_stream::SampleType type, const std::uint8_t* p) {
        switch (type) {
            case sample_stream::SampleType::I16: return load_integer<std::int16_t>(p);
            case sample_stream::SampleType::U16: return load_integer<std::uint16_t>(p);
            default: return load_integer<std::int32_t>(p);
        }
    }

    IntegerStats exact_stats(sample_stream::SampleType type, const std::uint8_t* run, const std::uint8_t* run_end,
                             std::uint64_t offset) const {
        const std::uint64_t fs = rec_.frame_size;
        switch (type) {
            case sample_stream::SampleType::I16: return fold_integer_frames<std::int16_t>(run, run_end, fs, offset);
            case sample_stream::SampleType::U16: return fold_integer_frames<std::uint16_t>(run, run_end, fs, offset);
            default: return fold_integer_frames<std::int32_t>(run, run_end, fs, offset);
        }
    }

    const SampleStreamRecording& rec_;
    std::vector<std::size_t> channels_;
    std::vector<sample_stream::ChannelValueReader> readers_;
    bool any_float_ = false;
    std::vector<Group> groups_;
};

// The first frames at or after the grid bucket ends t0 + w, t0 + 2w, ... of
// one tile, one after another: ceil(t x numerator / period) is walked by
// adding the quotient and remainder of one step, which gives exactly the
// rate's first index at or after each end without a 128-bit division per
// grid bucket.  Falls back to the search for every end when the walk does
// not apply (no frames or a time past 64 bits).
class GridBoundaryWalk {
public:
    GridBoundaryWalk(const SampleStreamRecording& rec, std::uint64_t end_frame, std::uint64_t t0, std::uint64_t width)
        : rec_(rec), hi_(end_frame), t_(t0), width_(width) {
        const auto rate = sample_stream::rate_of(rec.descriptor);
        if (end_frame == 0 || rate.denominator == 0) return;
        const auto last = sample_stream::sample_index_to_timestamp_us(rec, end_frame - 1);
        if (!last) return;
        last_ = *last;
        period_ = u128{rate.denominator} * 1000000;
        const u128 top = u128{t0} * rate.numerator, step = u128{width} * rate.numerator;
        q_ = top / period_;
        r_ = top % period_;
        dq_ = step / period_;
        dr_ = step % period_;
        walking_ = true;
    }

    // The first frame in [lo, end_frame) at or after the next grid bucket end.
    sample_stream::Result<std::uint64_t> next(std::uint64_t lo) {
        t_ += width_;
        if (!walking_) return first_frame_at_or_after(rec_, lo, hi_, t_);
        q_ += dq_;
        r_ += dr_;
        if (r_ >= period_) {
            r_ -= period_;
            ++q_;
        }
        if (lo >= hi_) return lo;
        if (last_ < t_) return hi_;
        const u128 index = q_ + (r_ != 0 ? 1 : 0);
        if (index > UINT64_MAX) return first_frame_at_or_after(rec_, lo, hi_, t_);
        const auto i = static_cast<std::uint64_t>(index);
        const std::uint64_t position = i <= rec_.first_sample_index ? 0 : i - rec_.first_sample_index;
        return std::clamp(position, lo, hi_);
    }

private:
    using u128 = unsigned __int128;
    const SampleStreamRecording& rec_;
    std::uint64_t hi_, t_, width_, last_ = 0;
    u128 period_ = 1, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
    bool walking_ = false;
};

// The bounds of view buckets 0, 1, ... in turn: bucket k spans
// [s + floor(k d / n), s + floor((k + 1) d / n)), walked by adding the
// quotient and remainder of d / n instead of dividing for each bucket.
class ViewBucketBounds {
public:
    ViewBucketBounds(std::uint64_t s, std::uint64_t d, std::uint32_t n) : end_(s), q_(d / n), r_(d % n), n_(n) {}

    // Moves to the next bucket and gives its start; end() is then its end.
    std::uint64_t next() {
        const std::uint64_t start = end_;
        end_ += q_;
        rem_ += r_;
        if (rem_ >= n_) {
            rem_ -= n_;
            ++end_;
        }
        return start;
    }
    std::uint64_t end() const { return end_; }

private:
    std::uint64_t end_, q_, r_, rem_ = 0;
    std::uint32_t n_;
};

// The view buckets of a view none of whose tiles was cached, folded while
// its tiles are: a grid bucket that a view bucket bound cuts is folded in
// its two parts, each part merged into its grid bucket and into its view
// bucket, so no frame is read twice (assembling the view from the tiles
// would fold every cut grid bucket again, and a view's bounds rarely fall
// on the grid, so that is nearly every one).  Tiles are folded in time
// order, so the view buckets are walked forwards.
class ViewFold {
public:
    ViewFold(std::uint64_t s, std::uint64_t d, std::uint32_t n, std::size_t channel_count)
        : s_(s), d_(d), n_(n), walk_(s, d, n), channels_(channel_count), buckets_(std::size_t{n} * channel_count) {
        walk_.next();
    }

    std::uint64_t start() const { return s_; }
    std::uint64_t end() const { return s_ + d_; }

    // The end of the view bucket holding time t (start() <= t < end()),
    // which becomes the bucket the next merge goes to.
    std::uint64_t seek(std::uint64_t t) {
        while (walk_.end() <= t) {
            ++k_;
            walk_.next();
        }
        return walk_.end();
    }

    void merge(const std::vector<FlatBucket>& part) {
        FlatBucket* into = &buckets_[std::size_t{k_} * channels_];
        for (std::size_t p = 0; p < channels_; ++p) merge_flat_bucket(into[p], part[p]);
    }

    // Merges the fold of the same view over later frames (merging is
    // associative and an untouched bucket merges as nothing).
    void merge_later(const ViewFold& later) {
        for (std::size_t i = 0; i < buckets_.size(); ++i) merge_flat_bucket(buckets_[i], later.buckets_[i]);
    }

    // The view buckets of every plotted channel.  Everything it calls is
    // inlined, as in assemble_view_buckets.
    [[gnu::flatten]] void append_to(ProtocolPlorimethViewProjection& projection) const {
        ViewBucketBounds bounds(s_, d_, n_);
        for (std::uint32_t k = 0; k < n_ && channels_ != 0; ++k) {
            const std::uint64_t start = bounds.next();
            for (std::size_t p = 0; p < channels_; ++p)
                append_view_bucket(projection.channels[p].buckets, buckets_[std::size_t{k} * channels_ + p], k, start,
                                   bounds.end());
        }
    }

private:
    std::uint64_t s_, d_;
    std::uint32_t n_;
    ViewBucketBounds walk_;  // at view bucket k_
    std::uint32_t k_ = 0;
    std::size_t channels_;
    std::vector<FlatBucket> buckets_;  // bucket k of channel p at k * channels + p
};

// Tile t of the given channels (by descriptor position), each grid bucket
// folded from its own run of frames straight into the tiles' arrays; with
// `view`, the view's buckets are folded from the same runs.  The frames
// are read forwards within `pass`.
std::expected<std::vector<std::shared_ptr<BucketTile>>, RawProjectionError> compute_tiles(
    const SampleStreamRecording& rec, const RunFolder& folder, std::size_t channel_count, std::uint64_t width,
    std::uint64_t t, ViewFold* view, sample_stream::FrameReadAhead& pass) {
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

    std::vector<std::shared_ptr<BucketTile>> tiles(channel_count);
    // Made without clearing: every bucket starts empty by its own defaults
    // and every frame bound is written below.
    for (auto& tile : tiles) tile = std::make_shared_for_overwrite<BucketTile>();
    // The frames of one grid bucket are a contiguous run, found from the
    // rate, so no frame time is computed per frame.
    std::vector<FlatBucket> folded;
    GridBoundaryWalk walk(rec, *end, t0, width);
    std::uint64_t frame = *begin;
    std::size_t pos = 0;
    for (; pos < kTileBucketCount && frame < *end; ++pos) {
        pass.passed(frame * rec.frame_size);
        auto run_end = walk.next(frame);
        if (!run_end) return fail(std::move(run_end.error()));
        for (auto& tile : tiles) tile->frame_bounds[pos] = frame;
        const std::uint64_t g_start = t0 + pos * width, g_end = g_start + width;
        if (!view || g_end <= view->start() || g_start >= view->end()) {
            if (*run_end > frame)
                folder.fold_into(frame, *run_end, [&](std::size_t i) -> FlatBucket& { return tiles[i]->buckets[pos]; });
            frame = *run_end;
            continue;
        }
        // The grid bucket in parts, cut where the view starts, where each of
        // its buckets ends and where it ends; the first part with frames is
        // the grid bucket's start, the later ones are merged onto it.
        bool first_part = true;
        for (std::uint64_t from_time = g_start; from_time < g_end;) {
            const bool in_view = from_time >= view->start() && from_time < view->end();
            const std::uint64_t cut = std::min(g_end, in_view                     ? view->seek(from_time)
                                                      : from_time < view->start() ? view->start()
                                                                                  : g_end);
            std::uint64_t to = *run_end;
            if (cut < g_end) {
                auto found = first_frame_at_or_after(rec, frame, *run_end, cut);
                if (!found) return fail(std::move(found.error()));
                to = *found;
            }
            if (to > frame) {
                folder.fold(frame, to, folded);
                for (std::size_t i = 0; i < channel_count; ++i) {
                    if (first_part)
                        tiles[i]->buckets[pos] = folded[i];
                    else
                        merge_flat_bucket(tiles[i]->buckets[pos], folded[i]);
                }
                first_part = false;
                if (in_view) view->merge(folded);
            }
            frame = to;
            from_time = cut;
        }
    }
    pass.passed(frame * rec.frame_size);
    // Grid buckets past the last frame hold no frames.
    for (auto& tile : tiles)
        std::fill(tile->frame_bounds.begin() + static_cast<std::ptrdiff_t>(pos), tile->frame_bounds.end(), frame);
    return tiles;
}

// The first frame at or after the start of tile t of grid width w (the
// frame count when that start is past 64 bits).
sample_stream::Result<std::uint64_t> frame_at_tile_start(const SampleStreamRecording& rec, std::uint64_t t,
                                                         std::uint64_t w) {
    std::uint64_t bucket = 0, start = 0;
    if (__builtin_mul_overflow(t, kTileBucketCount, &bucket) || __builtin_mul_overflow(bucket, w, &start))
        return rec.frame_count();
    return first_frame_at_or_after(rec, 0, rec.frame_count(), start);
}

// The view buckets of every plotted channel, from the tiles and, where a
// view bucket cuts a grid bucket, from that bucket's frames again.
// Everything it calls is inlined: otherwise the compiler may leave the
// destruction of the (moved-from) lists each view bucket is made from to a
// call per bucket, which costs more than making the bucket.
[[gnu::flatten]] std::expected<void, RawProjectionError> assemble_view_buckets(
    const SampleStreamRecording& rec, const RunFolder& folder, const std::vector<std::vector<SharedBucketTile>>& tiles,
    std::uint64_t first_tile, std::uint64_t last_tile, std::uint64_t s, std::uint64_t d, std::uint32_t n,
    std::uint64_t w, ProtocolPlorimethViewProjection& projection) {
    // View bucket k covers the grid buckets [floor(start / w), ceil(end / w));
    // all four bounds only grow with k, so they are walked rather than
    // divided for.
    ViewBucketBounds bounds(s, d, n);
    std::uint64_t g_lo = s / w, g_lo_start = g_lo * w;   // first grid bucket and its start
    std::uint64_t g_hi = g_lo, g_hi_start = g_lo_start;  // first grid bucket at or after the end
    std::vector<FlatBucket> merged(tiles.size());
    std::vector<FlatBucket> part;
    for (std::uint32_t k = 0; k < n && !tiles.empty(); ++k) {
        const std::uint64_t start = bounds.next(), end = bounds.end();
        std::uint64_t end_round = 0;
        if (__builtin_add_overflow(end, w - 1, &end_round)) return overflow();
        while (start - g_lo_start >= w) {
            g_lo_start += w;
            ++g_lo;
        }
        while (g_hi_start < end) {
            g_hi_start += w;
            ++g_hi;
        }
        // Most often the view bucket is exactly one grid bucket: taken from
        // its tile without merging.
        if (g_hi == g_lo + 1 && g_lo_start == start && g_lo_start + w <= end) {
            const std::uint64_t tile_index = g_lo / kTileBucketCount;
            if (tile_index >= first_tile && tile_index <= last_tile) {
                const std::uint64_t pos = g_lo % kTileBucketCount;
                for (std::size_t p = 0; p < tiles.size(); ++p)
                    append_view_bucket(projection.channels[p].buckets, tiles[p][tile_index - first_tile]->buckets[pos],
                                       k, start, end);
                continue;
            }
        }
        for (auto& m : merged) m = FlatBucket{};
        for (std::uint64_t g = g_lo; g < g_hi; ++g) {
            const std::uint64_t tile_index = g / kTileBucketCount;
            if (tile_index < first_tile || tile_index > last_tile) continue;
            const std::uint64_t pos = g % kTileBucketCount;
            const std::uint64_t g_start = g * w, g_end = g_start + w;
            if (g_start >= start && g_end <= end) {
                for (std::size_t p = 0; p < tiles.size(); ++p)
                    merge_flat_bucket(merged[p], tiles[p][tile_index - first_tile]->buckets[pos]);
                continue;
            }
            // The view bucket cuts this grid bucket: its own frames are folded again.
            const auto& bounds = tiles[0][tile_index - first_tile]->frame_bounds;
            const std::uint64_t lo = bounds[pos], hi = bounds[pos + 1];
            auto from = first_frame_at_or_after(rec, lo, hi, start);
            if (!from) return fail(std::move(from.error()));
            auto to = first_frame_at_or_after(rec, *from, hi, end);
            if (!to) return fail(std::move(to.error()));
            if (*from == *to) continue;
            folder.fold(*from, *to, part);
            for (std::size_t p = 0; p < tiles.size(); ++p) merge_flat_bucket(merged[p], part[p]);
        }
        for (std::size_t p = 0; p < tiles.size(); ++p)
            append_view_bucket(projection.channels[p].buckets, merged[p], k, start, end);
    }
    return {};
}

}  // namespace

sample_stream::Result<ViewBucketPlan> plan_view_buckets(const ProtocolPlorimethViewViewport& viewport) {
    const std::uint64_t s = viewport.visible_start_us, e = viewport.visible_end_us;
    if (e <= s)
        return std::unexpected(Error(Error::InvalidViewProjection{"visible_start_us must be before visible_end_us"}));
    ViewBucketPlan plan;
    if (viewport.plot_pixel_width == 0 || viewport.plot_pixel_height == 0) {
        plan.uncapped = kMaxPlotBucketCount;
    } else {
        const double r = viewport.device_pixel_ratio.value_or(1.0);
        if (!std::isfinite(r) || !(r > 0))
            return std::unexpected(
                Error(Error::InvalidViewProjection{"device_pixel_ratio must be positive when provided"}));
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

    std::string projection_key = projection_key_text(key, viewport, *plan);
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

    auto shared_projection = std::make_shared<ProtocolPlorimethViewProjection>();
    ProtocolPlorimethViewProjection& projection = *shared_projection;
    if (viewport.session_id) projection.session_id = viewport.session_id->text();
    projection.visible_start_us = s;
    projection.visible_end_us = e;
    // The drawable width saturates rather than wrapping at 32 bits.
    projection.drawable_device_pixel_width =
        static_cast<std::uint32_t>(std::min<std::uint64_t>(plan->uncapped, UINT32_MAX));
    projection.bucket_count = n;
    // E > S >= 0, so L >= 1.
    projection.tile_grid = ProtocolPlorimethTileGrid{
        0, w, static_cast<std::uint32_t>(kTileBucketCount), first_bucket, last_bucket, first_tile, last_tile + 1};
    projection.sample_timing = sample_stream::project_sample_timing(rec.descriptor);
    if (plan->uncapped > kMaxPlotBucketCount) projection.display_pressure.push_back("projection_bucket_count_capped");

    // Tiles: per tile index, when a plotted channel's tile is not cached,
    // the tiles of all plotted channels are computed in one pass over its
    // frames.
    const RunFolder folder(rec, plotted);
    const std::uint64_t tile_count = last_tile - first_tile + 1;
    std::vector<std::vector<SharedBucketTile>> tiles(plotted.size(), std::vector<SharedBucketTile>(tile_count));
    std::vector<std::string> tile_prefixes, tile_keys(plotted.size());
    for (const std::size_t c : plotted) tile_prefixes.push_back(tile_key_prefix(key, descriptor_channels[c].id, w));
    bool any_cached = false;
    {
        std::lock_guard lock(cache.mutex);
        for (std::uint64_t t = first_tile; t <= last_tile; ++t)
            for (std::size_t p = 0; p < plotted.size(); ++p)
                if (const auto* found = cache.bucket_tiles.find(tile_key_text(tile_prefixes[p], t))) {
                    ++cache.bucket_tiles.counters.hits;
                    tiles[p][t - first_tile] = *found;
                    any_cached = true;
                }
    }
    // A view none of whose tiles is cached (the first view of a recording,
    // or of a new zoom) is folded with its tiles, unless each of its buckets
    // is one grid bucket: then no bucket is cut and the tiles answer alone.
    const bool on_grid = s % w == 0 && d % n == 0 && d / n == w;
    std::optional<ViewFold> view_fold;
    if (!any_cached && !on_grid && !plotted.empty()) view_fold.emplace(s, d, n, plotted.size());
    // The tiles to compute, in time order, are folded in a pass forwards
    // over their frames; the frames of many megabytes are split into parts
    // of whole tiles folded at once, each part with the view buckets its
    // frames fall into, merged in time order afterwards.
    std::vector<std::uint64_t> missing_tiles;
    for (std::uint64_t t = first_tile; t <= last_tile; ++t)
        for (std::size_t p = 0; p < plotted.size(); ++p)
            if (!tiles[p][t - first_tile]) {
                missing_tiles.push_back(t);
                break;
            }
    using ComputedTiles = std::expected<std::vector<std::shared_ptr<BucketTile>>, RawProjectionError>;
    std::vector<ComputedTiles> computed(missing_tiles.size());
    if (!missing_tiles.empty()) {
        auto from = frame_at_tile_start(rec, missing_tiles.front(), w);
        if (!from) return fail(std::move(from.error()));
        auto to = frame_at_tile_start(rec, missing_tiles.back() + 1, w);
        if (!to) return fail(std::move(to.error()));
        const unsigned parts = static_cast<unsigned>(std::min<std::uint64_t>(
            missing_tiles.size(), sample_stream::frame_pass_parts((*to - *from) * rec.frame_size)));
        // Part i folds the listed tiles [first_tile_of(i), first_tile_of(i +
        // 1)), frames [part_frames[2i], part_frames[2i + 1]), whose bounds are
        // found before any part starts; its first failure ends it (the
        // earliest part's is the one reported, as a single pass would).
        auto first_tile_of = [&](unsigned i) { return missing_tiles.size() * i / parts; };
        std::vector<std::uint64_t> part_frames{*from};
        for (unsigned i = 1; i < parts; ++i) {
            auto end = frame_at_tile_start(rec, missing_tiles[first_tile_of(i) - 1] + 1, w);
            if (!end) return fail(std::move(end.error()));
            auto start = frame_at_tile_start(rec, missing_tiles[first_tile_of(i)], w);
            if (!start) return fail(std::move(start.error()));
            part_frames.insert(part_frames.end(), {*end, *start});
        }
        part_frames.push_back(*to);
        std::vector<ViewFold> later_folds;
        if (view_fold)
            for (unsigned i = 1; i < parts; ++i) later_folds.emplace_back(s, d, n, plotted.size());
        auto fold_part = [&](unsigned i) {
            ViewFold* part_view = !view_fold ? nullptr : i == 0 ? &*view_fold : &later_folds[i - 1];
            sample_stream::FrameReadAhead pass(rec.frame_bytes, part_frames[2 * i] * rec.frame_size,
                                               part_frames[2 * i + 1] * rec.frame_size, parts == 1);
            for (std::size_t m = first_tile_of(i); m < first_tile_of(i + 1); ++m) {
                computed[m] = compute_tiles(rec, folder, plotted.size(), w, missing_tiles[m], part_view, pass);
                if (!computed[m]) return;
            }
        };
        sample_stream::run_frame_pass_parts(parts, fold_part);
        for (const ViewFold& later : later_folds) view_fold->merge_later(later);
    }
    for (std::size_t m = 0; m < missing_tiles.size(); ++m) {
        if (!computed[m]) return std::unexpected(std::move(computed[m].error()));
        const std::uint64_t t = missing_tiles[m];
        for (std::size_t p = 0; p < plotted.size(); ++p) tile_keys[p] = tile_key_text(tile_prefixes[p], t);
        std::lock_guard lock(cache.mutex);
        // A tile folded while a mapped frame file was cut short holds zeros
        // for the lost bytes: it answers this request (which fails) and is
        // never kept.
        const bool keep = !rec.frame_bytes.lost_file();
        for (std::size_t p = 0; p < plotted.size(); ++p) {
            auto& slot = tiles[p][t - first_tile];
            if (slot) continue;
            SharedBucketTile computed_tile = std::move((*computed[m])[p]);
            const SharedBucketTile* held = keep ? nullptr : cache.bucket_tiles.find(tile_keys[p]);
            bool fresh = !held;
            if (keep)
                std::tie(held, fresh) = cache.bucket_tiles.insert_if_absent(std::move(tile_keys[p]), computed_tile);
            // Not fresh: the same channel listed twice, or another request
            // meanwhile; the held tile answers.
            ++(fresh ? cache.bucket_tiles.counters.misses : cache.bucket_tiles.counters.hits);
            slot = fresh ? std::move(computed_tile) : *held;
        }
    }

    for (const std::size_t c : plotted) {
        projection.channels.push_back(
            copy_channel_header<ProtocolPlorimethViewChannelProjection>(descriptor_channels[c]));
        projection.channels.back().buckets.reserve(n);
    }
    if (view_fold) {
        view_fold->append_to(projection);
    } else if (auto assembled =
                   assemble_view_buckets(rec, folder, tiles, first_tile, last_tile, s, d, n, w, projection);
               !assembled) {
        return std::unexpected(std::move(assembled.error()));
    }

    observation_replay_cache::CachedViewProjection result{std::move(shared_projection),
                                                          sample_stream::sample_stream_duration_us(rec)};
    if (rec.frame_bytes.lost_file()) return result;  // never kept, as for tiles
    std::lock_guard lock(cache.mutex);
    cache.view_projections.insert(std::move(projection_key), result);
    return result;
}

}  // namespace observation_replay
