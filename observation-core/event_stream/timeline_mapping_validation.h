#pragma once
// Checks of behavior-timeline mappings against a validated descriptor, and
// the gate through which every event-stream recording is created.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/sample_stream/descriptor.h"

struct BehaviorTimelineValidationReport {
    std::vector<BehaviorTimelineDiagnostic> diagnostics;
    std::size_t diagnostic_count = 0;
    std::size_t error_count = 0;
    std::size_t warning_count = 0;
    bool valid = true;
};

// Legend key -> the first lane's name and color hint; the sample-stream
// descriptor checks keep the same table.
using SharedLegendTable = sample_stream::SharedLegendRegistry;

BehaviorTimelineValidationReport validate_behavior_timeline_mappings(
    const std::vector<EventKindEntry>& event_kinds, const std::vector<ProtocolBehaviorTimelineEventMapping>& mappings);

std::optional<std::string> check_shared_legend(SharedLegendTable& table, const std::string& legend_key,
                                               const std::string& name, const std::optional<std::string>& color_hint);

void check_timeline_event_kind_role(std::vector<BehaviorTimelineDiagnostic>& out, const EventKindEntry& kind,
                                    const std::string& path);
void check_payload_extractor(std::vector<BehaviorTimelineDiagnostic>& out, const EventKindEntry& kind,
                             const ProtocolBehaviorTimelinePayloadScalarExtractor& extractor, const std::string& path);

EventStreamResult<EventStreamRecording> new_event_stream_recording(
    EventStreamDescriptor descriptor, EventStreamRecordingOptions options,
    std::vector<ProtocolBehaviorTimelineEventMapping> mappings);
