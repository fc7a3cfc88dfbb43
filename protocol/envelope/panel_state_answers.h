#pragma once
// The two answers that carry a whole panel state besides `panel_state`
// itself: the opened panel stream with its first snapshot, and the result of
// a stage adapter selection with the panel state it led to.  Only written.

#include <cstdint>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/panel_settings_edit.h"
#include "protocol/envelope/panel_state.h"

// Sequence numbers are JSON numbers, never texts.
struct ProtocolPanelStreamOpened {
    Identifier stream_session_id;
    ProtocolPanelState initial_snapshot;
    std::uint64_t next_stream_sequence = 0;
    friend bool operator==(const ProtocolPanelStreamOpened&, const ProtocolPanelStreamOpened&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStreamOpened);
};

struct ProtocolPanelStageAdapterSelectionApplied {
    ProtocolPanelStageAdapterSelectionStatus status = ProtocolPanelStageAdapterSelectionStatus::applied;
    Identifier selected_adapter_id;
    ProtocolPanelState panel_state;
    friend bool operator==(const ProtocolPanelStageAdapterSelectionApplied&,
                           const ProtocolPanelStageAdapterSelectionApplied&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelStageAdapterSelectionApplied);
};
