/*
 * Turns short arguments into policy events whose extension data holds a JSON payload. The helpers
 * for single records and the ApprovalRequest struct all end in record, which wraps a schema
 * version and a payload text in an envelope. Grants and control contexts are not events
 * themselves: their helpers return JSON text to be placed in an ApprovalRequest member. The kind
 * inside the payload tells apart records that share a schema version.
 */
#pragma once
// Builds the panel's journal records as a resident owner would append them:
// control-authority transitions, approval requests with their grants and
// control context, cancellations, approvals and delegations.  Payloads are
// JSON texts, so a test can also write one that is malformed.

#include <optional>
#include <string>
#include <utility>

#include "protocol/codec/codec.h"
#include "protocol/envelope/event_envelope.h"
#include "runtime/resident/approval_grants.h"

namespace panel_records {

// The payload is taken as text and is not parsed here, so a malformed one reaches the code under
// test unchanged. Event id and ordering token both come from `token`, so a test that gives
// distinct tokens also gets distinct ids: "t5" gives the id "event-t5".
inline EventEnvelope record(std::string token, std::string schema_version, std::string data,
                            BoundedExtensionSurface surface = BoundedExtensionSurface::policy_extension) {
    EventEnvelope event;
    // This must come before the move of `token` below, which leaves the string without a reliable
    // value.
    event.event_id = "event-" + token;
    event.event_family = EventFamily::policy;
    event.event_transition = "panel.recorded";
    event.ordering_token = std::move(token);
    event.trace_id = "trace-1";
    event.extension_data = BoundedExtensionData{.surface = surface,
                                                .schema_version = std::move(schema_version),
                                                .correlation = {},
                                                .source_ids = {},
                                                .data = OpaqueExtensionData(std::move(data))};
    return event;
}

// An event of the workflow, no panel record.
inline EventEnvelope ordinary(std::string token) {
    EventEnvelope event;
    event.event_id = "event-" + token;
    // The family is notice and no extension data is set, so there is no schema version or payload
    // to read as a panel record.
    event.event_family = EventFamily::notice;
    event.event_transition = "notice.shown";
    event.ordering_token = std::move(token);
    event.trace_id = "trace-1";
    return event;
}

// Gives the text as a JSON string with its quotes and needed escapes, so an argument containing a
// quote mark cannot break the payload around it.
inline std::string quoted(const std::string& text) { return codec::to_json_text(codec::JsonValue(text)); }

// "assistant" or "direct_control" (or any other text, which names neither).
inline EventEnvelope control_authority(std::string token, const std::string& authority) {
    return record(std::move(token), "control-authority-v1",
                  R"({"kind":"control_authority_transitioned","authority":)" + quoted(authority) + "}");
}

// Shares its schema version with approval_consumed, so a reader has to look at the kind to tell
// issue from use.
inline EventEnvelope approval_issued(std::string token, const std::string& control_id) {
    return record(std::move(token), "panel-control-approval-v1",
                  R"({"kind":"panel_control_approval_issued","control_id":)" + quoted(control_id) + "}");
}

// Carries no control id, so the payload alone does not say which approval was used.
inline EventEnvelope approval_consumed(std::string token) {
    return record(std::move(token), "panel-control-approval-v1", R"({"kind":"panel_control_approval_consumed"})");
}

// The kind is the caller's, so one helper covers each delegation record as well as kinds that no
// reader knows.
inline EventEnvelope delegation(std::string token, const std::string& kind) {
    return record(std::move(token), "panel-control-delegation-v1", R"({"kind":)" + quoted(kind) + "}");
}

inline EventEnvelope request_canceled(std::string token, const std::string& approval_request_id) {
    return record(std::move(token), "panel-control-approval-request-v1",
                  R"({"kind":"panel_control_approval_request_canceled","approval_request_id":)" +
                      quoted(approval_request_id) + "}");
}

// An observation grant asked under `authority_epoch`.
inline std::string observation_grant(const std::string& authority_epoch) {
    // The adapter session a1 and interaction generation 4 stand both in the grant and in its
    // target, and the two places agree. A test that needs them to differ has to edit the text.
    return R"({"adapter_session_id":"a1","authority_epoch":)" + quoted(authority_epoch) +
           R"(,"confirmation":{"confirmation_kind":"flash","expected_acknowledgment_id":"ack",)"
           R"("policy_fingerprint":""},"interaction_generation":4,"policy_revision":"",)"
           R"("runtime_session_id":"rs","target":{"kind":"terminal_input","adapter_session_id":"a1",)"
           R"("terminal_id":"t1","interaction_generation":4,"input_sequence":9,"text":"ls"}})";
}

// A target-action grant asked by `requester_role` under `authority_epoch`.
inline std::string target_action_grant(const std::string& requester_role, const std::string& authority_epoch) {
    // arguments_json is a string that itself holds JSON, here an empty object, and not a nested
    // object.
    return R"({"requester_role":)" + quoted(requester_role) + R"(,"runtime_session_id":"rs","authority_epoch":)" +
           quoted(authority_epoch) +
           R"(,"invocation_id":"inv-1","action_id":"act-1","arguments_json":"{}","fingerprint":"f"})";
}

// Goes through the codec from a typed value, so its member names follow the record's own
// definition, unlike the grants above, which are spelled out by hand.
inline std::string control_context(const PanelControlApprovalContext& context) {
    return codec::write_json_text(context);
}

// An approval request; each member is its JSON text, none leaves it out.
struct ApprovalRequest {
    // A member holds raw JSON, not plain text, which is why the defaults go through quoted.
    // Setting it to null in JSON text writes the key with a null value, while std::nullopt drops
    // the key, so a test can try both.
    std::optional<std::string> approval_request_id = quoted("req-1");
    std::optional<std::string> base_surface_revision = quoted("t0");
    std::optional<std::string> control_id = quoted("flash");
    std::optional<std::string> submission_idempotency_key = quoted("key-1");
    std::optional<std::string> headline = quoted("Flash the board?");
    std::optional<std::string> consequence = quoted("The board is rewritten.");
    std::optional<std::string> approve_label = quoted("Approve");
    std::optional<std::string> cancel_label = quoted("Cancel");
    // The grants and the context are left out unless a test sets them. Inside this struct these
    // member names hide the free functions of the same name.
    std::optional<std::string> observation_grant;
    std::optional<std::string> target_action_grant;
    std::optional<std::string> panel_control_context;

