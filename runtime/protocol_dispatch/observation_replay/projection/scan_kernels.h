#pragma once
// The scan kernels of the projection: the raw statistics of integer channels
// over a run of frames, frame by frame or a 16-byte vector at a time, and the
// display bucket they make.  Everything here runs once per frame or once per
// run of a grid bucket, so it is all inline, to be folded into the caller's
// loop.  Internal to projection/.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <optional>
#include <vector>

#include "observation-core/sample_stream/display_bucket.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay::projection_detail {

using Coverage = ProtocolPlorimethBucketCoverage;
using observation_replay_cache::FlatBucket;
using observation_replay_cache::PackedFlagOrder;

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
inline void integer_bucket(const IntegerStats& s, const sample_stream::ChannelValueReader& reader,
                           PackedFlagOrder flags, FlatBucket& b) {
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
    // their service bytes, in one pass.  It and its scans are inlined into
    // the group's pass (RunFolder::group_pass), so each scan loop is
    // compiled for its block size where it runs.
    [[gnu::always_inline]] void extremes(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size,
                                         const std::uint8_t* limit, std::int64_t* lo, std::int64_t* hi,
                                         RunServices& services) const {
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
    [[gnu::always_inline]] void scan(const std::uint8_t* p, const std::uint8_t* end, std::uint64_t frame_size,
                                     const std::uint8_t* limit, std::int64_t* lo, std::int64_t* hi,
                                     RunServices& services) const {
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

}  // namespace observation_replay::projection_detail
