/*
 * Binds the settings surface to its keys from the outside in: a surface holds sections, a section
 * holds fields, and each field holds one control. Absent optionals and empty side lists are
 * dropped here, never written as null. The nulls inside a surface come from the build history's
 * own records.
 */
#include "protocol/envelope/panel_settings_surface.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPanelSettingsOption, required("value", &T::value),
                 required("display_label", &T::display_label));

// `options` disappears when empty, whatever the kind, so a dropdown without choices looks like a
// control that never had any.
PLORIMETH_RECORD(ProtocolPanelSettingsControl, required("kind", &T::kind), required("editable", &T::editable),
                 defaulted("options", &T::options, WriteRule::omit_empty),
                 optional("edit_handle", &T::edit_handle, WriteRule::omit_absent));

// Only four keys are certain: `field_id`, `display_label`, `display_value` and `control`. The rest
// appear when set, in between these and not after them, so inserting a new entry changes the
// written order.
PLORIMETH_RECORD(ProtocolPanelSettingsField, required("field_id", &T::field_id),
                 required("display_label", &T::display_label),
                 optional("description", &T::description, WriteRule::omit_absent),
                 required("display_value", &T::display_value), optional("badge", &T::badge, WriteRule::omit_absent),
                 optional("display_tier", &T::display_tier, WriteRule::omit_absent),
                 optional("value_role", &T::value_role, WriteRule::omit_absent),
                 optional("badge_policy", &T::badge_policy, WriteRule::omit_absent),
                 optional("empty_state", &T::empty_state, WriteRule::omit_absent), required("control", &T::control),
                 optional("item_count", &T::item_count, WriteRule::omit_absent),
                 defaulted("detail_values", &T::detail_values, WriteRule::omit_empty));

// A section without fields is still written, with an empty list.
PLORIMETH_RECORD(ProtocolPanelSettingsSection, required("section_id", &T::section_id),
                 required("display_label", &T::display_label),
                 optional("description", &T::description, WriteRule::omit_absent), required("fields", &T::fields));

PLORIMETH_RECORD(ProtocolPanelSettingsBuildMethodAuthoring, required("display_label", &T::display_label),
                 required("description", &T::description), required("agent_prompt", &T::agent_prompt),
                 required("copy_label", &T::copy_label), required("copied_label", &T::copied_label));

// The first two entries must stay ahead of `contract_version` to keep the written order. The
// smallest surface has five keys, from `contract_version` to `sections`, and `build_intents`
// closes the object when present.
PLORIMETH_RECORD(ProtocolPanelSettingsSurface, optional("build_history", &T::build_history, WriteRule::omit_absent),
                 optional("build_method_authoring", &T::build_method_authoring, WriteRule::omit_absent),
                 required("contract_version", &T::contract_version), required("surface_id", &T::surface_id),
                 optional("stage_id", &T::stage_id, WriteRule::omit_absent),
                 optional("config_path", &T::config_path, WriteRule::omit_absent),
                 required("display_label", &T::display_label),
                 optional("description", &T::description, WriteRule::omit_absent),
                 required("advanced_fold_label", &T::advanced_fold_label), required("sections", &T::sections),
                 optional("build_intents", &T::build_intents, WriteRule::omit_absent));
