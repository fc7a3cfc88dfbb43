// Every enumeration of the replay records: all wire names round-trip in
// declaration order, the one-key object form reads, and an unknown name fails
// with the full list.  The names are those the protocol fixes, written out
// here independently of the declarations they check.
#include <functional>
#include <string>
#include <vector>

#include "protocol/common/operation_kind.h"
#include "protocol/presentation/vocabularies.h"
#include "protocol/device_binding/link_roles.h"
#include "protocol/replay/presentation_host.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/plot_view_projection.h"
#include "protocol/sample_stream/plot_view_request.h"
#include "protocol/sample_stream/timeline_mapping.h"
#include "protocol/sample_stream/timeline_projection.h"
#include "protocol/event_stream/event_stream_chunk.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/event_stream/event_stream_views.h"
#include "protocol/control_plane/debug_snapshot.h"
#include "protocol/control_plane/preparation.h"
#include "protocol/control_plane/procedure_snapshot.h"
#include "protocol/envelope/panel_access_destinations.h"
#include "protocol/envelope/panel_control_approvals.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/panel_evidence.h"
#include "protocol/envelope/panel_hardware_readiness.h"
#include "protocol/envelope/panel_setup_actions.h"
#include "protocol/envelope/panel_setup_facts.h"
#include "protocol/envelope/panel_channel_cards.h"
#include "protocol/envelope/panel_settings_builds.h"
#include "protocol/envelope/panel_settings_edit.h"
#include "protocol/envelope/panel_settings_surface.h"
#include "protocol/envelope/panel_workflow_blocks.h"
#include "protocol/envelope/panel_setup_readiness.h"
#include "protocol/envelope/project_creation_surface.h"
#include "protocol/envelope/resident_answers.h"
#include "protocol/envelope/workflow_vocabularies.h"
#include "protocol/presentation/compatibility.h"

#include <gtest/gtest.h>

namespace {

// One entry of the table in rows(): an enumeration's wire names beside two closures that hide its
// C++ type. Because the type is erased behind std::function, unrelated enumerations fit in one
// vector and each test needs only one loop over them. Both closures deal in indexes and text, so a
// test compares plain strings and never has to name the enumeration. An entry owns its names, and
// its closures capture nothing, so it can be copied freely.
struct EnumRow {
    // Label for failure reports only. It is written out next to the template argument and nothing
    // compares the two, so a wrong label would not fail a test; it would only misname the row in
    // the trace. The pointer is not owned, which holds because the rows pass string literals, and
    // those live for the whole program.
    const char* type;
    // Position carries meaning: names[i] must be the wire name of the enumerator whose value is i.
    // With {"temporary", "saved"}, value 0 is written as temporary and value 1 as saved. The list
    // must not be empty, because the unknown-name test calls front() without a check, and its
    // first name must begin with a lowercase ASCII letter, because that test changes the letter's
    // case by arithmetic.
    std::vector<std::string> names;
    // Writes variant i (or gives "" past the end) and reads a text back as
    // the index of the variant it names, or the error text.
    std::function<std::string(std::size_t)> write;
    // Success gives the index in decimal, such as 2 for the third name, and failure gives the
    // error's message. One string for both outcomes keeps the checks short and makes them
    // informative: a check that expects an index shows the reader's complaint when the read fails,
    // and a check that expects an error shows the index when the text was accepted.
    std::function<std::string(const std::string&)> read;
};

// Builds the entry for E, which cannot be deduced from the arguments and so is named at each call.
// The enumerators of E must be numbered from 0 without gaps, in the order of the names, because
// both closures turn a value into an index and back with a bare cast. If the third enumerator had
// the explicit value 5, its name would read back as 5 where the test expects 2.
template <class E> EnumRow row(const char* type, std::vector<std::string> names) {
    // The names were taken by value, so they can be moved into the entry. The cast checks no
    // range: an index beyond the last enumerator makes a value that no enumerator names. The tests
    // stay below names.size(), so they ask only for values that the table has a name for.
    return {type, std::move(names), [](std::size_t i) { return codec::write_json_text(static_cast<E>(i)); },
            [](const std::string& text) {
                // E is fixed when the entry is built, so this calls the reader of that one
                // enumeration. The result holds either a value or an error, and it is tested
                // before either is touched.
                auto r = codec::read_json_text<E>(text);
                // The message is the bare text without a position, which is why the unknown-name
                // test can compare it whole against a string that ends with the list of names. The
                // enumerator is cast first because std::to_string works on numbers.
                return r ? std::to_string(static_cast<std::size_t>(*r)) : r.error().message;
            }};
}

// Rebuilds the end of the unknown-variant message from the table's own names, so the reader's text
// is compared with an independent list. The wording depends on the count: one name, two names, and
// three or more each have their own form. Names keep the table's order, so the message check
// notices a changed order too. An empty list would fall through to the last form and give only its
// opening words; no row is empty.
std::string expected_list(const std::vector<std::string>& names) {
    // A single name stands alone, without a lead-in or a conjunction. For {"us"} the result is
    // `us`, so the whole message for Nope ends with: expected `us`.
    if (names.size() == 1) return "`" + names[0] + "`";
    // Two names are joined by "or" and take no "one of" in front. For {"little", "big"} the result
    // is `little` or `big`.
    if (names.size() == 2) return "`" + names[0] + "` or `" + names[1] + "`";
    // From three names on there is a lead-in and a comma-separated list, with no "or" before the
    // last name. For {"info", "warning", "error"} the result is: one of `info`, `warning`,
    // `error`.
    std::string out = "one of ";
    // The separator goes in front of each name except the first, so no comma is left at the end: i
    // = 0 adds only a backquote before the name, i = 1 adds comma, space and backquote. The
    // parentheses around the conditional are needed. Without them the additions would belong to
    // the else branch alone, and each name after the first would shrink to its bare separator.
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", `" : "`") + names[i] + "`";
    return out;
}

