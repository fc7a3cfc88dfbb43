#pragma once
// One flat snapshot of an observation adapter session: its adapter and the
// adapter's actions, the live session and its terminal.  Written only; the
// viewer answers no request with it.
//
// Exactly four members may be left out (`assistant_hardware_access`,
// `connection_wait`, `adapter_action_preview`, `session_start_blocker`);
// every other absent value is written as null, so a written projection
// has between 36 and 40 members.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/observation/adapter_action.h"
#include "protocol/observation/adapter_control_state.h"
#include "protocol/observation/hardware_policy.h"
#include "protocol/observation/terminal.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/replay/live_projection.h"
#include "protocol/replay/replay_summary.h"

PLORIMETH_ENUM(ProtocolAdapterSessionState, inactive, starting, active, failed);
PLORIMETH_ENUM(ProtocolAdapterDescriptionState, not_selected, pending, ready, unavailable);

// The actions an adapter would offer, before a capture attempt exists.
struct ProtocolObservationAdapterActionPreview {
    std::string backend_id;
    std::vector<ProtocolObservationAdapterActionDescriptor> actions;
    std::vector<ProtocolPresentationObject> presentation_objects;
    friend bool operator==(const ProtocolObservationAdapterActionPreview&,
                           const ProtocolObservationAdapterActionPreview&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterActionPreview);
};

struct ProtocolObservationTerminalProjection {
    std::optional<ProtocolObservationAdapterUntilDisconnectAccess> assistant_hardware_access;
    std::optional<std::string> replay_library_revision;
    std::optional<std::string> backend_id;
    ProtocolAdapterSessionState session_state = ProtocolAdapterSessionState::inactive;
    std::optional<std::string> session_failure;
    std::optional<ProtocolObservationLiveConnectionWait> connection_wait;
    std::optional<ProtocolObservationReplayAdapter> selected_adapter;
    ProtocolAdapterDescriptionState description_state = ProtocolAdapterDescriptionState::not_selected;
    std::optional<std::string> description_unavailable_reason;
    bool has_observation_streams = false;
    bool has_actions = false;
    bool independent_interaction = false;
    // Kept beside the interaction flags, not with the sequence counters.
    std::uint64_t interaction_generation = 0;
    bool recording_requested = false;
    bool interaction_requested = false;
    std::optional<ProtocolObservationAdapterActionSnapshot> adapter_action_snapshot;
    std::optional<ProtocolObservationAdapterActionPreview> adapter_action_preview;
    std::vector<ProtocolObservationAdapterControlState> adapter_control_states;
    std::optional<std::string> adapter_session_id;
    std::optional<std::string> live_session_id;
    std::optional<ProtocolObservationTerminal> terminal;
    bool connected = false;
    bool connecting = false;
    bool recording = false;
    std::optional<ProtocolPresentationPayload> session_start_blocker;
    bool can_connect = false;
    bool can_disconnect = false;
    bool can_record = false;
    bool input_enabled = false;
    std::optional<std::string> input_blocker;
    std::optional<ProtocolObservationAdapterHardwareConfirmationAcknowledgment> confirmation_requirement;
    std::uint64_t next_input_sequence = 0;
    std::uint64_t max_input_bytes = 0;
    std::uint64_t oldest_sequence = 0;
    std::uint64_t through_sequence = 0;
    std::uint64_t latest_sequence = 0;
    bool gap = false;
    std::vector<ProtocolObservationTerminalOutput> output;
    std::vector<ProtocolObservationTerminalInputOutcome> input_outcomes;
    std::optional<std::string> ended_reason;
    friend bool operator==(const ProtocolObservationTerminalProjection&,
                           const ProtocolObservationTerminalProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationTerminalProjection);
};
