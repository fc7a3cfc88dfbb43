/*
 * Checks the mappings that turn events into timeline lanes, and builds a recording once they hold
 * no error. The mapping check walks the mappings in order and gathers diagnostics into one list
 * instead of stopping at the first, with the lane ids, group metadata and legend table shared
 * between mappings so that conflicts across them show up. Building a recording validates the
 * descriptor first, because the mapping check needs its validated event kinds, and then fails with
 * the first error in that list. Warnings are counted in the report but do not block a recording.
 */
#include "observation-core/event_stream/timeline_mapping_validation.h"

#include <unordered_map>
#include <unordered_set>

#include "observation-core/event_stream/descriptor_validation.h"
#include "protocol/common/validated_text.h"

using ese = EventStreamError;

namespace {

bool blank(const std::string& text) { return !has_non_whitespace(text); }

// The result points into the caller's vector, so it holds while that vector is unchanged; null
// means the id names no declared kind.
const EventKindEntry* find_kind(const std::vector<EventKindEntry>& kinds, const std::string& id) {
    for (const auto& k : kinds)
        if (k.id == id) return &k;
    return nullptr;
}

std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\n\r\f\v");
    // Text of whitespace alone has no first character to keep, and npos must not reach the length
    // arithmetic below.
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\n\r\f\v");
    return s.substr(first, last - first + 1);
}

}  // namespace

// A returned text is the failure message; an empty optional means the lane fits the table. The
// table carries state from call to call, so one table must serve all lanes that are to be
// compared.
std::optional<std::string> check_shared_legend(SharedLegendTable& table, const std::string& key,
                                               const std::string& name, const std::optional<std::string>& color) {
    return sample_stream::register_shared_legend(table, key, name, color);
}

// Adds a warning, not an error, so a kind with another role can still feed a timeline.
void check_timeline_event_kind_role(std::vector<BehaviorTimelineDiagnostic>& out, const EventKindEntry& kind,
                                    const std::string& path) {
    if (kind.event_kind_role != ProtocolEventStreamEventKindRole::structural)
        push_diagnostic(out, "behavior_timeline_event_kind_role_structural_recommended",
                        BehaviorTimelineDiagnosticSeverity::warning, path,
                        "behavior timeline event kind '" + kind.id +
                            "' should declare event_kind_role 'structural' when it encodes structural timeline state");
}

// Width and bounds are tested independently, so one extractor can earn two diagnostics. With an
// 8-byte payload, offset 6 and width 4 give an end of 10 and exceed the bounds, while offset 4 and
// width 4 end exactly at 8 and pass.
void check_payload_extractor(std::vector<BehaviorTimelineDiagnostic>& out, const EventKindEntry& kind,
                             const ProtocolBehaviorTimelinePayloadScalarExtractor& x, const std::string& path) {
    const auto w = x.width_bytes;
    if (w != 1 && w != 2 && w != 4 && w != 8)
        push_error_diagnostic(
            out, "behavior_timeline_extractor_width_invalid", path + ".width_bytes",
            "behavior timeline extractor for '" + kind.id + "' has unsupported width " + std::to_string(w));
    std::uint64_t end = 0;
    // Overflow is tested before the bounds, since a wrapped sum would be a small end that passes
    // the size comparison.
    if (__builtin_add_overflow(x.offset_bytes, std::uint64_t{w}, &end))
        push_error_diagnostic(out, "behavior_timeline_extractor_offset_overflow", path,
                              "behavior timeline extractor for '" + kind.id + "' offset overflows");
    else if (end > event_kind_payload_size(kind.payload_layout))
        push_error_diagnostic(out, "behavior_timeline_extractor_bounds_exceeded", path,
                              "behavior timeline extractor for '" + kind.id + "' exceeds payload bounds");
}