// Kept whole: one row per enumeration with its names; the rows read best side by side.
std::vector<EnumRow> rows() {
    // Order inside a row is part of the check, while the order of the rows is free. Related
    // enumerations may number the same word differently: gap is index 3 in
    // ProtocolRasterCursorCoverage but 1 in ProtocolSampleFrameCursorCoverage, so a row cannot be
    // copied from its neighbour unchecked. A new enumerator's name goes at the index equal to its
    // value; placed in the middle, it shifts the later ones. A new enumeration must be entered by
    // hand, since nothing here notices one without a row. The table is built afresh on each call.
    return {
        row<ProtocolObservationReplayTrackGenerationRole>("ProtocolObservationReplayTrackGenerationRole",
                                                          {"initial", "append", "supersede"}),
        row<ProtocolObservationReplayTrackGenerationStatus>(
            "ProtocolObservationReplayTrackGenerationStatus",
            {"healthy", "superseded", "failed", "rejected", "aborted", "unavailable"}),
        row<ProtocolObservationReplayTrackBandwidthClass>("ProtocolObservationReplayTrackBandwidthClass",
                                                          {"modest", "high_bandwidth"}),
        row<ProtocolObservationReplayTrackTransportPlacement>("ProtocolObservationReplayTrackTransportPlacement",
                                                              {"shared_framed", "separate_physical"}),
        row<ProtocolObservationReplayPersistenceState>("ProtocolObservationReplayPersistenceState",
                                                       {"temporary", "saved"}),
        row<ProtocolObservationReplaySubsystemHealth>("ProtocolObservationReplaySubsystemHealth",
                                                      {"healthy", "degraded"}),
        row<ProtocolObservationReplayPlorimethTileSidecarStatus>(
            "ProtocolObservationReplayPlorimethTileSidecarStatus",
            {"healthy", "segment_aware_canonical", "missing", "stale", "corrupt", "partial", "unavailable"}),
        row<ProtocolObservationReplayPlorimethTileSidecarPolicy>(
            "ProtocolObservationReplayPlorimethTileSidecarPolicy",
            {"read_existing", "allow_bounded_build", "fail_if_missing"}),
        row<ProtocolPlorimethBucketCoverage>("ProtocolPlorimethBucketCoverage",
                                             {"representative", "sparse", "missing"}),
        row<ProtocolObservationReplayPlorimethViewTrackKind>("ProtocolObservationReplayPlorimethViewTrackKind",
                                                             {"sample_waveform", "event_markers", "behavior_timeline"}),
        row<ProtocolObservationReplayPlorimethViewTrackStatus>("ProtocolObservationReplayPlorimethViewTrackStatus",
                                                               {"healthy", "empty", "capped", "failed", "unavailable"}),
        row<ProtocolObservationReplayRepairOutcome>("ProtocolObservationReplayRepairOutcome",
                                                    {"repairable", "repaired", "no_op", "partially_repaired",
                                                     "not_repairable", "not_repairable_without_migration", "failed"}),
        row<ProtocolRasterCursorCoverage>("ProtocolRasterCursorCoverage",
                                          {"in_segment", "before_first", "after_last", "gap", "missing_dependency"}),
        row<ProtocolSampleFrameCursorCoverage>("ProtocolSampleFrameCursorCoverage",
                                               {"in_segment", "gap", "before_first", "after_last"}),
        row<ProtocolStreamArtifactSubstrateKind>("ProtocolStreamArtifactSubstrateKind",
                                                 {"event_stream", "sample_stream"}),
        row<ProtocolStreamArtifactMaintenanceHealthCheckDepth>("ProtocolStreamArtifactMaintenanceHealthCheckDepth",
                                                               {"none", "shallow", "deep"}),
        row<ProtocolStreamArtifactMaintenanceArtifactKind>(
            "ProtocolStreamArtifactMaintenanceArtifactKind",
            {"event_stream", "sample_stream", "observation_artifact", "derived_json"}),
        row<ProtocolStreamArtifactMaintenanceActionKind>(
            "ProtocolStreamArtifactMaintenanceActionKind",
            {"cleanup_stale_temporary", "retention_evict", "retry_pending_cleanup", "cascade_derived_cache",
             "mark_unhealthy"}),
        row<ProtocolStreamArtifactMaintenanceActionStatus>("ProtocolStreamArtifactMaintenanceActionStatus",
                                                           {"planned", "success", "failure", "skipped"}),
        row<ProtocolSampleStreamVisualizationIntent>("ProtocolSampleStreamVisualizationIntent", {"none", "plorimeth"}),
        row<ProtocolSampleStreamStorageOverflowPolicy>("ProtocolSampleStreamStorageOverflowPolicy",
                                                       {"best_effort_live_first", "strict_lossless"}),
        row<ProtocolSampleStreamRecordingLimitPolicy>("ProtocolSampleStreamRecordingLimitPolicy",
                                                      {"stop_at_limit", "rolling_window"}),
        row<ProtocolEventStreamSinkAdmissionStatus>("ProtocolEventStreamSinkAdmissionStatus",
                                                    {"not_requested", "accepted", "rejected", "pending"}),
        // "pending" comes last: index 1 is "accepted".
        row<ProtocolSampleStreamSinkAdmissionStatus>("ProtocolSampleStreamSinkAdmissionStatus",
                                                     {"not_requested", "accepted", "rejected", "pending"}),
        row<ProtocolEventStreamRecordingLimitPolicy>("ProtocolEventStreamRecordingLimitPolicy",
                                                     {"stop_at_limit", "rolling_window"}),
        row<ProtocolObservationDiagnosticLogContentState>("ProtocolObservationDiagnosticLogContentState",
                                                          {"complete", "empty", "truncated"}),
        row<ProtocolObservationProblemPhase>("ProtocolObservationProblemPhase",
                                             {"launch", "start", "recording", "stop"}),
        row<ProtocolObservationProblemActionId>("ProtocolObservationProblemActionId",
                                                {"choose_data_source", "open_connections", "open_adapter_log"}),
        row<ProtocolObservationProducerStreamKind>("ProtocolObservationProducerStreamKind", {"samples", "events"}),
        row<ProtocolObservationProducerEventStreamStorageIntent>("ProtocolObservationProducerEventStreamStorageIntent",
                                                                 {"none", "temporary"}),
        row<ProtocolObservationProducerEventStreamVisualizationIntent>(
            "ProtocolObservationProducerEventStreamVisualizationIntent", {"none", "trace_timeline"}),
        row<ProtocolObservationProducerArtifactRetentionClass>(
            "ProtocolObservationProducerArtifactRetentionClass",
            {"temporary", "promote_on_complete", "raw_retained", "pinned"}),
        row<ProtocolObservationSampleCrossingSlope>("ProtocolObservationSampleCrossingSlope",
                                                    {"rising", "falling", "both"}),
        row<StageConnectionAdmissionSubstitutionKind>("StageConnectionAdmissionSubstitutionKind",
                                                      {"text", "identifier"}),
        row<ProtocolPanelUserMessageLevel>("ProtocolPanelUserMessageLevel", {"info", "warning", "error"}),
        row<ProtocolPanelConsoleReferenceKind>("ProtocolPanelConsoleReferenceKind",
                                               {"html_document", "text_log", "structured_evidence", "artifact"}),
        row<StageDiagnosticSeverity>("StageDiagnosticSeverity", {"error", "warning", "note"}),
        row<ProtocolPresentationPartId>(
            "ProtocolPresentationPartId",
            {"graph", "navigation", "terminal", "spatial", "raster", "scene", "chrome", "device_control", "artifact"}),
        row<ProtocolPresentationOutcome>("ProtocolPresentationOutcome", {"pending", "applied", "observed", "refused",
                                                                         "superseded", "unavailable", "unknown"}),
        row<LinkRoleBindingPolicy>("LinkRoleBindingPolicy", {"required", "optional"}),
        // Declared by the neighbouring families; listed so that the names
        // the replay answers carry are checked in one place.
        row<ProtocolSampleStreamChannelKind>("ProtocolSampleStreamChannelKind", {"continuous", "state"}),
        row<ProtocolSampleStreamSampleType>("ProtocolSampleStreamSampleType", {"i16", "u16", "i32", "f32"}),
        row<ProtocolSampleStreamZoneClass>("ProtocolSampleStreamZoneClass", {"normal", "outside_normal", "danger"}),
        row<ProtocolSampleStreamFrameIntegrityStatus>("ProtocolSampleStreamFrameIntegrityStatus",
                                                      {"not_present", "provided", "verified", "invalid"}),
        row<ProtocolSampleStreamProjectedTimeUnit>("ProtocolSampleStreamProjectedTimeUnit", {"us"}),
        row<ProtocolSampleStreamProjectedTimePrecision>("ProtocolSampleStreamProjectedTimePrecision",
                                                        {"exact", "quantized"}),
        row<ProtocolBehaviorTimelineGroupStacking>("ProtocolBehaviorTimelineGroupStacking", {"lane_rows"}),
        row<ProtocolBehaviorTimelineUnmappedKeyPolicy>("ProtocolBehaviorTimelineUnmappedKeyPolicy",
                                                       {"drop", "show_by_key"}),
        row<ProtocolBehaviorTimelinePayloadEndian>("ProtocolBehaviorTimelinePayloadEndian", {"little", "big"}),
        row<ProtocolBehaviorTimelineLaneCategory>("ProtocolBehaviorTimelineLaneCategory", {"categorical"}),
        row<ProtocolBehaviorTimelineLaneSourceKind>("ProtocolBehaviorTimelineLaneSourceKind",
                                                    {"sampled_state", "event_transition", "event_begin_end"}),
        row<ProtocolPlorimethViewQualityPreference>("ProtocolPlorimethViewQualityPreference", {"live", "detailed"}),
        row<ProtocolEventStreamTimebaseOrigin>("ProtocolEventStreamTimebaseOrigin", {"session_start"}),
        row<ProtocolEventStreamEventKindRole>("ProtocolEventStreamEventKindRole", {"marker", "structural"}),
        row<ProtocolEventStreamSourcePolicy>("ProtocolEventStreamSourcePolicy", {"none", "optional", "required"}),
        row<ProtocolEventStreamChunkKind>("ProtocolEventStreamChunkKind",
                                          {"descriptor_amendment", "event_batch", "other"}),
        row<ProtocolEventStreamChunkIntegrityStatus>("ProtocolEventStreamChunkIntegrityStatus",
                                                     {"not_present", "provided", "verified", "invalid"}),
        row<ProtocolEventStreamAcquisitionMode>("ProtocolEventStreamAcquisitionMode",
                                                {"continuous", "bounded_window", "triggered_window"}),
        row<ProtocolEventStreamContinuousCompleteness>("ProtocolEventStreamContinuousCompleteness",
                                                       {"complete", "best_effort", "activity_only"}),
        row<ProtocolEventStreamAcquisitionBufferKind>("ProtocolEventStreamAcquisitionBufferKind",
                                                      {"on_target", "hardware_trace"}),
        row<ProtocolEventStreamTriggerFamily>(
            "ProtocolEventStreamTriggerFamily",
            {"manual", "event_keyed", "cross_stream_sample_keyed", "predicate_subset"}),
        row<ProtocolSceneViewKind>("ProtocolSceneViewKind", {"timed_scene"}),
        row<ProtocolEventStreamViewKind>("ProtocolEventStreamViewKind", {"timed_raster"}),
        row<ProtocolPresentationOwner>("ProtocolPresentationOwner", {"provider", "backend", "runtime_system"}),
        row<ProtocolPresentationSeverity>("ProtocolPresentationSeverity", {"info", "attention", "warning", "error"}),
        row<ProtocolPresentationSafetyClassification>("ProtocolPresentationSafetyClassification",
                                                      {"safe", "requires_confirmation", "dangerous", "irreversible"}),
        row<ProtocolPresentationSubstitutionKind>("ProtocolPresentationSubstitutionKind", {"text", "identifier"}),
        row<ProtocolPresentationTone>("ProtocolPresentationTone",
                                      {"positive", "informational", "neutral", "warning", "error"}),
        row<ProtocolPanelControlKind>("ProtocolPanelControlKind", {"button"}),
        row<ActionPendingState>("ActionPendingState", {"not_pending", "pending", "resolving"}),
        row<ActionEnabledState>("ActionEnabledState", {"enabled", "disabled", "unavailable"}),
        row<BlockerPolicySeverity>("BlockerPolicySeverity",
                                   {"warning", "blocking", "approval_required", "policy_denied"}),
        row<ProtocolControlAuthority>("ProtocolControlAuthority", {"direct_control", "assistant"}),
        row<ProtocolControlAuthorityTransitionKind>(
            "ProtocolControlAuthorityTransitionKind",
            {"operator_handoff_to_assistant", "agent_surrender_to_direct_control",
             "operator_takeover_to_direct_control"}),
        row<ClientRole>("ClientRole", {"observer", "minimal_agent", "assistant", "frontend_host"}),
        row<PanelMode>("PanelMode", {"assistant", "direct_control"}),
        row<ProtocolPanelApprovalSubmissionKind>("ProtocolPanelApprovalSubmissionKind",
                                                 {"panel_control", "observation_grant", "target_action_grant"}),
        row<ProtocolResidentStageAdapterSelectionAuthority>("ProtocolResidentStageAdapterSelectionAuthority",
                                                            {"current_control_authority"}),
        row<WorkspaceTrust>("WorkspaceTrust", {"unknown", "trusted", "untrusted", "restricted"}),
        row<TargetFamilySelectionState>("TargetFamilySelectionState",
                                        {"selected", "candidate", "ambiguous", "unavailable"}),
        row<ProtocolPreparationState>("ProtocolPreparationState", {"working", "waiting", "finished", "failed"}),
        row<ProtocolProcedureInvocationStatus>("ProtocolProcedureInvocationStatus",
                                               {"running", "returned", "interrupted"}),
        row<ProtocolDebugTargetState>("ProtocolDebugTargetState", {"unknown", "running", "stopped", "exited"}),
        row<ProtocolRuntimeHealthStatus>("ProtocolRuntimeHealthStatus",
                                         {"unknown", "ready", "degraded", "unavailable"}),
        row<ProtocolPanelSettingsControlKind>("ProtocolPanelSettingsControlKind",
                                              {"display", "dropdown", "text", "number"}),
        row<ProtocolPanelStageAdapterSelectionStatus>("ProtocolPanelStageAdapterSelectionStatus",
                                                      {"applied", "no_change"}),
        row<ProtocolPanelSettingsDisplayTier>("ProtocolPanelSettingsDisplayTier", {"primary", "advanced"}),
        row<ProtocolPanelSettingsValueRole>("ProtocolPanelSettingsValueRole", {"declared", "observed"}),
        row<ProtocolPanelSettingsBadgePolicy>("ProtocolPanelSettingsBadgePolicy", {"normal", "suppress_default"}),
        row<ProtocolPanelSettingsEmptyState>("ProtocolPanelSettingsEmptyState", {"show", "fold"}),
        row<ProtocolPanelSettingsCompositionEmphasis>("ProtocolPanelSettingsCompositionEmphasis", {"strong"}),
        row<ProtocolPanelSettingsMarkerEmphasis>("ProtocolPanelSettingsMarkerEmphasis", {"muted", "accent", "warning"}),
        row<ProtocolPanelSettingsLastBuildState>("ProtocolPanelSettingsLastBuildState", {"built", "not_built"}),
        row<ProtocolPanelEffectiveConfigSource>("ProtocolPanelEffectiveConfigSource",
                                                {"runtime_default", "runtime_derived", "profile", "project_config"}),
        row<ProtocolPanelEffectiveConfigValueKind>("ProtocolPanelEffectiveConfigValueKind",
                                                   {"scalar", "list_summary", "map_summary"}),
        row<ProtocolPanelWorkflowBlockSelectionKind>("ProtocolPanelWorkflowBlockSelectionKind",
                                                     {"fixed", "default", "profile_opt_in", "unregistered"}),
        row<ProtocolPanelStageAdapterNonSelectableReason>(
            "ProtocolPanelStageAdapterNonSelectableReason",
            {"declared_conflict", "structurally_unavailable", "run_in_progress"}),
        row<ProtocolPanelHardwareOperationAvailability>("ProtocolPanelHardwareOperationAvailability",
                                                        {"available", "blocked", "unsupported"}),
        row<ProtocolPanelStateFreshnessStatus>("ProtocolPanelStateFreshnessStatus", {"clean", "dirty", "unknown"}),
        row<ProtocolPanelProofTrustStatus>("ProtocolPanelProofTrustStatus", {"trusted", "not_trusted", "unknown"}),
        row<ProtocolPanelSetupReadinessEvidenceState>("ProtocolPanelSetupReadinessEvidenceState",
                                                      {"unknown", "current", "stale"}),
        row<ProtocolPanelPublishedEvidenceIndexState>("ProtocolPanelPublishedEvidenceIndexState",
                                                      {"ready", "error", "unsupported"}),
        row<ProtocolPanelSetupRecommendedAutoActionConfidence>("ProtocolPanelSetupRecommendedAutoActionConfidence",
                                                               {"safe_to_auto_execute", "user_should_confirm"}),
        row<CompatibilityAssessmentState>("CompatibilityAssessmentState",
                                          {"declared_match", "declared_conflict", "unknown"}),
        row<ProtocolWorkspaceFilePlanKind>(
            "ProtocolWorkspaceFilePlanKind",
            {"bootstrap_new_workflow", "migrate_existing_source", "adopt_compatible_project", "repair_provider_state"}),
        row<ProtocolWorkspaceFilePlanSafetyPolicy>(
            "ProtocolWorkspaceFilePlanSafetyPolicy",
            {"create_only", "preview_required", "fail_on_overwrite", "hash_matched_updates_only"}),
        row<ProtocolWorkspaceFilePlanOverwritePolicy>("ProtocolWorkspaceFilePlanOverwritePolicy",
                                                      {"must_not_exist", "replace_provider_owned", "hash_must_match"}),
        row<ProtocolProjectCreationConfirmationPolicy>("ProtocolProjectCreationConfirmationPolicy",
                                                       {"not_required", "confirm_before_apply", "confirm_dangerous"}),
        row<ProtocolProjectCreationClientEffectStatus>("ProtocolProjectCreationClientEffectStatus",
                                                       {"completed", "cancelled", "failed"}),
        row<ProtocolPanelHardwareProofStatus>("ProtocolPanelHardwareProofStatus",
                                              {"missing", "incomplete", "untrusted", "passed", "failed"}),
        row<ProtocolPanelSetupReadiness>("ProtocolPanelSetupReadiness",
                                         {"evaluating", "blocked", "action_required", "ready", "failed"}),
        row<ProtocolPanelSetupDiagnosticOwner>("ProtocolPanelSetupDiagnosticOwner",
                                               {"runtime", "provider", "target_family", "user", "external"}),
        row<ProtocolPanelSetupCheckState>("ProtocolPanelSetupCheckState",
                                          {"unknown", "checking", "passed", "missing", "failed", "stale"}),
        row<ProtocolPanelSetupToolStatus>(
            "ProtocolPanelSetupToolStatus",
            {"missing", "found_on_path", "found_by_configured_root", "found_in_known_root", "version_unsupported",
             "check_failed", "ambiguous", "not_required_for_project"}),
        row<ProtocolPanelSetupToolDiscoverySource>("ProtocolPanelSetupToolDiscoverySource",
                                                   {"workspace_configured_root", "user_configured_root", "known_root",
                                                    "path", "none", "ambiguous", "not_required", "check_failed"}),
        row<ProtocolBackendAttachmentInspectionOutcome>(
            "ProtocolBackendAttachmentInspectionOutcome",
            {"policy_absent", "policy_disabled", "session_open_failed", "admission_succeeded_close_succeeded",
             "admission_succeeded_close_failed", "admission_failed_close_succeeded", "admission_failed_close_failed"}),
        row<ProtocolPanelSetupProjectClassification>(
            "ProtocolPanelSetupProjectClassification",
            {"no_workspace", "empty_workspace", "recognized_project", "project_candidate", "unsupported_layout",
             "ambiguous_multi_project", "unavailable"}),
        row<ProtocolPanelSetupSeedState>("ProtocolPanelSetupSeedState", {"unknown", "compatible", "incompatible",
                                                                         "incomplete", "missing", "unavailable"}),
        row<ProtocolPanelSetupConfigState>("ProtocolPanelSetupConfigState",
                                           {"unknown", "missing", "invalid", "action_required", "ready", "failed"}),
        row<ProtocolPanelSetupFirstRunState>("ProtocolPanelSetupFirstRunState",
                                             {"unavailable", "not_ready", "required", "pending", "passed", "failed"}),
        row<ProtocolPanelSetupActionKind>("ProtocolPanelSetupActionKind",
                                          {"refresh_readiness", "select_existing_host_tool_root", "initialize_setup",
                                           "request_first_workflow_run", "other"}),
        row<ProtocolPanelSetupActionMutationBoundary>(
            "ProtocolPanelSetupActionMutationBoundary",
            {"read_only", "client_effect", "setup_mutation", "workflow_request", "hardware_facing"}),
    };
}

