/*
 * Builds the mappings, events, descriptor and viewports that the timeline tests share. The pieces
 * depend on one payload layout: a little-endian 16-bit key at offset 0 and a 16-bit depth at
 * offset 2, four bytes in total. The mapping builders read the key with a matching extractor, and
 * the descriptor declares a fixed size of 4 for the kinds that carry it. Changing the layout in
 * one place means changing it in the others.
 */
#pragma once
#include "tests/observation-core/event_stream/event_stream_fixtures.h"
#include "protocol/sample_stream/plot_view_request.h"

namespace fixtures {

inline ProtocolBehaviorTimelinePayloadScalarExtractor extractor(std::uint64_t offset, std::uint8_t width,
                                                                bool is_signed = true) {
    return {offset, width, is_signed, ProtocolBehaviorTimelinePayloadEndian::little};
}

inline ProtocolBehaviorTimelineLaneMapping lane(std::string id, std::int64_t value, std::int32_t order = 0) {
    ProtocolBehaviorTimelineLaneMapping l;
    l.lane_id = std::move(id);
    // Read the id back from the lane, because the parameter has already been moved from.
    l.name = "Lane " + l.lane_id.text();
    l.value = value;
    l.order = order;
    return l;
}

inline ProtocolBehaviorTimelineEventMapping transition(std::string kind_id,
                                                       std::vector<ProtocolBehaviorTimelineLaneMapping> lanes,
                                                       std::string group = "g", std::int64_t inactive = 0) {
    ProtocolBehaviorTimelineEventMapping m;
    m.group_id = std::move(group);
    m.group_name = "Group " + m.group_id.text();
    // The key is read as a signed 16-bit value. A key equal to `inactive`, 0 by default, closes
    // the open interval without opening another.
    m.source.value = ProtocolBehaviorTimelineEventTransition{std::move(kind_id), extractor(0, 2), inactive};
    m.lanes = std::move(lanes);
    return m;
}

inline ProtocolBehaviorTimelineEventMapping begin_end(std::string begin, std::string end,
                                                      std::vector<ProtocolBehaviorTimelineLaneMapping> lanes) {
    ProtocolBehaviorTimelineEventMapping m;
    m.group_id = "tasks";
    m.group_name = "Tasks";
    // Begin and end events share one extractor, so an end is paired with its begin by the same key
    // bytes.
    m.source.value = ProtocolBehaviorTimelineEventBeginEnd{std::move(begin), std::move(end), extractor(0, 2)};
    m.lanes = std::move(lanes);
    return m;
}

// An event whose payload holds a 16-bit key (and optionally a 16-bit depth).
inline EventRecord keyed(std::uint64_t time, std::uint64_t kind_index, std::int16_t key,
                         std::optional<std::uint64_t> sequence = std::nullopt, std::int16_t depth = 0) {
    EventRecord e;
    e.timestamp = time;
    e.event_kind_index = kind_index;
    e.sequence = sequence;
    // Convert to unsigned before shifting so that negative values split into predictable bytes: -1
    // becomes 0xFF, 0xFF and reads back as -1 through a signed extractor.
    const auto k = static_cast<std::uint16_t>(key), dd = static_cast<std::uint16_t>(depth);
    const std::uint8_t bytes[] = {std::uint8_t(k & 0xFF), std::uint8_t(k >> 8), std::uint8_t(dd & 0xFF),
                                  std::uint8_t(dd >> 8)};
    e.payload.assign(bytes, 4);
    return e;
}

inline EventStreamDescriptor timeline_descriptor() {
    using R = ProtocolEventStreamEventKindRole;
    using P = ProtocolEventStreamSourcePolicy;
    // Tests pass the position in this list as `kind_index`: 0 is state.mode, 1 task.begin, 2
    // task.end, 3 ctx.switch and 4 note. Append new kinds at the end, or existing events will
    // change meaning.
    return descriptor({kind("state.mode", std::nullopt, fixed(4), 0, P::none, R::structural),
                       kind("task.begin", std::nullopt, fixed(4), 0, P::none, R::structural),
                       kind("task.end", std::nullopt, fixed(4), 0, P::none, R::structural),
                       kind("ctx.switch", std::nullopt, fixed(4), 0, P::none, R::structural),
                       kind("note", std::nullopt, variable(256), 4, P::optional, R::marker)},
                      2, 3);
}

// A width of 0 stands for an unknown plot width, and the projection then falls back to a default
// width instead of failing.
inline ProtocolPlorimethViewViewport viewport(std::uint64_t start, std::uint64_t end, std::uint32_t width = 0,
                                              std::uint32_t height = 0, std::optional<double> ratio = std::nullopt) {
    ProtocolPlorimethViewViewport v;
    v.visible_start_us = start;
    v.visible_end_us = end;
    v.plot_pixel_width = width;
    v.plot_pixel_height = height;
    v.device_pixel_ratio = ratio;
    return v;
}

}  // namespace fixtures
