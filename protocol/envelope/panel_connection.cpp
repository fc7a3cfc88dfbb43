#include "protocol/envelope/panel_connection.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ProtocolPanelConnectionAssociation, required("basis", &T::basis),
                 optional("presentation", &T::presentation, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPanelConnectionSavedBindingClearAction, required("action_id", &T::action_id),
                 required("label", &T::label),
                 optional("label_presentation", &T::label_presentation, WriteRule::omit_absent),
                 required("enabled", &T::enabled),
                 optional("reason_or_blocker", &T::reason_or_blocker, WriteRule::omit_absent),
                 required("request", &T::request));

PLORIMETH_RECORD(ProtocolPanelConnectionFact, required("fact_id", &T::fact_id),
                 required("display_label", &T::display_label), required("display_value", &T::display_value));

PLORIMETH_RECORD(ProtocolPanelConnectionFactGroup, required("group_id", &T::group_id),
                 required("display_label", &T::display_label), required("values", &T::values));

PLORIMETH_RECORD(ProtocolPanelConnectionSavedBinding, required("role_id", &T::role_id),
                 required("binding_id", &T::binding_id), required("display_identity", &T::display_identity),
                 optional("last_resolved_handle_hint", &T::last_resolved_handle_hint, WriteRule::omit_absent),
                 required("state", &T::state),
                 optional("state_presentation", &T::state_presentation, WriteRule::omit_absent),
                 required("clear_action", &T::clear_action));

PLORIMETH_RECORD(ProtocolPanelConnectionChannel, required("display_label", &T::display_label),
                 required("association", &T::association), required("groups", &T::groups));

PLORIMETH_RECORD(ProtocolPanelConnectionChoice, required("control", &T::control),
                 required("association", &T::association),
                 defaulted("recommended_for_selected_build", &T::recommended_for_selected_build,
                           WriteRule::omit_default),
                 optional("recommendation_presentation", &T::recommendation_presentation, WriteRule::omit_absent),
                 required("groups", &T::groups));

PLORIMETH_RECORD(ProtocolPanelConnectionRole, required("role_id", &T::role_id),
                 required("display_label", &T::display_label), required("category", &T::category),
                 required("guidance", &T::guidance),
                 optional("connected_channel", &T::connected_channel, WriteRule::omit_absent),
                 optional("saved_binding", &T::saved_binding, WriteRule::omit_absent),
                 defaulted("choices", &T::choices, WriteRule::omit_empty));

PLORIMETH_RECORD(ProtocolPanelConnectionFacts, required("resolution_state", &T::resolution_state),
                 required("resolution_display_label", &T::resolution_display_label),
                 required("resolution_display_value", &T::resolution_display_value), required("guidance", &T::guidance),
                 defaulted("roles", &T::roles, WriteRule::omit_empty));
