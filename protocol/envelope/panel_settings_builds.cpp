/*
 * Binds each build, marker, history and intent record to its keys, and the order of the entries is
 * the order in which the keys are written. Each entry pairs a key with a member and picks what
 * happens when there is nothing to send: `required` writes the key regardless, a write rule drops
 * it, and a plain `optional` writes null. Small records are reused inside larger ones, so a change
 * to the marker entry shows up in history status, intents and overflow rows alike.
 */
#include "protocol/envelope/panel_settings_builds.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPanelSettingsBuildReceiptField, required("field_id", &T::field_id),
                 required("display_label", &T::display_label), required("display_value", &T::display_value));

// An empty `fields` list is still written. A build that has no receipt at all drops its whole
// `receipt` key instead.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildReceipt, required("display_label", &T::display_label),
                 required("fields", &T::fields));

// A fact without a code is an object with the single key `display_value`, not one with a null
// `code`.
PLORIMETH_RECORD(ProtocolPanelSettingsObservedFact, optional("code", &T::code, WriteRule::omit_absent),
                 required("display_value", &T::display_value));

// A group with no facts still writes an empty `values` list, whereas a build with no groups drops
// `observed_fact_groups` altogether.
PLORIMETH_RECORD(ProtocolPanelSettingsObservedFactGroup, required("group_id", &T::group_id),
                 required("display_label", &T::display_label), required("values", &T::values));

// The first three keys are written even for a `not_built` build, so the smallest build object has
// exactly those three. Details, receipt and fact groups appear only when filled.
PLORIMETH_RECORD(ProtocolPanelSettingsBuild, required("state", &T::state), required("display_label", &T::display_label),
                 required("artifact_display_value", &T::artifact_display_value),
                 defaulted("detail_values", &T::detail_values, WriteRule::omit_empty),
                 optional("receipt", &T::receipt, WriteRule::omit_absent),
                 defaulted("observed_fact_groups", &T::observed_fact_groups, WriteRule::omit_empty));

PLORIMETH_RECORD(ProtocolPanelSettingsMarker, required("marker_id", &T::marker_id),
                 required("display_label", &T::display_label),
                 optional("emphasis", &T::emphasis, WriteRule::omit_absent),
                 defaulted("detail_values", &T::detail_values, WriteRule::omit_empty));

// `emphasis` must stay the first entry, because moving it would change the written text of
// emphasized items.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildIntentCompositionItem,
                 optional("emphasis", &T::emphasis, WriteRule::omit_absent),
                 required("display_label", &T::display_label), required("display_value", &T::display_value));

PLORIMETH_RECORD(ProtocolPanelSettingsBuildIntentCompositionList, required("display_label", &T::display_label),
                 required("display_values", &T::display_values));

PLORIMETH_RECORD(ProtocolPanelSettingsMemorySummary, required("display_label", &T::display_label),
                 required("all_regions_label", &T::all_regions_label), required("regions", &T::regions));

// The two optionals differ on purpose of shape: without memory there is no `memory` key, but
// without a build the entry carries `build` as null. An entry with neither writes `context`,
// `status` and a null `build`.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildHistoryEntry, optional("memory", &T::memory, WriteRule::omit_absent),
                 required("context", &T::context), required("status", &T::status), optional("build", &T::build));

// A section may lack a location and then writes null, while the enclosing log must have one.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildLogSection, required("display_label", &T::display_label),
                 optional("location", &T::location));

PLORIMETH_RECORD(ProtocolPanelSettingsBuildLog, required("display_label", &T::display_label),
                 required("location", &T::location), required("attempt_id", &T::attempt_id),
                 required("sections", &T::sections), required("unavailable_label", &T::unavailable_label));

// All nine keys appear in every history. The two `_empty` texts are sent even when a build or
// flash exists, so choosing between text and entry is left to the reader of the nulls.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildHistory, required("current_settings_label", &T::current_settings_label),
                 required("last_build_label", &T::last_build_label), required("last_flash_label", &T::last_flash_label),
                 required("last_build_empty", &T::last_build_empty), required("last_flash_empty", &T::last_flash_empty),
                 required("relation_summary", &T::relation_summary), optional("last_build", &T::last_build),
                 optional("last_flash", &T::last_flash), optional("latest_build_log", &T::latest_build_log));

PLORIMETH_RECORD(ProtocolPanelSettingsBuildIntentComposition,
                 optional("toolchain", &T::toolchain, WriteRule::omit_absent), required("backend", &T::backend),
                 optional("profile", &T::profile, WriteRule::omit_absent), required("defines", &T::defines),
                 required("configure_args", &T::configure_args), required("build_args", &T::build_args),
                 required("environment_keys", &T::environment_keys), required("pre_hooks", &T::pre_hooks),
                 required("post_hooks", &T::post_hooks));

// `last_build` is dropped when absent here, unlike the key of the same name in the build history,
// which turns null.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildIntent, required("intent_id", &T::intent_id),
                 required("display_label", &T::display_label),
                 optional("description", &T::description, WriteRule::omit_absent),
                 required("selection_value", &T::selection_value), required("selected", &T::selected),
                 required("available", &T::available),
                 optional("unavailable_reason", &T::unavailable_reason, WriteRule::omit_absent),
                 defaulted("markers", &T::markers, WriteRule::omit_empty),
                 optional("last_build", &T::last_build, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPanelSettingsBuildIntentOverflowRow, required("row_id", &T::row_id),
                 required("display_label", &T::display_label),
                 defaulted("markers", &T::markers, WriteRule::omit_empty));

// With no intents, the list is still written as empty beside `empty_state`. The smallest object
// holds the five required keys, and the handle, selected id, overflow rows and composition appear
// only when set.
PLORIMETH_RECORD(ProtocolPanelSettingsBuildIntents, required("display_label", &T::display_label),
                 required("empty_state", &T::empty_state),
                 required("composition_disclosure_label", &T::composition_disclosure_label),
                 required("selection_field_id", &T::selection_field_id),
                 optional("edit_handle", &T::edit_handle, WriteRule::omit_absent),
                 optional("selected_intent_id", &T::selected_intent_id, WriteRule::omit_absent),
                 required("intents", &T::intents), defaulted("overflow_rows", &T::overflow_rows, WriteRule::omit_empty),
                 optional("selected_composition", &T::selected_composition, WriteRule::omit_absent));
