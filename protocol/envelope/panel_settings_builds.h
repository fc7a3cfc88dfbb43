/*
 * Defines plain value structs that nest into two independent trees: one rooted in the build
 * history, the other in the build intents. The build struct sits in both, directly under an intent
 * but wrapped in a history entry on the history side, and markers and composition items are shared
 * the same way. No struct checks its own contents, so agreement between related members is up to
 * the code that fills them. Each struct compares member by member and declares a codec whose keys
 * and write rules are listed in the matching .cpp.
 */
#pragma once
// What the current settings of a stage produced and the ways of building it
// offers: its builds (with receipts and observed facts), the last build and
// last flash with their memory use, the log of the latest build attempt, the
// build intents with the composition of the selected one, and the markers and
// composition lines both share.  Only written.  A missing last build, last
// flash, build log, log location or history entry build is null so the page
// shows its "empty" text; everything else optional is left out.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/panel_settings_edit.h"
#include "protocol/envelope/stage_results.h"

// The state of a single build record. A history entry with no build record at all is expressed by
// an empty optional, not by `not_built`.
PLORIMETH_ENUM(ProtocolPanelSettingsLastBuildState, built, not_built);
PLORIMETH_ENUM(ProtocolPanelSettingsMarkerEmphasis, muted, accent, warning);
// One name only: an item is either strong or carries no emphasis key.
PLORIMETH_ENUM(ProtocolPanelSettingsCompositionEmphasis, strong);

struct ProtocolPanelSettingsBuildReceiptField {
    std::string field_id;
    std::string display_label;
    std::string display_value;
    friend bool operator==(const ProtocolPanelSettingsBuildReceiptField&,
                           const ProtocolPanelSettingsBuildReceiptField&) = default;
    // Declares the codec that the record entry in the .cpp defines. A member added to a struct
    // here also needs an entry there, at the position where its key should be written.
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildReceiptField);
};

struct ProtocolPanelSettingsBuildReceipt {
    std::string display_label;
    // Order counts: two receipts with the same fields in a different order compare unequal.
    std::vector<ProtocolPanelSettingsBuildReceiptField> fields;
    friend bool operator==(const ProtocolPanelSettingsBuildReceipt&,
                           const ProtocolPanelSettingsBuildReceipt&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildReceipt);
};

struct ProtocolPanelSettingsObservedFact {
    // An empty optional and a present empty text are different values: only the first drops the
    // key.
    std::optional<std::string> code;
    std::string display_value;
    friend bool operator==(const ProtocolPanelSettingsObservedFact&,
                           const ProtocolPanelSettingsObservedFact&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsObservedFact);
};

struct ProtocolPanelSettingsObservedFactGroup {
    std::string group_id;
    std::string display_label;
    std::vector<ProtocolPanelSettingsObservedFact> values;
    friend bool operator==(const ProtocolPanelSettingsObservedFactGroup&,
                           const ProtocolPanelSettingsObservedFactGroup&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsObservedFactGroup);
};

struct ProtocolPanelSettingsBuild {
    // Starts as `not_built`, so a default-made build never claims an artifact was produced.
    ProtocolPanelSettingsLastBuildState state = ProtocolPanelSettingsLastBuildState::not_built;
    std::string display_label;
    // Not optional, so a build that was not made still sends this key, with whatever text was set,
    // even the empty one.
    std::string artifact_display_value;
    // A plain list has no separate absent state: empty means the key is left out, so a reader
    // cannot tell "none" from "not given".
    std::vector<std::string> detail_values;
    // A present receipt is written even if its own `fields` list is empty.
    std::optional<ProtocolPanelSettingsBuildReceipt> receipt;
    std::vector<ProtocolPanelSettingsObservedFactGroup> observed_fact_groups;
    friend bool operator==(const ProtocolPanelSettingsBuild&, const ProtocolPanelSettingsBuild&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuild);
};

struct ProtocolPanelSettingsMarker {
    std::string marker_id;
    std::string display_label;
    std::optional<ProtocolPanelSettingsMarkerEmphasis> emphasis;
    std::vector<std::string> detail_values;
    friend bool operator==(const ProtocolPanelSettingsMarker&, const ProtocolPanelSettingsMarker&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsMarker);
};

struct ProtocolPanelSettingsBuildIntentCompositionItem {
    std::optional<ProtocolPanelSettingsCompositionEmphasis> emphasis;  // written first when present
    std::string display_label;
    std::string display_value;
    friend bool operator==(const ProtocolPanelSettingsBuildIntentCompositionItem&,
                           const ProtocolPanelSettingsBuildIntentCompositionItem&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildIntentCompositionItem);
};

struct ProtocolPanelSettingsBuildIntentCompositionList {
    std::string display_label;
    // With no values the list is still written next to its label, so a composition line such as
    // `defines` keeps its place.
    std::vector<std::string> display_values;
    friend bool operator==(const ProtocolPanelSettingsBuildIntentCompositionList&,
                           const ProtocolPanelSettingsBuildIntentCompositionList&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildIntentCompositionList);
};

struct ProtocolPanelSettingsMemorySummary {
    std::string display_label;
    std::string all_regions_label;
    // The element type comes from the stage results, so memory use here has the same shape as
    // there.
    std::vector<ResourceRegionUsage> regions;
    friend bool operator==(const ProtocolPanelSettingsMemorySummary&,
                           const ProtocolPanelSettingsMemorySummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsMemorySummary);
};

