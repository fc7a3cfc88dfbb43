#pragma once
// Folds the behavior-timeline projections of one view track (the sample
// side first, then the event side) into the single timeline the page draws.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/sample_stream/timeline_projection.h"

struct TimelineMergeFailure {
    std::string message;
};
// No timeline, one merged projection, or a failure text.
using TimelineMergeResult = std::variant<std::monostate, ProtocolBehaviorTimelineProjection, TimelineMergeFailure>;

TimelineMergeResult merge_behavior_timeline_projections(std::vector<ProtocolBehaviorTimelineProjection> projections);