    // Each member is written with a leading comma, which works because kind always comes first.
    // With everything but control_id cleared the result is
    // {"kind":"panel_control_approval_requested","control_id":"flash"}.
    std::string payload() const {
        std::string out = R"({"kind":"panel_control_approval_requested")";
        // The table points at the members instead of copying them, and its order is the order of
        // the keys in the text.
        const std::pair<const char*, const std::optional<std::string>*> members[] = {
            {"approval_request_id", &approval_request_id},
            {"base_surface_revision", &base_surface_revision},
            {"control_id", &control_id},
            {"submission_idempotency_key", &submission_idempotency_key},
            {"headline", &headline},
            {"consequence", &consequence},
            {"approve_label", &approve_label},
            {"cancel_label", &cancel_label},
            {"observation_grant", &observation_grant},
            {"target_action_grant", &target_action_grant},
            {"panel_control_context", &panel_control_context},
        };
        // The first test of `*value` asks whether the optional is set, not whether its text is
        // empty: an empty text would still write the key, with nothing after the colon.
        for (const auto& [key, value] : members)
            if (*value) out += std::string(",\"") + key + "\":" + **value;
        return out + "}";
    }
    // The payload is made afresh on each call, so a test can change a member and build again under
    // another token.
    EventEnvelope build(std::string token) const {
        return record(std::move(token), "panel-control-approval-request-v1", payload());
    }
};

}  // namespace panel_records
