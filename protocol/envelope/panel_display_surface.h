#pragma once
// The visual part of the panel surface: its tiles, each with a status, a
// summary and the runtime fact that decided what it shows, followed by the
// channel cards, the configuration in effect and the settings surface.  Only
// written; no member is ever null.  Tiles keep the order they were given in:
// `order` is for the page to lay them out, the writer does not sort by it.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_channel_cards.h"
#include "protocol/envelope/panel_connection.h"
#include "protocol/envelope/panel_settings_surface.h"
#include "protocol/envelope/panel_workflow_blocks.h"

PLORIMETH_ENUM(ProtocolPanelDisplayTileStatus, unavailable, pending, running, passed, failed, canceled, blocked,
               skipped, awaiting_interaction, attention, stale, excluded);
PLORIMETH_ENUM(ProtocolPanelDisplayTileCurrentness, current, settled, historical, stale, placeholder);
PLORIMETH_ENUM(ProtocolPanelDisplayTileDominanceSource, active_interaction, active_run_stage, accepted_pending_action,
               setup_bootstrap_blocker, settled_current_run_result, last_run_historical_result, no_runtime_fact);

struct ProtocolPanelDisplayTile {
    std::optional<std::string> origin_label;  // written ahead of the tile's identity
    std::optional<std::string> footer;
    Identifier tile_id;
    std::uint32_t order = 0;
    std::string label;
    std::optional<std::string> stage_id;
    std::optional<std::string> stage_kind;
    std::optional<ProtocolPanelWorkflowBlock> selected_workflow_block;
    std::optional<ProtocolPanelSuspendedWorkflowBlock> suspended_workflow_block;
    std::optional<ProtocolPanelConnectionFacts> connection_facts;
    std::optional<ProtocolPanelStageAdapterCatalog> adapter_catalog;
    ProtocolPanelDisplayTileStatus status = ProtocolPanelDisplayTileStatus::unavailable;
    std::string summary;
    ProtocolPanelDisplayTileCurrentness currentness = ProtocolPanelDisplayTileCurrentness::current;
    ProtocolPanelDisplayTileDominanceSource dominance_source = ProtocolPanelDisplayTileDominanceSource::no_runtime_fact;
    std::optional<std::string> related_interaction_id;
    std::optional<std::string> related_stage_result_ordering_token;
    std::optional<std::string> related_run_id;
    std::optional<std::string> stale_reason;
    friend bool operator==(const ProtocolPanelDisplayTile&, const ProtocolPanelDisplayTile&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelDisplayTile);
};

struct ProtocolPanelDisplaySurface {
    std::vector<ProtocolPanelDisplayTile> tiles;
    std::vector<ProtocolPanelChannelCard> channel_cards;
    std::optional<ProtocolPanelEffectiveConfig> effective_config;
    std::optional<ProtocolPanelSettingsSurface> settings_surface;
    friend bool operator==(const ProtocolPanelDisplaySurface&, const ProtocolPanelDisplaySurface&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelDisplaySurface);
};
