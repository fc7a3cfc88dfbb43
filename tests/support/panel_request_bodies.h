/*
 * Turns an operation name into a JSON request body by a chain of string comparisons that returns
 * at the first match. Fragments used by more than one body, and the nested handles, are built
 * first and joined in by concatenation. The result is plain text that nothing here parses, so a
 * slip in a literal shows only when a caller decodes it.
 */
#pragma once
// The smallest well-formed body of each panel, approval, terminal and
// presentation-host operation, shared by the envelope tests and the route
// tests so both read the same bodies.

#include <optional>
#include <string>
#include <string_view>

namespace test_support {

// An unknown name gives nullopt, which differs from the "{}" returned for operations whose
// smallest body is an empty object. A caller can therefore tell a missing entry from an empty
// request.
inline std::optional<std::string> panel_request_body(std::string_view name) {
    // Bare members without braces, so they can open an object or follow other members; each use
    // adds its own braces and commas. The target and the handles below are whole objects and go in
    // as values.
    const std::string triple = R"("surface_id":"s","surface_revision":"r","control_id":"c")";
    const std::string target = R"({"runtime_session_id":"r","frontend_connection_id":"f","host_incarnation":"h"})";
    const std::string selection_handle =
        R"({"handle_id":"h","surface_id":"s","surface_revision":"r","stage_id":"st","config_path":"",)"
        R"("config_state_fingerprint":""})";
    const std::string edit_handle =
        R"({"handle_id":"h","surface_id":"s","field_id":"","config_path":"","config_state_fingerprint":"",)"
        R"("control_kind":"text"})";
    if (name == "publish_presentation_host") return R"({"host_incarnation":"h","catalog_revision":"c","actions":[]})";
    if (name == "read_applied_presentation")
        return R"({"presentation_request_id":"p","target":)" + target + R"(,"parts":[]})";
    // The source and payload keys are written with explicit nulls, so they are present in the body
    // although they carry no value.
    if (name == "submit_presentation_action")
        return R"({"presentation_request_id":"p","target":)" + target +
               R"(,"source":null,"action_id":"a","payload":null})";
    if (name == "get_presentation_result") return R"({"runtime_session_id":"r","presentation_request_id":"p"})";
    if (name == "report_presentation_result")
        return R"({"presentation_request_id":"p","target":)" + target + R"(,"outcome":"applied"})";
    if (name == "answer_interaction") return R"({"answer":{"interaction_id":"i","response_id":"r"}})";
    if (name == "inspect_presentation_catalog" || name == "open_panel_stream" || name == "read_observation_terminal")
        return "{}";
    if (name == "issue_panel_control_delegation" || name == "issue_panel_control_approval") return "{" + triple + "}";
    if (name == "request_panel_control_approval") return "{" + triple + R"(,"submission_idempotency_key":"k"})";
    if (name == "cancel_panel_control_approval_request") return R"({"approval_request_id":"q",)" + triple + "}";
    if (name == "submit_panel_control_event") return "{" + triple + R"(,"event_kind":"submit_setup_action"})";
    if (name == "submit_panel_settings_edit") return R"({"handle":)" + edit_handle + R"(,"value":{"text":""}})";
    if (name == "submit_panel_stage_adapter_selection")
        return R"({"handle":)" + selection_handle + R"(,"adapter_id":"a"})";
    if (name == "ack_panel_stream_sequence") return R"({"stream_session_id":"k","through_stream_sequence":0})";
    if (name == "read_observation_approval_status") return R"({"approval_request_id":"q"})";
    if (name == "submit_observation_terminal_input")
        return R"({"adapter_session_id":"s","terminal_id":"t","interaction_generation":0,"input_sequence":0,"text":""})";
    return std::nullopt;
}

}  // namespace test_support
