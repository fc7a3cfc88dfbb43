/*
 * Collects the parts of one event envelope through chained calls and hands out finished copies.
 * Each setter writes into the same held event and returns the builder, and build then fills in the
 * identity fields that are still empty. Setters may come in any order; calling one again replaces
 * its earlier value, except that object references add up.
 */
#pragma once
// Builds journal events for read-model tests: each call names only the parts
// a case cares about; ids and ordering tokens default to a running count.

#include <string>
#include <utility>

#include "protocol/envelope/event_envelope.h"

class EventBuilder {
public:
    EventBuilder(EventFamily family, std::string transition) {
        event_.event_family = family;
        event_.event_transition = std::move(transition);
        event_.trace_id = "trace-1";
    }
    // The comma operator makes the assignment first and then yields the builder, which lets a
    // setter fit in one return statement.
    EventBuilder& id(std::string event_id) { return event_.event_id = std::move(event_id), *this; }
    EventBuilder& token(std::string ordering_token) { return event_.ordering_token = std::move(ordering_token), *this; }
    EventBuilder& trace(std::string trace_id) { return event_.trace_id = std::move(trace_id), *this; }
    EventBuilder& actor(EventSourceActor actor) { return event_.source_actor = actor, *this; }
    EventBuilder& object(ObjectType type, std::string object_id) {
        // References are appended in call order, so calling run twice, or run and object together,
        // leaves both in the correlation.
        event_.object_correlation.push_back(ObjectReference{type, std::move(object_id)});
        return *this;
    }
    EventBuilder& run(std::string run_id) { return object(ObjectType::workflow_run, std::move(run_id)); }
    EventBuilder& next(LifecycleStateName state) {
        // The first member, left empty here, means the delta carries just the state being entered.
        event_.state_delta = StateDelta{std::nullopt, state};
        return *this;
    }
    EventBuilder& reason(ReasonKind kind, std::string explanation = "because") {
        event_.reason_metadata = ReasonMetadata{kind, std::move(explanation), std::nullopt};
        return *this;
    }
    EventBuilder& parent_event(std::string command_id) {
        // The given id is stored as a reference of type event, whatever the id names.
        event_.parent_reference = ObjectReference{ObjectType::event, std::move(command_id)};
        return *this;
    }
    EventBuilder& evidence(ObjectReference reference) {
        return event_.evidence_reference = std::move(reference), *this;
    }
    EventBuilder& stage_result(StageResult result) { return event_.stage_result = std::move(result), *this; }
    EventBuilder& interaction_request(InteractionRequest request) {
        return event_.interaction_request = std::move(request), *this;
    }
    EventBuilder& answer(std::string interaction_id, std::string response_id) {
        event_.interaction_answer = InteractionAnswer{std::move(interaction_id), std::move(response_id)};
        return *this;
    }
    EventBuilder& notice(WorkflowDisplayNotice notice) { return event_.display_notice = std::move(notice), *this; }

    // Fills a missing event id and ordering token from `sequence`.
    EventEnvelope build(int sequence) const {
        // Working on a copy leaves the defaults out of the builder, so one builder can give
        // several events: build(1) yields event-1 and token-1, and build(2) after it yields
        // event-2 and token-2.
        EventEnvelope event = event_;
        // An id set to the empty string counts as missing too.
        if (event.event_id.empty()) event.event_id = "event-" + std::to_string(sequence);
        if (event.ordering_token.empty()) event.ordering_token = "token-" + std::to_string(sequence);
        return event;
    }

private:
    EventEnvelope event_;
};
