#pragma once
// Two members of the panel state that are derived rather than stored: the
// newest backend attachment inspection diagnostics reported for the run the
// panel shows, found in the journal, and the freshness of the project state,
// derived from the hardware proof.

#include <optional>
#include <span>
#include <string_view>

#include "protocol/codec/codec.h"
#include "protocol/envelope/event_envelope.h"
#include "protocol/envelope/panel_evidence.h"
#include "protocol/envelope/panel_hardware_readiness.h"

// Schema version of the worker-extension events that carry the diagnostics.
inline constexpr std::string_view kAttachmentInspectionDiagnosticsSchema =
    "stage-adapter-attachment-inspection-diagnostics-v1";

// One whole diagnostics document: at most 128 nesting levels, and only white
// space after the value.
codec::Result<ProtocolBackendAttachmentInspectionDiagnostics>
read_protocol_backend_attachment_inspection_diagnostics_from_text(std::string_view text);

// Walks `journal` (oldest first) from the newest event back and gives the
// first diagnostics document that an event naming `workflow_run_id` carries
// for that same run.  A document that does not read is passed over, so an
// older report can still answer; nothing here fails the panel.
std::optional<ProtocolBackendAttachmentInspectionDiagnostics> find_attachment_inspection_diagnostics(
    std::span<const EventEnvelope> journal, std::string_view workflow_run_id);

// Clean and trusted only for a passed proof; any other proof makes the state
// dirty and untrusted, with the proof's summary as the reason.  No proof, no
// freshness.
std::optional<ProtocolPanelStateFreshness> state_freshness(const std::optional<ProtocolPanelHardwareProof>& proof);
