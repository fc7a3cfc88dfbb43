#include "protocol/connection_authority/roles.h"

#include "protocol/codec/declare.h"
#include "protocol/connection_authority/saved_selection_fields.h"

PLORIMETH_RECORD(ConnectionEndpointLocator, required("locator_id", &T::locator_id), required("state", &T::state),
                 required("presentation", &T::presentation));
PLORIMETH_RECORD(ConnectionRelationshipAccess, required("state", &T::state),
                 required("presentation", &T::presentation));
PLORIMETH_RECORD(ConnectionEndpointRelationship, required("assignment", &T::assignment), required("peer", &T::peer),
                 required("endpoint", &T::endpoint), required("selected_identity", &T::selected_identity),
                 optional("distinguishing_identity", &T::distinguishing_identity), required("locators", &T::locators),
                 optional("access", &T::access),
                 required("peer_effective_identity_assurance", &T::peer_effective_identity_assurance),
                 required("effective_identity_assurance", &T::effective_identity_assurance),
                 required("trust", &T::trust), required("requirement_trust_readiness", &T::requirement_trust_readiness),
                 required("observation", &T::observation), required("evidence", &T::evidence),
                 required("evidence_truncated", &T::evidence_truncated), required("actions", &T::actions));
PLORIMETH_VARIANT_RECORD(
    ConnectionSavedSelectionSelected, required("assignment_id", &T::assignment_id),
    required("selection_revision", &T::selection_revision), required("endpoint_id", &T::endpoint_id),
    required("device_presentation", &T::device_presentation)
        .written_by(&write_connection_saved_selection_device_presentation_json_field),
    optional("distinguishing_presentation", &T::distinguishing_presentation),
    optional("clear_action", &T::clear_action).written_by(&write_connection_saved_selection_clear_action_json_field));
PLORIMETH_UNION(ConnectionSavedSelection, "kind", bare("none", "None"), fields_variant("selected", "Selected"),
                bare("unresolved", "Unresolved"));
PLORIMETH_RECORD(ConnectionCapabilityPresentation, required("capability_id", &T::capability_id),
                 optional("presentation_id", &T::presentation_id));
PLORIMETH_RECORD(ConnectionBoardSerialComparison, required("saved_serial", &T::saved_serial),
                 required("candidate_serial", &T::candidate_serial));
PLORIMETH_RECORD(ConnectionEndpointChoice,
                 optional("board_serial_comparison", &T::board_serial_comparison, WriteRule::omit_absent),
                 required("peer", &T::peer), required("endpoint", &T::endpoint), required("effect", &T::effect),
                 required("placement", &T::placement), required("locators", &T::locators),
                 optional("distinguishing_identity", &T::distinguishing_identity),
                 required("peer_effective_identity_assurance", &T::peer_effective_identity_assurance),
                 required("effective_identity_assurance", &T::effective_identity_assurance),
                 required("trust", &T::trust), required("requirement_trust_readiness", &T::requirement_trust_readiness),
                 required("observation", &T::observation),
                 required("eligible_requirement_ids", &T::eligible_requirement_ids),
                 required("select_action", &T::select_action));
PLORIMETH_RECORD(ConnectionConsumerActivity, required("assignment_id", &T::assignment_id),
                 required("assignment_revision", &T::assignment_revision), required("endpoint_id", &T::endpoint_id),
                 required("state", &T::state), required("presentation", &T::presentation));
PLORIMETH_RECORD(ConnectionRoleConsumerContext, required("requirement_id", &T::requirement_id),
                 required("consumer_id", &T::consumer_id), required("purpose_presentation", &T::purpose_presentation),
                 required("applicability", &T::applicability),
                 optional("applicability_presentation", &T::applicability_presentation),
                 required("activities", &T::activities));
PLORIMETH_RECORD(ConnectionRolePresenceProjection, required("state", &T::state),
                 optional("presentation", &T::presentation));
PLORIMETH_RECORD(ConnectionRoleUserPresentation, required("contexts", &T::contexts), required("presence", &T::presence),
                 required("emphasis", &T::emphasis),
                 optional("checking_change_presentation", &T::checking_change_presentation),
                 optional("unconfirmed_change_presentation", &T::unconfirmed_change_presentation),
                 required("state", &T::state), required("status_presentation", &T::status_presentation),
                 optional("change_disclosure_presentation", &T::change_disclosure_presentation),
                 optional("pending_presentation", &T::pending_presentation),
                 optional("alternatives_note_presentation", &T::alternatives_note_presentation));
PLORIMETH_RECORD(ConnectionRoleProjection, required("saved_selection", &T::saved_selection), required("role", &T::role),
                 required("requirements", &T::requirements), required("relationships", &T::relationships),
                 required("choices", &T::choices), optional("user_presentation", &T::user_presentation));
PLORIMETH_RECORD(ConnectionAuthorityConfigurationProjection, required("state", &T::state),
                 required("required_requirement_count", &T::required_requirement_count),
                 required("assigned_required_requirement_count", &T::assigned_required_requirement_count),
                 required("optional_requirement_count", &T::optional_requirement_count),
                 required("assigned_optional_requirement_count", &T::assigned_optional_requirement_count));
PLORIMETH_RECORD(ConnectionAuthorityDemandProjection, required("state", &T::state),
                 required("demanded_required_requirement_count", &T::demanded_required_requirement_count),
                 required("unsatisfied_demanded_required_requirement_count",
                          &T::unsatisfied_demanded_required_requirement_count),
                 required("demanded_optional_requirement_count", &T::demanded_optional_requirement_count),
                 required("unsatisfied_demanded_optional_requirement_count",
                          &T::unsatisfied_demanded_optional_requirement_count));
PLORIMETH_RECORD(ConnectionEndpointCandidate, required("endpoint_id", &T::endpoint_id),
                 required("presentation", &T::presentation));
PLORIMETH_RECORD(ConnectionStageSelectionGuidance, required("requirement_id", &T::requirement_id),
                 required("role_id", &T::role_id), required("presentation_id", &T::presentation_id),
                 required("device_presentation", &T::device_presentation), required("candidates", &T::candidates));
PLORIMETH_RECORD(ConnectionAuthorityReadiness,
                 optional("primary_is_ordinary_idle", &T::primary_is_ordinary_idle, WriteRule::omit_absent),
                 required("stage_selection_guidance", &T::stage_selection_guidance, WriteRule::omit_empty),
                 required("configuration", &T::configuration), required("demand", &T::demand),
                 required("primary_presentation", &T::primary_presentation));
PLORIMETH_RECORD(ConnectionOtherConfiguredConnections, required("heading_presentation", &T::heading_presentation),
                 required("role_ids", &T::role_ids));
PLORIMETH_RECORD(ConnectionUnassignedConnection, required("endpoint_id", &T::endpoint_id),
                 required("presentation", &T::presentation),
                 optional("locator_presentation", &T::locator_presentation));
PLORIMETH_RECORD(ConnectionUnassignedConnections, required("heading_presentation", &T::heading_presentation),
                 required("connections", &T::connections));