namespace {

// The lanes of mapping `m` (at `base`): each named, identified once in the
// whole timeline, mapped from a key value once in its group, and with details
// that explain rather than order.
void check_timeline_lanes(std::vector<BehaviorTimelineDiagnostic>& d, const ProtocolBehaviorTimelineEventMapping& m,
                          const std::string& base, SharedLegendTable& legend,
                          std::unordered_set<std::string>& lane_ids) {
    // Lives for one call, so key values are compared within one mapping, whereas lane_ids comes
    // from the caller and spans all mappings.
    std::unordered_set<std::int64_t> values;
    for (std::size_t j = 0; j < m.lanes.size(); ++j) {
        const auto& lane = m.lanes[j];
        const std::string lp = base + ".lanes[" + std::to_string(j) + "]";
        // Lanes of a running_context mapping stay out of the legend table, so their names and
        // colors cannot clash with those of ordinary lanes.
        if (m.running_context) {
            if (lane.legend_key)
                push_error_diagnostic(
                    d, "behavior_timeline_legend_invalid", lp + ".legend_key",
                    "legend_key applies to ordinary states; running_context uses its context identity");
        } else if (lane.legend_key) {
            if (auto msg = check_shared_legend(legend, *lane.legend_key, lane.name, lane.color_hint))
                push_error_diagnostic(d, "behavior_timeline_legend_invalid", lp + ".legend_key", *msg);
        }
        if (blank(lane.lane_id))
            push_error_diagnostic(d, "behavior_timeline_lane_id_empty", lp + ".lane_id",
                                  "behavior timeline lane_id must be non-empty");
        if (blank(lane.name))
            push_error_diagnostic(d, "behavior_timeline_lane_name_empty", lp + ".name",
                                  "behavior timeline lane '" + lane.lane_id.text() + "' name must be non-empty");
        // The insert doubles as the test: it reports false when an earlier lane, of this or a
        // previous mapping, took the id. A second blank id is therefore reported both as empty and
        // as a duplicate.
        if (!lane_ids.insert(lane.lane_id).second)
            push_error_diagnostic(d, "behavior_timeline_lane_id_duplicate", lp + ".lane_id",
                                  "behavior timeline lane '" + lane.lane_id.text() + "' is declared more than once");
        // Key lookups go through lane_value_index, which keeps one lane per value, so a repeated
        // value would leave the lane for that key ambiguous.
        if (!values.insert(lane.value).second)
            push_error_diagnostic(d, "behavior_timeline_lane_value_duplicate", lp + ".value",
                                  "behavior timeline group '" + m.group_id.text() + "' maps key " +
                                      std::to_string(lane.value) + " more than once");
        // build_running_context_identity refuses a lane without display_lane, so the omission is
        // caught here before a query meets it.
        if (m.running_context && !lane.display_lane)
            push_error_diagnostic(
                d, "behavior_timeline_running_context_lane_display_lane_missing", lp + ".display_lane",
                "behavior timeline running_context lane '" + lane.lane_id.text() + "' must declare display_lane");
        // display_lane takes precedence over order. With display_lane 2 and order 5, a detail
        // value of " 2 " draws the warning and "5" does not.
        const std::string position = std::to_string(lane.display_lane ? *lane.display_lane : lane.order);
        for (std::size_t k = 0; k < lane.details.size(); ++k)
            if (trimmed(lane.details[k].value) == position)
                push_diagnostic(d, "behavior_timeline_detail_duplicates_positioning",
                                BehaviorTimelineDiagnosticSeverity::warning,
                                lp + ".details[" + std::to_string(k) + "].value",
                                "behavior timeline detail value duplicates lane positioning; details are "
                                "explanatory metadata, not ordering");
    }
}

}  // namespace

