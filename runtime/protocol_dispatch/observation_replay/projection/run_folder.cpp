/*
 * Prepares once what the inline fold reuses for every run: a reader per channel, and a group per
 * integer type present, while F32 channels only set a flag.
 */
#include "runtime/protocol_dispatch/observation_replay/projection/run_folder.h"

#include <utility>

namespace observation_replay::projection_detail {

// The channels' readers, and per integer sample type the vector pass its
// channels' offsets allow.
RunFolder::RunFolder(const sample_stream::SampleStreamRecording& rec, const std::vector<std::size_t>& channels)
    : rec_(rec), channels_(channels) {
    for (const std::size_t c : channels) {
        const auto& r = readers_.emplace_back(sample_stream::ChannelValueReader::of(rec, c));
        any_float_ = any_float_ || r.type == sample_stream::SampleType::F32;
    }
    // At most three groups result, which is what the three-entry `passes` array in fold_into
    // holds.
    for (auto type : {sample_stream::SampleType::I16, sample_stream::SampleType::U16, sample_stream::SampleType::I32}) {
        Group g;
        g.type = type;
        std::vector<std::uint64_t> offsets;
        for (std::size_t i = 0; i < readers_.size(); ++i)
            if (readers_[i].type == type) {
                // Kept in step with `offsets`, so a pass's entry m belongs to members[m]; types
                // I16, F32, I16 give members 0 and 2.
                g.members.push_back(i);
                offsets.push_back(readers_[i].offset);
            }
        if (g.members.empty()) continue;
        // Offsets 2 and 4 in 6-byte frames give blocks of three loads (lcm 48); 20-byte frames
        // fall back to a window.
        if (type == sample_stream::SampleType::I16) g.i16 = Passes<std::int16_t>::of(offsets, rec.frame_size);
        if (type == sample_stream::SampleType::U16) g.u16 = Passes<std::uint16_t>::of(offsets, rec.frame_size);
        if (type == sample_stream::SampleType::I32) g.i32 = Passes<std::int32_t>::of(offsets, rec.frame_size);
        groups_.push_back(std::move(g));
    }
}

}  // namespace observation_replay::projection_detail
