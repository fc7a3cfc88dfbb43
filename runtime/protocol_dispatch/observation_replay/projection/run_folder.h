#pragma once
// The run fold of the projection: one display bucket per plotted channel over
// a run of frames, all integer channels of a sample type in one vector pass.
// The fold is called once per grid bucket (and per part of a cut one), so it
// is defined here, inline, for the tile fold's and the assembly's loops; only
// the set-up is not.  Internal to projection/.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "observation-core/sample_stream/display_bucket.h"
#include "runtime/protocol_dispatch/observation_replay/projection/scan_kernels.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace observation_replay::projection_detail {

// Folds runs of frames of a fixed set of channels into display buckets, one
// pass per run for all integer channels of a type.
class RunFolder {
public:
    RunFolder(const sample_stream::SampleStreamRecording& rec, const std::vector<std::size_t>& channels);

    // One bucket per channel (in the order given) over frames [begin, end).
    // Forced inline, as fold_into below: the compiler does not inline either
    // on its own where the tile fold and the assembly call them, and a call
    // per part of a grid bucket measurably slows the fold of a view off the
    // grid.
    [[gnu::always_inline]] void fold(std::uint64_t begin, std::uint64_t end, std::vector<FlatBucket>& out) const {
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
    template <class At> [[gnu::always_inline]] void fold_into(std::uint64_t begin, std::uint64_t end, At at) const {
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
        sample_stream::QualityFlagOrder order;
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

    // One group's vector pass, kept out of line with its scans inlined into
    // it: the fold, inlined for every grid bucket, stays small, at one call
    // per group and run.
    template <class Int>
    [[gnu::noinline]] static bool group_pass(const Passes<Int>& passes, const std::uint8_t* run,
                                             const std::uint8_t* run_end, std::uint64_t fs, const std::uint8_t* limit,
                                             Extremes& out, RunServices& services) {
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

    const sample_stream::SampleStreamRecording& rec_;
    std::vector<std::size_t> channels_;
    std::vector<sample_stream::ChannelValueReader> readers_;
    bool any_float_ = false;
    std::vector<Group> groups_;
};

}  // namespace observation_replay::projection_detail
