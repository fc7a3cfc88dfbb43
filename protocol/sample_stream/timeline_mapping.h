/*
 * Plain data in three levels: a channel mapping names its lane group and owns the lanes, each lane
 * ties one state value to an identifier and a name, and details add labelled text. Nothing here
 * checks the contents.
 */
#pragma once
// Behavior-timeline channel mappings: how one state channel's values become
// lanes of a lane group.  Lane mappings and the group stacking are shared with
// the event mappings and the timeline projections.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

enum class ProtocolBehaviorTimelineGroupStacking : std::uint8_t { lane_rows };

struct ProtocolBehaviorTimelineLaneDetail {
    std::string key;
    std::string label;
    std::string value;
    friend bool operator==(const ProtocolBehaviorTimelineLaneDetail&,
                           const ProtocolBehaviorTimelineLaneDetail&) = default;
};

// value is the signed state value that selects this lane, so 0 and negative states can be mapped.
// The struct does not stop two lanes from having the same value or lane_id.
struct ProtocolBehaviorTimelineLaneMapping {
    std::optional<Identifier> legend_key;
    std::int64_t value = 0;
    Identifier lane_id;
    std::string name;
    std::int32_t order = 0;
    // Absent is not the same as display lane 0.
    std::optional<std::int32_t> display_lane;
    std::optional<std::string> color_hint;
    std::vector<ProtocolBehaviorTimelineLaneDetail> details;
    friend bool operator==(const ProtocolBehaviorTimelineLaneMapping&,
                           const ProtocolBehaviorTimelineLaneMapping&) = default;
};

struct ProtocolBehaviorTimelineChannelMapping {
    Identifier group_id;
    std::string group_name;
    std::int32_t group_order = 0;
    ProtocolBehaviorTimelineGroupStacking group_stacking = ProtocolBehaviorTimelineGroupStacking::lane_rows;
    // Equality respects the sequence, so the same lanes in another order make a different mapping.
    std::vector<ProtocolBehaviorTimelineLaneMapping> lanes;
    friend bool operator==(const ProtocolBehaviorTimelineChannelMapping&,
                           const ProtocolBehaviorTimelineChannelMapping&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineGroupStacking);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineLaneDetail);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineLaneMapping);
PLORIMETH_CODEC_EXTERN(ProtocolBehaviorTimelineChannelMapping);
