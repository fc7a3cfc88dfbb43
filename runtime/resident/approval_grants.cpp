/*
 * Reads a stored approval request back from its parsed JSON. The record declarations give the
 * codec the key of each field, all of them required, and the reader looks up the two grants and
 * the context by key in turn. What happens to a member that fails to read depends on its kind: a
 * grant ends the whole read, a context is passed over.
 */
#include "runtime/resident/approval_grants.h"

#include <utility>

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ObservationGrantBinding, required("adapter_session_id", &T::adapter_session_id),
                 required("interaction_generation", &T::interaction_generation),
                 required("runtime_session_id", &T::runtime_session_id),
                 required("authority_epoch", &T::authority_epoch), required("policy_revision", &T::policy_revision),
                 required("target", &T::target), required("confirmation", &T::confirmation));

PLORIMETH_RECORD(TargetActionGrantBinding, required("requester_role", &T::requester_role),
                 required("runtime_session_id", &T::runtime_session_id),
                 required("authority_epoch", &T::authority_epoch), required("invocation_id", &T::invocation_id),
                 required("action_id", &T::action_id), required("arguments_json", &T::arguments_json),
                 required("fingerprint", &T::fingerprint));

PLORIMETH_RECORD(PanelControlApprovalContext, required("revision", &T::revision), required("control", &T::control));

namespace {

// The member under `key` read as T: absent when the key is missing, the
// error when it does not read.
template <class T> std::optional<codec::Result<T>> read_member(codec::JsonObject& payload, std::string_view key) {
    const auto it = payload.find(key);
    if (it == payload.end()) return std::nullopt;
    // The value is moved out and its key stays behind, so a key can be read only once per payload.
    return codec::read_json_value<T>(std::move(it->second));
}

}  // namespace

std::optional<StoredPanelControlApprovalRequest> read_panel_control_approval_request(codec::JsonValue payload) {
    auto* object = payload.as_object();
    if (!object) return std::nullopt;
    StoredPanelControlApprovalRequest request;
    if (auto grant = read_member<ObservationGrantBinding>(*object, "observation_grant")) {
        // The outer optional tells whether the key was there, the inner result whether it read;
        // `**grant` passes through both.
        if (!*grant) return std::nullopt;
        request.observation_grant = std::move(**grant);
    }
    if (auto grant = read_member<TargetActionGrantBinding>(*object, "target_action_grant")) {
        if (!*grant) return std::nullopt;
        request.target_action_grant = std::move(**grant);
    }
    if (auto context = read_member<PanelControlApprovalContext>(*object, "panel_control_context"); context && *context)
        request.panel_control_context = std::move(**context);
    // An object with none of the three keys still gives a request, with every member empty; that
    // differs from the nullopt for a dropped one.
    return request;
}