struct ProtocolPanelSettingsBuildHistoryEntry {
    std::optional<ProtocolPanelSettingsMemorySummary> memory;  // written first when present
    // Reuses the composition line type, so each context line is a label and value with an optional
    // `strong` emphasis. The list is written even when empty.
    std::vector<ProtocolPanelSettingsBuildIntentCompositionItem> context;
    // Held by value, so an entry always has a status. If nobody fills it, a marker with empty id
    // and label goes out.
    ProtocolPanelSettingsMarker status;
    std::optional<ProtocolPanelSettingsBuild> build;  // null when absent
    friend bool operator==(const ProtocolPanelSettingsBuildHistoryEntry&,
                           const ProtocolPanelSettingsBuildHistoryEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildHistoryEntry);
};

struct ProtocolPanelSettingsBuildLogSection {
    std::string display_label;
    std::optional<std::string> location;  // null when absent
    friend bool operator==(const ProtocolPanelSettingsBuildLogSection&,
                           const ProtocolPanelSettingsBuildLogSection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildLogSection);
};

struct ProtocolPanelSettingsBuildLog {
    std::string display_label;
    // A log always carries a location text, unlike its sections. When there is no log, leave
    // `latest_build_log` empty rather than sending a log with blank texts.
    std::string location;
    std::string attempt_id;
    std::vector<ProtocolPanelSettingsBuildLogSection> sections;
    // Sent with every log, including one whose sections all have locations.
    std::string unavailable_label;
    friend bool operator==(const ProtocolPanelSettingsBuildLog&, const ProtocolPanelSettingsBuildLog&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildLog);
};

struct ProtocolPanelSettingsBuildHistory {
    std::string current_settings_label;
    std::string last_build_label;
    std::string last_flash_label;
    // These two texts are filled whether or not the matching entry below exists, because the page
    // picks them when it meets a null.
    std::string last_build_empty;
    std::string last_flash_empty;
    std::string relation_summary;
    // Build and flash use the same entry type but are separate copies. Changing one after filling
    // both does not change the other.
    std::optional<ProtocolPanelSettingsBuildHistoryEntry> last_build;  // null when absent
    std::optional<ProtocolPanelSettingsBuildHistoryEntry> last_flash;  // null when absent
    std::optional<ProtocolPanelSettingsBuildLog> latest_build_log;     // null when absent
    friend bool operator==(const ProtocolPanelSettingsBuildHistory&,
                           const ProtocolPanelSettingsBuildHistory&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildHistory);
};

struct ProtocolPanelSettingsBuildIntentComposition {
    std::optional<ProtocolPanelSettingsBuildIntentCompositionItem> toolchain;
    // The only single line that is not optional: a composition always writes a backend, while
    // toolchain and profile disappear when unset.
    ProtocolPanelSettingsBuildIntentCompositionItem backend;
    std::optional<ProtocolPanelSettingsBuildIntentCompositionItem> profile;
    // The six lists from here on are always written, each with its label, even if it has no
    // values.
    ProtocolPanelSettingsBuildIntentCompositionList defines;
    ProtocolPanelSettingsBuildIntentCompositionList configure_args;
    ProtocolPanelSettingsBuildIntentCompositionList build_args;
    ProtocolPanelSettingsBuildIntentCompositionList environment_keys;
    ProtocolPanelSettingsBuildIntentCompositionList pre_hooks;
    ProtocolPanelSettingsBuildIntentCompositionList post_hooks;
    friend bool operator==(const ProtocolPanelSettingsBuildIntentComposition&,
                           const ProtocolPanelSettingsBuildIntentComposition&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildIntentComposition);
};

struct ProtocolPanelSettingsBuildIntent {
    std::string intent_id;
    std::string display_label;
    std::optional<std::string> description;
    // Kept apart from `intent_id`, so code must not assume that the two texts are equal.
    std::string selection_value;  // what the selection field takes for this intent
    // Independent of `selected_intent_id` in the enclosing intents. Nothing here derives one from
    // the other, so the code that fills them has to set both consistently.
    bool selected = false;
    bool available = false;
    // Not tied to `available` by the type: the reason is written whenever it is present, whatever
    // the flag says.
    std::optional<std::string> unavailable_reason;
    std::vector<ProtocolPanelSettingsMarker> markers;
    // A bare build without memory, context or status, which exist only on history entries. It is
    // also left out when absent, not null.
    std::optional<ProtocolPanelSettingsBuild> last_build;
    friend bool operator==(const ProtocolPanelSettingsBuildIntent&, const ProtocolPanelSettingsBuildIntent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildIntent);
};

struct ProtocolPanelSettingsBuildIntentOverflowRow {
    std::string row_id;
    std::string display_label;
    // Same marker type and same omit rule as on an intent, so a row without markers is just its id
    // and label.
    std::vector<ProtocolPanelSettingsMarker> markers;
    friend bool operator==(const ProtocolPanelSettingsBuildIntentOverflowRow&,
                           const ProtocolPanelSettingsBuildIntentOverflowRow&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildIntentOverflowRow);
};

struct ProtocolPanelSettingsBuildIntents {
    std::string display_label;
    std::string empty_state;  // shown when there is no intent
    std::string composition_disclosure_label;
    std::string selection_field_id;
    // The handle a client returns to change the selection. Without it the key is missing, although
    // `selection_field_id` is still written.
    std::optional<ProtocolPanelSettingsEditHandle> edit_handle;
    std::optional<std::string> selected_intent_id;
    std::vector<ProtocolPanelSettingsBuildIntent> intents;
    std::vector<ProtocolPanelSettingsBuildIntentOverflowRow> overflow_rows;
    // Composition is carried once for the selected intent and not per intent, so another intent's
    // composition cannot be read from this message.
    std::optional<ProtocolPanelSettingsBuildIntentComposition> selected_composition;
    friend bool operator==(const ProtocolPanelSettingsBuildIntents&,
                           const ProtocolPanelSettingsBuildIntents&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelSettingsBuildIntents);
};