// Three conversions must agree on each index: value to text, quoted text to value, and one-key
// object to value. Swapping two enumerators fails in both directions although both names still
// exist, because index i then belongs to the other name. The inner loop ends with the table's
// names, so an enumerator that the table lacks is not reached here. It is the list of names
// compared in the next test that brings it to light, once the reader lists it.
TEST(ReplayEnumerations, EveryWireNameRoundTripsInDeclarationOrder) {
    // rows() returns a temporary vector. The range-based for keeps it alive until the loop ends,
    // so the reference r and the label pointer stay valid throughout the body.
    for (const auto& r : rows()) {
        // The same few checks serve every row, so their position in the source does not tell which
        // enumeration failed. The trace adds the row's label to each failure and ends with the
        // loop body, so a label does not carry over to the next row.
        SCOPED_TRACE(r.type);
        for (std::size_t i = 0; i < r.names.size(); ++i) {
            // The writer gives complete JSON text, so the quotes are part of the expected string:
            // index 0 of the ProtocolSampleStreamSampleType row must give five characters, i16 and
            // its two quotes. EXPECT is used rather than ASSERT so that the remaining names and
            // rows still run after a mismatch, and one run shows all names that are off.
            EXPECT_EQ(r.write(i), "\"" + r.names[i] + "\"");
            // Comparing the index, and not just success, catches a name that reads as a
            // neighbouring enumerator. In {"clean", "dirty", "unknown"}, the text "dirty" must
            // give 1.
            EXPECT_EQ(r.read("\"" + r.names[i] + "\""), std::to_string(i));
            // The object form has null as its content because these enumerators carry no data. It
            // must arrive at the same index as the plain string: {"saved":null} gives 1, just as
            // "saved" does.
            EXPECT_EQ(r.read("{\"" + r.names[i] + "\":null}"), std::to_string(i));
        }
    }
}

