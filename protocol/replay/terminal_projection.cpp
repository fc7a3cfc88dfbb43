/*
 * Binds the terminal projection and its action preview to their wire keys. The projection is flat:
 * session, adapter, recording and terminal state are written side by side in one object, with
 * nested records only where a member has a record type. Absent members follow one of two rules,
 * chosen entry by entry, so a new optional member needs a deliberate choice between null and
 * omission.
 */
#include "protocol/replay/terminal_projection.h"

#include "protocol/codec/declare.h"

namespace {
// Passing this as the third argument removes the key when the value is absent; without it the key
// stays and holds null.
constexpr auto omit = codec::WriteRule::omit_absent;
}  // namespace

// Both lists are required, so an adapter without actions is written with empty lists.
PLORIMETH_RECORD(ProtocolObservationAdapterActionPreview, required("backend_id", &T::backend_id),
                 required("actions", &T::actions), required("presentation_objects", &T::presentation_objects));

// For example, an absent session_failure is written as null, but an absent connection_wait leaves
// no key at all. Dropping or adding an omit here changes which keys a reader can count on.
PLORIMETH_RECORD(
    ProtocolObservationTerminalProjection, optional("assistant_hardware_access", &T::assistant_hardware_access, omit),
    optional("replay_library_revision", &T::replay_library_revision), optional("backend_id", &T::backend_id),
    required("session_state", &T::session_state), optional("session_failure", &T::session_failure),
    optional("connection_wait", &T::connection_wait, omit), optional("selected_adapter", &T::selected_adapter),
    required("description_state", &T::description_state),
    optional("description_unavailable_reason", &T::description_unavailable_reason),
    required("has_observation_streams", &T::has_observation_streams), required("has_actions", &T::has_actions),
    required("independent_interaction", &T::independent_interaction),
    required("interaction_generation", &T::interaction_generation),
    required("recording_requested", &T::recording_requested),
    required("interaction_requested", &T::interaction_requested),
    optional("adapter_action_snapshot", &T::adapter_action_snapshot),
    optional("adapter_action_preview", &T::adapter_action_preview, omit),
    required("adapter_control_states", &T::adapter_control_states),
    optional("adapter_session_id", &T::adapter_session_id), optional("live_session_id", &T::live_session_id),
    optional("terminal", &T::terminal), required("connected", &T::connected), required("connecting", &T::connecting),
    required("recording", &T::recording), optional("session_start_blocker", &T::session_start_blocker, omit),
    required("can_connect", &T::can_connect), required("can_disconnect", &T::can_disconnect),
    required("can_record", &T::can_record), required("input_enabled", &T::input_enabled),
    optional("input_blocker", &T::input_blocker), optional("confirmation_requirement", &T::confirmation_requirement),
    required("next_input_sequence", &T::next_input_sequence), required("max_input_bytes", &T::max_input_bytes),
    required("oldest_sequence", &T::oldest_sequence), required("through_sequence", &T::through_sequence),
    required("latest_sequence", &T::latest_sequence), required("gap", &T::gap), required("output", &T::output),
    required("input_outcomes", &T::input_outcomes), optional("ended_reason", &T::ended_reason));
