#pragma once
// A resident host for tests: it records what the runtime hands it and gives
// back what the test scripted, or the scripted refusal.

#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "runtime/resident/resident_host.h"

class FakeResidentHost : public ResidentHost {
public:
    // Scripted answers.
    std::optional<std::string> project_id;
    std::set<std::string> live_capture_sensitive_controls;
    std::optional<std::string> block_message;
    std::variant<PanelHostParts, ResidentHostError> panel_parts;

    // Recorded inputs, in call order.
    int project_id_calls = 0;
    std::vector<ProtocolPanelControl> asked_controls;
    std::vector<PanelHostInput> panel_inputs;

    std::optional<std::string_view> current_project_id() override {
        ++project_id_calls;
        if (!project_id) return std::nullopt;
        return std::string_view(*project_id);
    }
    bool is_live_capture_sensitive(const ProtocolPanelControl& control) override {
        asked_controls.push_back(control);
        return live_capture_sensitive_controls.contains(control.control_id.text());
    }
    std::optional<std::string> live_capture_block_message() override { return block_message; }
    std::expected<PanelHostParts, ResidentHostError> contribute_panel_parts(const PanelHostInput& input) override {
        panel_inputs.push_back(input);
        if (const auto* error = std::get_if<ResidentHostError>(&panel_parts)) return std::unexpected(*error);
        return std::get<PanelHostParts>(panel_parts);
    }
};
