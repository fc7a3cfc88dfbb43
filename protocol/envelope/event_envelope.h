#pragma once
// One event of the workflow read model as a client receives it.  Only
// written.  The thirteen leading keys are always there (null when absent);
// the payloads that follow are written only when present, each one that is.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/envelope/command_envelope.h"
#include "protocol/envelope/interaction_records.h"
#include "protocol/envelope/panel_control_event.h"
#include "protocol/envelope/stage_results.h"
#include "protocol/envelope/workflow_vocabularies.h"

struct StateDelta {
    // Absent for an object's first state.
    std::optional<LifecycleStateName> previous_state;
    LifecycleStateName next_state = LifecycleStateName::unknown;
    friend bool operator==(const StateDelta&, const StateDelta&) = default;
    PLORIMETH_CODEC_TYPE(StateDelta);
};

struct ReasonMetadata {
    ReasonKind reason_kind = ReasonKind::rejection;
    std::string explanation;
    std::optional<ObjectReference> reference;
    friend bool operator==(const ReasonMetadata&, const ReasonMetadata&) = default;
    PLORIMETH_CODEC_TYPE(ReasonMetadata);
};

struct WorkflowRunStagePlan {
    std::string plan_id;
    std::vector<std::string> stage_kinds;
    friend bool operator==(const WorkflowRunStagePlan&, const WorkflowRunStagePlan&) = default;
    PLORIMETH_CODEC_TYPE(WorkflowRunStagePlan);
};

struct EventEnvelope {
    std::string event_id;
    EventFamily event_family = EventFamily::command;
    std::string event_transition;
    std::optional<std::string> timestamp;
    std::string ordering_token;
    EventSourceActor source_actor = EventSourceActor::client;
    std::string trace_id;
    std::optional<ObjectReference> parent_reference;
    std::vector<ObjectReference> object_correlation;
    std::optional<StateDelta> state_delta;
    std::optional<ReasonMetadata> reason_metadata;
    std::optional<BoundedExtensionData> extension_data;
    std::optional<ObjectReference> evidence_reference;
    std::optional<WorkflowRunStagePlan> workflow_run_stage_plan;
    std::optional<StageResult> stage_result;
    std::optional<InteractionRequest> interaction_request;
    std::optional<InteractionAnswer> interaction_answer;
    std::optional<WorkflowDisplayNotice> display_notice;
    friend bool operator==(const EventEnvelope&, const EventEnvelope&) = default;
    PLORIMETH_CODEC_TYPE(EventEnvelope);
};

// One element of the answers `events` and `event_batch`.
struct ProtocolEvent {
    EventEnvelope envelope;
    friend bool operator==(const ProtocolEvent&, const ProtocolEvent&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolEvent);
};

// The procedure change a panel surface shows; `revision` is a number on the
// wire, in full.
struct ProtocolPanelProcedureChange {
    std::string operation_id;
    std::uint64_t revision = 0;
    friend bool operator==(const ProtocolPanelProcedureChange&, const ProtocolPanelProcedureChange&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPanelProcedureChange);
};

codec::JsonValue serialize_event_envelope_to_value(const EventEnvelope& envelope);
void write_event_envelope(const EventEnvelope& envelope, std::string& out);
