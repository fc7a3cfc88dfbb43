#pragma once
// The panel's view of the last workflow run: how it ended, what each of its
// stages reported, and where the operator finds its console output.  Pure
// reads of a journal copy (oldest first) and of the projection envelope of
// the same surface build; nothing here fails, missing data gives an absent
// part or an empty list.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/envelope/event_envelope.h"
#include "protocol/envelope/panel_run_results.h"
#include "protocol/envelope/projection_envelope.h"

class ResidentRuntime;

// The summary a stage gets when it was still running as its run was canceled.
inline constexpr std::string_view canceled_stage_summary = "Stage canceled with the workflow run.";

// The fourteen lifecycle states in which a run has ended.
bool is_terminal_lifecycle_state(LifecycleStateName state);
// A "run" record whose state delta moves to a terminal lifecycle state.
bool is_terminal_run_event(const EventEnvelope& event);
// The id of the first correlation entry of `type`; later entries are ignored.
std::optional<std::string_view> first_correlated_id(const EventEnvelope& event, ObjectType type);
// True when any correlation entry of `type` carries `id`.
bool correlates_with(const EventEnvelope& event, ObjectType type, std::string_view id);
// "html_document", "console_html" or "html", exactly.
bool is_html_artifact_kind(std::string_view kind);

// Digits only, fitting 64 bits unsigned: milliseconds since the epoch,
// rewritten as "unix-nanos:" and the value times 10^6.  Any other text is
// handed back unchanged.
std::string normalize_completed_at(std::string text);

// The newest terminal run event whose run (its first workflow-run
// correlation) has an entry in the envelope's terminal results.
std::optional<std::string> newest_terminal_run_id(std::span<const EventEnvelope> journal,
                                                  const ProjectionEnvelope& envelope);
// Every read of it is over the given journal copy.
std::optional<ProtocolPanelRunSummary> find_last_run_summary(std::span<const EventEnvelope> journal,
                                                             const ProjectionEnvelope& envelope);
// The `completed_at` of the newest stage result of the run, from a fresh copy
// of the runtime's journal.
std::optional<std::string> stage_completion_time(const ResidentRuntime& runtime, std::string_view run_id);
// One entry per stage of the summary's run, in the order stages first
// appeared, each with its latest record's content; empty without a summary.
std::vector<ProtocolPanelStageResult> build_last_run_stage_results(
    std::span<const EventEnvelope> journal, const std::optional<ProtocolPanelRunSummary>& summary);

// The run whose console the surface points at, or none.
// The runtime answers the run states; the newest ended run comes from the
// build's journal copy.
std::optional<std::string> select_console_run(const ResidentRuntime& runtime, std::span<const EventEnvelope> journal,
                                              const ProjectionEnvelope& envelope);
// Each kind of reference is tried over the whole journal (newest first)
// before the next: HTML, then logs, then evidence, then other artifacts.
std::optional<ProtocolPanelConsoleReference> find_console_reference(std::span<const EventEnvelope> journal,
                                                                    std::string_view run_id);

// The per-stage chain: the first of the four builders below that gives one.
std::optional<ProtocolPanelConsoleReference> stage_console_reference(std::string_view run_id,
                                                                     std::optional<std::string_view> stage_id,
                                                                     const StageResult& result);
std::optional<ProtocolPanelConsoleReference> html_console_reference(std::string_view run_id,
                                                                    std::optional<std::string_view> stage_id,
                                                                    const StageResult& result);
std::optional<ProtocolPanelConsoleReference> log_console_reference(std::string_view run_id,
                                                                   std::optional<std::string_view> stage_id,
                                                                   const StageResult& result);
std::optional<ProtocolPanelConsoleReference> evidence_console_reference(std::string_view run_id,
                                                                        std::optional<std::string_view> stage_id,
                                                                        const StageResult& result);
std::optional<ProtocolPanelConsoleReference> artifact_console_reference(std::string_view run_id,
                                                                        std::optional<std::string_view> stage_id,
                                                                        const StageResult& result);

// A log entry is a console only at an absolute location that passes the
// runtime log check for the run.
std::optional<ProtocolPanelConsoleReference> log_reference_to_console(const StageLogReference& entry,
                                                                      std::string_view run_id,
                                                                      std::optional<std::string_view> stage_id);
std::optional<ProtocolPanelConsoleReference> artifact_reference_to_console(const StageArtifactReference& entry,
                                                                           ProtocolPanelConsoleReferenceKind kind,
                                                                           std::string_view run_id,
                                                                           std::optional<std::string_view> stage_id);
