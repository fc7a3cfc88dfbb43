/*
 * Derives two panel values from data the caller passes in, keeping no state. The diagnostics
 * search filters journal events by run, surface and schema version before parsing their text, and
 * the freshness is a direct mapping from a hardware proof.
 */
#include "runtime/resident/attachment_inspection.h"

#include <algorithm>

codec::Result<ProtocolBackendAttachmentInspectionDiagnostics>
read_protocol_backend_attachment_inspection_diagnostics_from_text(std::string_view text) {
    return codec::read_json_text<ProtocolBackendAttachmentInspectionDiagnostics>(text);
}

namespace {

bool names_run(const std::vector<ObjectReference>& references, std::string_view workflow_run_id) {
    // Both the type and the id must match, so an object of another type with the same id does not
    // count.
    return std::any_of(references.begin(), references.end(), [&](const ObjectReference& r) {
        return r.object_type == ObjectType::workflow_run && r.object_id.text() == workflow_run_id;
    });
}

}  // namespace

std::optional<ProtocolBackendAttachmentInspectionDiagnostics> find_attachment_inspection_diagnostics(
    std::span<const EventEnvelope> journal, std::string_view workflow_run_id) {
    for (auto event = journal.rbegin(); event != journal.rend(); ++event) {
        if (!event->extension_data) continue;
        const BoundedExtensionData& extension = *event->extension_data;
        // Either list may name the run: the event's own correlation or that of its extension data.
        if (!names_run(event->object_correlation, workflow_run_id) &&
            !names_run(extension.correlation, workflow_run_id))
            continue;
        if (extension.surface != BoundedExtensionSurface::worker_extension ||
            extension.schema_version != kAttachmentInspectionDiagnosticsSchema)
            continue;
        // Parsing comes last, so only events that passed the checks above pay for it. If the
        // newest match for `run-7` holds a document about `run-8`, the loop goes on to the next
        // older event.
        auto diagnostics = read_protocol_backend_attachment_inspection_diagnostics_from_text(extension.data.text());
        // A report filed under this run but describing another is not this run's.
        if (diagnostics && diagnostics->workflow_run_id.text() == workflow_run_id) return std::move(*diagnostics);
    }
    return std::nullopt;
}

std::optional<ProtocolPanelStateFreshness> state_freshness(const std::optional<ProtocolPanelHardwareProof>& proof) {
    if (!proof) return std::nullopt;
    ProtocolPanelStateFreshness freshness;
    if (proof->status == ProtocolPanelHardwareProofStatus::passed) {
        freshness.status = ProtocolPanelStateFreshnessStatus::clean;
        freshness.proof_trust = ProtocolPanelProofTrustStatus::trusted;
        freshness.reason = "runtime hardware proof is trusted for current project state";
    } else {
        freshness.status = ProtocolPanelStateFreshnessStatus::dirty;
        freshness.proof_trust = ProtocolPanelProofTrustStatus::not_trusted;
        freshness.reason = proof->summary;
    }
    // The exact status is kept beside the two-way result, because every status other than passed
    // becomes dirty above and could not be told apart otherwise.
    freshness.hardware_proof_status = proof->status;
    freshness.source = proof->source;
    freshness.workflow_run_id = proof->workflow_run_id;
    return freshness;
}