// Compares the refusal as a whole string, so the wording, the names and their order must all
// match. This covers what the round trip cannot see: a name that the reader lists but the table
// lacks makes the two lists differ. Two texts are tried on each row, one that resembles no name
// and one that differs from a real name only in the case of its first letter.
TEST(ReplayEnumerations, UnknownNameListsEveryWireName) {
    for (const auto& r : rows()) {
        SCOPED_TRACE(r.type);
        // Nope stands in no row, so each reader has to refuse it. For
        // ProtocolPanelSettingsEmptyState the full text is: unknown variant `Nope`, expected
        // `show` or `fold`.
        EXPECT_EQ(r.read("\"Nope\""), "unknown variant `Nope`, expected " + expected_list(r.names));
        // Names are compared byte for byte: another letter case is unknown.
        std::string upper = r.names.front();
        // Turns a lowercase ASCII letter into its capital: i is 105, and 105 - 97 + 65 = 73 is I,
        // so i16 becomes I16. The sum is computed as int, hence the cast back to char. It works
        // only for a to z. A name starting with the digit 1 would give 49 - 97 + 65 = 17, a
        // control character that JSON does not allow bare inside a string, and the read would fail
        // for another reason.
        upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
        // upper is a copy, so the list still shows the names in their declared case while the
        // message quotes the altered text. A reader that ignored case would return 0 here, the
        // index of the first name.
        EXPECT_EQ(r.read("\"" + upper + "\""), "unknown variant `" + upper + "`, expected " + expected_list(r.names));
    }
}

// ProtocolOperationKind has no row in the table, so one enumerator is checked directly by name.
// Only writing is covered: the wire name must equal the enumerator's own spelling, in quotes. Its
// numeric value plays no part, so operations may be added before it without disturbing this check.
TEST(ReplayEnumerations, RepairInvocationNamesOperationsBySnakeCase) {
    EXPECT_EQ(codec::write_json_text(ProtocolOperationKind::preview_observation_replay_repair),
              "\"preview_observation_replay_repair\"");
}

}  // namespace
