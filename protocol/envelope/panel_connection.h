#pragma once
// How far the connection roles of a device connection are resolved, as the
// panel shows them: per role, the channel it is connected through, the
// device binding saved for it (with the action that clears it) and the
// choices offered.  Only written; nothing reads these back.  Absent members
// are left out, except inside the clear action's request, which writes its
// absent members as null like every other body of that operation.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/device_binding/requests.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/presentation/presentation_records.h"

PLORIMETH_ENUM(ProtocolPanelConnectionRoleCategory, connected, selection_required, unavailable);
PLORIMETH_ENUM(ProtocolPanelConnectionResolutionState, waiting, resolved, blocked);
PLORIMETH_ENUM(ProtocolPanelConnectionSavedBindingState, present, absent, unknown);
PLORIMETH_ENUM(ProtocolPanelConnectionAssociationBasis, assumed, verified_by_run);

struct ProtocolPanelConnectionAssociation {
    ProtocolPanelConnectionAssociationBasis basis = ProtocolPanelConnectionAssociationBasis::assumed;
    std::optional<ProtocolPresentationPayload> presentation;
    friend bool operator==(const ProtocolPanelConnectionAssociation&,
                           const ProtocolPanelConnectionAssociation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionAssociation);
};

// A disabled action is still written whole, so the page can show why.
struct ProtocolPanelConnectionSavedBindingClearAction {
    Identifier action_id;
    std::string label;
    std::optional<ProtocolPresentationPayload> label_presentation;
    bool enabled = false;
    std::optional<ProtocolPresentationPayload> reason_or_blocker;
    ProtocolClearDeviceBindingState request;
    friend bool operator==(const ProtocolPanelConnectionSavedBindingClearAction&,
                           const ProtocolPanelConnectionSavedBindingClearAction&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionSavedBindingClearAction);
};

struct ProtocolPanelConnectionFact {
    Identifier fact_id;
    std::string display_label;
    std::string display_value;
    friend bool operator==(const ProtocolPanelConnectionFact&, const ProtocolPanelConnectionFact&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionFact);
};

struct ProtocolPanelConnectionFactGroup {
    Identifier group_id;
    std::string display_label;
    std::vector<ProtocolPanelConnectionFact> values;
    friend bool operator==(const ProtocolPanelConnectionFactGroup&, const ProtocolPanelConnectionFactGroup&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionFactGroup);
};

struct ProtocolPanelConnectionSavedBinding {
    Identifier role_id;
    Identifier binding_id;
    std::string display_identity;
    std::optional<std::string> last_resolved_handle_hint;
    ProtocolPanelConnectionSavedBindingState state = ProtocolPanelConnectionSavedBindingState::present;
    std::optional<ProtocolPresentationPayload> state_presentation;
    ProtocolPanelConnectionSavedBindingClearAction clear_action;
    friend bool operator==(const ProtocolPanelConnectionSavedBinding&,
                           const ProtocolPanelConnectionSavedBinding&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionSavedBinding);
};

// `groups` is written even when empty: the page tells "no facts" from "not
// sent" by it.
struct ProtocolPanelConnectionChannel {
    std::string display_label;
    ProtocolPanelConnectionAssociation association;
    std::vector<ProtocolPanelConnectionFactGroup> groups;
    friend bool operator==(const ProtocolPanelConnectionChannel&, const ProtocolPanelConnectionChannel&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionChannel);
};

// `recommended_for_selected_build` is written only when true.
struct ProtocolPanelConnectionChoice {
    ProtocolPanelControl control;
    ProtocolPanelConnectionAssociation association;
    bool recommended_for_selected_build = false;
    std::optional<ProtocolPresentationPayload> recommendation_presentation;
    std::vector<ProtocolPanelConnectionFactGroup> groups;
    friend bool operator==(const ProtocolPanelConnectionChoice&, const ProtocolPanelConnectionChoice&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionChoice);
};

struct ProtocolPanelConnectionRole {
    Identifier role_id;
    std::string display_label;
    ProtocolPanelConnectionRoleCategory category = ProtocolPanelConnectionRoleCategory::connected;
    std::string guidance;
    std::optional<ProtocolPanelConnectionChannel> connected_channel;
    std::optional<ProtocolPanelConnectionSavedBinding> saved_binding;
    std::vector<ProtocolPanelConnectionChoice> choices;
    friend bool operator==(const ProtocolPanelConnectionRole&, const ProtocolPanelConnectionRole&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionRole);
};

// Display texts are written even when empty; only `roles` is left out, when
// there are none.
struct ProtocolPanelConnectionFacts {
    ProtocolPanelConnectionResolutionState resolution_state = ProtocolPanelConnectionResolutionState::waiting;
    std::string resolution_display_label;
    std::string resolution_display_value;
    std::string guidance;
    std::vector<ProtocolPanelConnectionRole> roles;
    friend bool operator==(const ProtocolPanelConnectionFacts&, const ProtocolPanelConnectionFacts&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelConnectionFacts);
};