// The order of diagnostics matters: new_event_stream_recording reports the first error it finds in
// this list. Within one mapping the policy and group checks come first, then the source, then the
// lanes.
BehaviorTimelineValidationReport validate_behavior_timeline_mappings(
    const std::vector<EventKindEntry>& kinds, const std::vector<ProtocolBehaviorTimelineEventMapping>& mappings) {
    std::vector<BehaviorTimelineDiagnostic> d;
    std::unordered_set<std::string> lane_ids;
    std::size_t running_contexts = 0;
    SharedLegendTable legend;
    std::unordered_map<std::string, std::pair<std::string, std::int32_t>> groups;
    for (std::size_t i = 0; i < mappings.size(); ++i) {
        const auto& m = mappings[i];
        const std::string base = "$.behavior_timeline[" + std::to_string(i) + "]";
        // One of these two pointers is set, depending on the source. The else branch below
        // dereferences begin_end without a test, so a further kind of source would need a branch
        // of its own.
        const auto* transition = std::get_if<ProtocolBehaviorTimelineEventTransition>(&m.source.value);
        const auto* begin_end = std::get_if<ProtocolBehaviorTimelineEventBeginEnd>(&m.source.value);
        if (m.unmapped_key_policy == ProtocolBehaviorTimelineUnmappedKeyPolicy::show_by_key &&
            (m.running_context || transition == nullptr))
            push_error_diagnostic(d, "behavior_timeline_unmapped_key_policy_source_invalid",
                                  base + ".unmapped_key_policy",
                                  "show_by_key requires an ordinary event_transition mapping without running_context");
        if (blank(m.group_id.text()))
            push_error_diagnostic(d, "behavior_timeline_group_id_empty", base + ".group_id",
                                  "behavior timeline group_id must be non-empty");
        if (blank(m.group_name))
            push_error_diagnostic(d, "behavior_timeline_group_name_empty", base + ".group_name",
                                  "behavior timeline group '" + m.group_id.text() + "' name must be non-empty");
        // The first mapping with a group id fixes the group's name and order; later mappings may
        // join the group if they repeat both exactly.
        if (auto it = groups.find(m.group_id); it != groups.end()) {
            if (it->second.first != m.group_name || it->second.second != m.group_order)
                push_error_diagnostic(d, "behavior_timeline_group_metadata_inconsistent", base,
                                      "behavior timeline group '" + m.group_id.text() + "' has inconsistent metadata");
        } else {
            groups.emplace(m.group_id, std::pair{m.group_name, m.group_order});
        }
        if (transition) {
            const std::string kind_path = base + ".source.event_transition.event_kind_id";
            if (const auto* kind = find_kind(kinds, transition->event_kind_id)) {
                check_timeline_event_kind_role(d, *kind, kind_path);
                check_payload_extractor(d, *kind, transition->key, base + ".source.event_transition.key");
                if (m.running_context) {
                    // The first running_context passes and each later one is reported, so three of
                    // them give two diagnostics. Mappings whose event kind is unknown do not reach
                    // this count.
                    if (running_contexts > 0)
                        push_error_diagnostic(d, "behavior_timeline_running_context_duplicate",
                                              base + ".running_context",
                                              "behavior timeline may declare only one running_context mapping");
                    ++running_contexts;
                    check_payload_extractor(d, *kind, m.running_context->nesting_depth,
                                            base + ".running_context.nesting_depth");
                }
            } else {
                // Without the kind there is no payload layout to measure against, so the extractor
                // checks are skipped and the unknown id is the one source error reported.
                push_error_diagnostic(
                    d, "behavior_timeline_event_kind_unknown", kind_path,
                    "behavior timeline references unknown event kind '" + transition->event_kind_id + "'");
            }
        } else {
            // A single key extractor reads both begin and end events, so it must fit both payload
            // layouts. It is checked once per known kind, and a bad width shows up twice under
            // this same path.
            const std::string key_path = base + ".source.event_begin_end.key";
            const std::string begin_path = base + ".source.event_begin_end.begin_event_kind_id";
            const std::string end_path = base + ".source.event_begin_end.end_event_kind_id";
            if (const auto* kind = find_kind(kinds, begin_end->begin_event_kind_id)) {
                check_timeline_event_kind_role(d, *kind, begin_path);
                check_payload_extractor(d, *kind, begin_end->key, key_path);
            } else {
                push_error_diagnostic(
                    d, "behavior_timeline_begin_event_kind_unknown", begin_path,
                    "behavior timeline references unknown begin event kind '" + begin_end->begin_event_kind_id + "'");
            }
            if (const auto* kind = find_kind(kinds, begin_end->end_event_kind_id)) {
                check_timeline_event_kind_role(d, *kind, end_path);
                check_payload_extractor(d, *kind, begin_end->key, key_path);
            } else {
                push_error_diagnostic(
                    d, "behavior_timeline_end_event_kind_unknown", end_path,
                    "behavior timeline references unknown end event kind '" + begin_end->end_event_kind_id + "'");
            }
            // Nesting depth is read from transition events, and build_running_context_projection
            // yields nothing for another source.
            if (m.running_context)
                push_error_diagnostic(d, "behavior_timeline_running_context_source_invalid", base + ".running_context",
                                      "behavior timeline running_context requires event_transition source");
        }
        // Runs even when the source checks failed, so one pass reports lane problems as well.
        check_timeline_lanes(d, m, base, legend, lane_ids);
    }
    BehaviorTimelineValidationReport report;
    // The conditional picks which counter to increment; whatever is not an error counts as a
    // warning, so the two counts add up to diagnostic_count.
    for (const auto& diag : d)
        (diag.severity == BehaviorTimelineDiagnosticSeverity::error ? report.error_count : report.warning_count)++;
    // The size must be read before the list is moved into the report.
    report.diagnostic_count = d.size();
    report.valid = report.error_count == 0;
    report.diagnostics = std::move(d);
    return report;
}

// Takes its arguments by value and moves them into the recording on success. On failure the caller
// gets the error and no partly filled recording.
EventStreamResult<EventStreamRecording> new_event_stream_recording(
    EventStreamDescriptor descriptor, EventStreamRecordingOptions options,
    std::vector<ProtocolBehaviorTimelineEventMapping> mappings) {
    auto validated = validate_event_stream_descriptor(std::move(descriptor));
    if (!validated) return std::unexpected(validated.error());
    const auto report = validate_behavior_timeline_mappings(validated->event_kinds, mappings);
    // Warnings are skipped, and the first error decides the result: errors behind it in the list
    // are not passed on.
    for (const auto& diag : report.diagnostics) {
        if (diag.severity != BehaviorTimelineDiagnosticSeverity::error) continue;
        // An extractor whose offset overflows keeps its own error type; the other codes are folded
        // into one mapping error that carries the diagnostic's message.
        if (diag.code == "behavior_timeline_extractor_offset_overflow")
            return event_stream_failure(ese::OffsetOverflow{});
        return event_stream_failure(ese::InvalidBehaviorTimelineMapping{diag.message});
    }
    EventStreamRecording recording;
    recording.descriptor = std::move(*validated);
    recording.behavior_timeline = std::move(mappings);
    recording.options = options;
    return recording;
}
