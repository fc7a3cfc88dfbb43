/*
 * Gives the panel's tiles, and the surface that holds them, their written form: one entry per
 * member, in the order the entries are listed. A member reaches the output only through its entry
 * here, so a field added to the struct needs one as well. An absent optional drops its key, which
 * is how the surface keeps to never writing null.
 */
#include "protocol/envelope/panel_display_surface.h"

#include "protocol/codec/declare.h"

// Neither text ahead of `tile_id` has to be there, so a tile without both starts at `tile_id`.
PLORIMETH_RECORD(ProtocolPanelDisplayTile, optional("origin_label", &T::origin_label, WriteRule::omit_absent),
                 optional("footer", &T::footer, WriteRule::omit_absent), required("tile_id", &T::tile_id),
                 required("order", &T::order), required("label", &T::label),
                 optional("stage_id", &T::stage_id, WriteRule::omit_absent),
                 optional("stage_kind", &T::stage_kind, WriteRule::omit_absent),
                 optional("selected_workflow_block", &T::selected_workflow_block, WriteRule::omit_absent),
                 optional("suspended_workflow_block", &T::suspended_workflow_block, WriteRule::omit_absent),
                 optional("connection_facts", &T::connection_facts, WriteRule::omit_absent),
                 optional("adapter_catalog", &T::adapter_catalog, WriteRule::omit_absent),
                 required("status", &T::status), required("summary", &T::summary),
                 required("currentness", &T::currentness), required("dominance_source", &T::dominance_source),
                 optional("related_interaction_id", &T::related_interaction_id, WriteRule::omit_absent),
                 optional("related_stage_result_ordering_token", &T::related_stage_result_ordering_token,
                          WriteRule::omit_absent),
                 optional("related_run_id", &T::related_run_id, WriteRule::omit_absent),
                 optional("stale_reason", &T::stale_reason, WriteRule::omit_absent));

// With nothing to show, `tiles` still appears as an empty list, while an empty `channel_cards`
// disappears together with its key.
PLORIMETH_RECORD(ProtocolPanelDisplaySurface, required("tiles", &T::tiles),
                 defaulted("channel_cards", &T::channel_cards, WriteRule::omit_empty),
                 optional("effective_config", &T::effective_config, WriteRule::omit_absent),
                 optional("settings_surface", &T::settings_surface, WriteRule::omit_absent));
