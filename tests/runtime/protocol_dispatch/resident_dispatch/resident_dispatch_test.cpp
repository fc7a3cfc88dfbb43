/*
 * Sends requests of each operation kind through the resident dispatcher and checks the answers,
 * from the kind of response down to exact JSON text. A test typically fills a journal with built
 * events, wraps the runtime in a context with or without a host, an authority state or a
 * presentation catalog, and reads the reply through two helpers: one turns an error pair into a
 * test failure, the other picks the expected body out of the variant. The contexts refer to
 * objects local to the test, which must outlive the calls. Paging tests feed the returned cursor
 * into the next query.
 */
#include "runtime/protocol_dispatch/resident_dispatch/resident_dispatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "protocol/envelope/failure.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/runtime/protocol_dispatch/resident_dispatch/resident_requests.h"
#include "tests/runtime/protocol_dispatch/stream_inspection/inspection_sessions.h"
#include "tests/support/answer_cases.h"
#include "tests/support/event_builder.h"
#include "tests/support/fake_resident_host.h"

namespace {

using Kind = ProtocolOperationKind;
using Answer = ProtocolResponseKind;
using namespace resident_requests;
using test_support::expect_answer;

// Variant v with a default body: enough for every operation the dispatcher
// does not serve, which it answers before looking at the body.
template <std::size_t... V> ProtocolRequestPayload default_request(std::size_t v, std::index_sequence<V...>) {
    // The fold turns a run-time index into a compile-time one. With v = 2, V = 0 and 1 yield
    // false, V = 2 emplaces its alternative and yields true, and || stops there. An index beyond
    // the sequence would leave the payload as it was default constructed. Each alternative must be
    // default constructible for this to compile.
    ProtocolRequestPayload request;
    (void)((v == V ? (request.value.emplace<V>(), true) : false) || ...);
    return request;
}
ProtocolRequestPayload default_request(std::size_t v) {
    return default_request(v, std::make_index_sequence<kProtocolRequestVariantCount>{});
}

// The answer of a call that must not end in an error pair.
ProtocolResponsePayload answer(const ResidentDispatchContext& context, ProtocolRequestPayload request,
                               std::optional<ClientContext> client_context = std::nullopt) {
    auto result = dispatch(context, std::move(request), std::move(client_context));
    // The ASSERT macros return without a value and so cannot be used in a function that returns a
    // payload. The error is recorded instead and a blank failure stands in for the answer, so the
    // caller still has something to examine.
    if (!result) {
        ADD_FAILURE() << result.error().field_or_code << ": " << result.error().message;
        return protocol_failure_response(ProtocolFailure{});
    }
    return std::move(*result);
}

// The reference points into the answer passed in, so callers keep the answer in a named variable
// while they use the body. An answer of another kind makes std::get throw, which is why several
// tests assert the kind name first.
template <Answer K> const auto& body_of(const ProtocolResponsePayload& answer) {
    return std::get<static_cast<std::size_t>(K)>(answer.value);
}

// Used for exact comparison and as the message of a failed check, where it shows what was answered
// instead.
std::string text_of(const ProtocolResponsePayload& answer) {
    std::string out;
    EXPECT_TRUE(write_protocol_response_payload(answer, out));
    return out;
}

ProtocolEventCursor cursor(std::optional<std::uint32_t> max_events, std::optional<std::string> after = std::nullopt) {
    ProtocolEventCursor c;
    c.max_events = max_events;
    if (after) c.after_ordering_token = OrderingToken(*after);
    return c;
}

// Both ends are included, and the range 1 to 0 appends nothing, which gives the empty journal of
// the paging cases. Sequence n gets the token "token-n". A failing ASSERT leaves this helper but
// not the test that called it.
void append_runs(ResidentRuntime& runtime, int from, int to) {
    for (int seq = from; seq <= to; ++seq)
        ASSERT_TRUE(runtime.append(
            EventBuilder(EventFamily::run, "run.changed").run("run-1").next(LifecycleStateName::active).build(seq)));
}

ConnectionAuthorityScope project_scope() { return {Identifier("project-1"), std::nullopt}; }

TEST(ResidentDispatch, EveryRequestVariantAnswersItsRow) {
    using namespace inspection_sessions;
    ResidentRuntime runtime;
    // The lookup for command-1 below needs an event that names it as parent; without one the
    // answer would be a failure, not a command_result.
    ASSERT_TRUE(
        runtime.append(EventBuilder(EventFamily::command, "command.accepted").parent_event("command-1").build(1)));
    const ResidentDispatchContext context{.runtime = runtime};

    ProtocolSampleStreamDumpBounds sample_bounds;
    sample_bounds.channel_ids.push_back(Identifier("a"));
    ProtocolEventStreamDumpBounds event_bounds;
    event_bounds.start_timestamp = 12;
    ProtocolReadConnectionAuthoritySnapshot snapshot_read;
    snapshot_read.scope = project_scope();

    // The served operations: a request their handler can answer, and the
    // kind it answers.
    std::map<Kind, std::pair<ProtocolRequestPayload, std::string>> served;
    const auto serve = [&](ProtocolRequestPayload request, std::string kind) {
        // emplace keeps the first entry of a kind and drops a later one, so listing an operation
        // twice shows up as a count below 21.
        served.emplace(operation_kind_of_request_payload(request), std::pair{std::move(request), std::move(kind)});
    };
    // These two are served with a refusal, so their expected kind is a failure too. The loop
    // compares just the kind name for them; their code and message are compared in FixedAnswers.
    serve(default_request(variant_of(Kind::target_action)), "failure");
    serve(default_request(variant_of(Kind::request_observation_action_approval)), "failure");
    serve(request_of<Kind::inspect_presentation_catalog>(), "presentation_catalog");
    serve(request_of<Kind::inspect_panel_state>(), "panel_state");
    serve(request_of<Kind::open_panel_stream>(), "panel_stream_opened");
    serve(request_of<Kind::ack_panel_stream_sequence>(Identifier("stream"), 3u), "panel_stream_sequence_acked");
    serve(request_of<Kind::get_command_result>(Identifier("command-1")), "command_result");
    serve(request_of<Kind::refresh_projection>(), "projection");
    serve(request_of<Kind::poll_events>(), "events");
    serve(request_of<Kind::query_events>(), "event_batch");
    serve(request_of<Kind::inspect_runtime_health>(), "runtime_health");
    serve(request_of<Kind::inspect_event_stream_descriptor>(tick_session()), "event_stream_descriptor");
    serve(request_of<Kind::inspect_event_stream_session_summary>(tick_session()), "event_stream_session_summary");
    serve(request_of<Kind::inspect_event_stream_chunk_metadata>(tick_session()), "event_stream_chunk_metadata");
    serve(request_of<Kind::inspect_event_stream_dump>(tick_session(), event_bounds), "event_stream_dump");
    serve(request_of<Kind::inspect_sample_stream_descriptor>(sample_session(3)), "sample_stream_descriptor");
    serve(request_of<Kind::inspect_sample_stream_session_summary>(sample_session(3)), "sample_stream_session_summary");
    serve(request_of<Kind::inspect_sample_stream_frame_metadata>(sample_session(3)), "sample_stream_frame_metadata");
    serve(request_of<Kind::inspect_sample_stream_dump>(sample_session(3), sample_bounds), "sample_stream_dump");
    serve(request_of<Kind::read_connection_authority_snapshot>(snapshot_read), "connection_authority_snapshot");
    serve(request_of<Kind::close_session>(), "session_closed");
    // A new served operation needs a row above and a new count here.
    EXPECT_EQ(served.size(), 21u);

    // The loop runs over the payload variant and not over the table, so an operation that has no
    // row must give the unsupported answer. Adding an alternative to the variant therefore brings
    // it under test without a change here.
    for (std::size_t v = 0; v < kProtocolRequestVariantCount; ++v) {
        ProtocolRequestPayload request = default_request(v);
        const Kind kind = operation_kind_of_request_payload(request);
        SCOPED_TRACE(std::string(protocol_operation_kind_wire_name(kind)));
        if (auto row = served.find(kind); row != served.end()) {
            // The stored request is copied into the call, so the table stays intact.
            const auto reply = answer(context, row->second.first);
            EXPECT_EQ(protocol_response_payload_kind_name(reply), row->second.second) << text_of(reply);
            continue;
        }
        const auto reply = answer(context, std::move(request));
        const auto* failure = std::get_if<ProtocolFailure>(&reply.value);
        ASSERT_NE(failure, nullptr) << text_of(reply);
        EXPECT_EQ(failure->code, "unsupported_protocol_operation");
        // The message carries the printed name of the kind, while the trace above uses the wire
        // name.
        EXPECT_EQ(failure->message, "protocol operation " + std::string(protocol_operation_kind_printed_name(kind)) +
                                        " is not supported");
        EXPECT_EQ(failure->explanation, std::nullopt);
    }
}

TEST(ResidentDispatch, FixedAnswers) {
    ResidentRuntime runtime;
    append_runs(runtime, 1, 2);
    FakeResidentHost host;
    const ResidentPresentationHost presentation;
    ConnectionAuthorityRuntime authority;
    // Whatever the context holds, these two need the resident owner.
    const ResidentDispatchContext full{.runtime = runtime,
                                       .host = &host,
                                       .presentation_host = &presentation,
                                       .authority_runtime = &authority,
                                       .owner = ResidentOwner{"owner-1", 7},
                                       .live = true};
    const ResidentDispatchContext bare{.runtime = runtime};
    // The same text is expected from a context with every part filled in, owner and live included,
    // and from one that has just a runtime, so the refusal must not depend on the context.
    for (const auto* context : {&full, &bare}) {
        expect_answer(answer(*context, default_request(variant_of(Kind::target_action))), Answer::failure,
                      R"({"code":"resident_session_required","message":"target actions require the resident owner",)"
                      R"("explanation":null})");
        expect_answer(answer(*context, default_request(variant_of(Kind::request_observation_action_approval))),
                      Answer::failure,
                      R"({"code":"resident_session_required",)"
                      R"("message":"observation approval requires the resident owner","explanation":null})");
    }

    // An acknowledgement echoes its two values, for a stream never opened.
    expect_answer(answer(bare, request_of<Kind::ack_panel_stream_sequence>(Identifier("never-opened"), 42u)),
                  Answer::panel_stream_sequence_acked,
                  R"({"stream_session_id":"never-opened","through_stream_sequence":42})");

    // Closing leaves the runtime alone: the two events appended at the start are still in the
    // journal. The answer has no body, so it is written as a bare string and not as an object.
    const auto closed = answer(bare, request_of<Kind::close_session>());
    EXPECT_EQ(text_of(closed), R"("session_closed")");
    EXPECT_EQ(runtime.clone_journal().size(), 2u);

    expect_answer(answer(bare, default_request(variant_of(Kind::inspect_event_stream_artifact_dump))), Answer::failure,
                  R"({"code":"unsupported_protocol_operation",)"
                  R"("message":"protocol operation InspectEventStreamArtifactDump is not supported",)"
                  R"("explanation":null})");
    // The message names the operation the caller gave, not the body's.
    auto renamed = dispatch_resident_session_request(bare, Kind::run_abort, std::nullopt,
                                                     default_request(variant_of(Kind::submit_command)));
    // The kind passed in is run_abort and the body is a submit_command, so a message built from
    // the body would name the wrong operation.
    ASSERT_TRUE(renamed);
    EXPECT_EQ(std::get<ProtocolFailure>(renamed->value).message, "protocol operation RunAbort is not supported");
}

TEST(ResidentDispatch, QueryEventPages) {
    struct Case {
        const char* name;
        int events;
        ProtocolEventCursor cursor;
        std::size_t returned;
        bool has_more;
        std::optional<std::string> next_after;
    };
    // Each case gives the events in the journal, the request's cursor, the size of the page,
    // whether more follow, and the token to resume after. The cases around a limit of 3 pin the
    // boundary: 3 events fill the page with nothing left, while a fourth turns has_more on and
    // still leaves the token at token-3.
    const Case cases[] = {
        {"no limit asked: 256", 300, cursor(std::nullopt), 256, true, "token-256"},
        {"above the cap: 1024", 1100, cursor(5000), 1024, true, "token-1024"},
        {"exactly the limit", 3, cursor(3), 3, false, "token-3"},
        {"the limit plus one", 4, cursor(3), 3, true, "token-3"},
        {"resuming after the second", 4, cursor(3, "token-2"), 2, false, "token-4"},
        // An empty journal has no watermark: the cursor stays the request's.
        {"empty journal", 0, cursor(3, "token-9"), 0, false, "token-9"},
        {"empty journal, no token", 0, cursor(3), 0, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentRuntime runtime;
        append_runs(runtime, 1, c.events);
        const ResidentDispatchContext context{.runtime = runtime};
        const auto reply = answer(context, request_of<Kind::query_events>(c.cursor));
        ASSERT_EQ(protocol_response_payload_kind_name(reply), "event_batch") << text_of(reply);
        const auto& batch = body_of<Answer::event_batch>(reply);
        ASSERT_EQ(batch.events.size(), c.returned);
        // back() needs a non-empty page. The token to resume after is that of the last event
        // returned, not of the last one in the journal: with 300 events and no limit it is
        // token-256.
        if (c.returned) {
            EXPECT_EQ(batch.events.back().envelope.ordering_token, c.next_after);
        }
        EXPECT_EQ(batch.has_more, c.has_more);
        EXPECT_EQ(batch.source_watermark, runtime.source_watermark());
        // Starting from the request's cursor shows that max_events comes back as asked: unset
        // stays unset and does not become 256, and 5000 does not become 1024. Just the token may
        // differ.
        ProtocolEventCursor expected = c.cursor;
        expected.after_ordering_token.reset();
        if (c.next_after) expected.after_ordering_token = OrderingToken(*c.next_after);
        EXPECT_EQ(batch.next_cursor, expected);
    }

    ResidentRuntime runtime;
    const ResidentDispatchContext context{.runtime = runtime};
    // Zero is refused, not read as "no limit", which is what an unset max_events stands for.
    expect_answer(answer(context, request_of<Kind::query_events>(cursor(0))), Answer::failure,
                  R"({"code":"event_query_limit_invalid","message":"event query max_events must be positive",)"
                  R"("explanation":null})");
}

TEST(ResidentDispatch, QueryKeepsTheFilterInItsCursor) {
    ResidentRuntime runtime;
    // Odd numbers are run events and even ones stage events; multiples of 3 belong to run-2 and
    // the rest to run-1. The filter on family and run therefore leaves events 1 and 5, and each
    // part of it excludes something: 2 and 4 fail on the family, 3 on the run.
    for (int seq = 1; seq <= 6; ++seq)
        ASSERT_TRUE(runtime.append(EventBuilder(seq % 2 ? EventFamily::run : EventFamily::stage, "changed")
                                       .run(seq % 3 ? "run-1" : "run-2")
                                       .actor(EventSourceActor::worker)
                                       .build(seq)));
    const ResidentDispatchContext context{.runtime = runtime};
    ProtocolEventCursor filter = cursor(1);
    filter.event_family = EventFamily::run;
    filter.source_actor = EventSourceActor::worker;
    filter.object = ObjectReference{ObjectType::workflow_run, Identifier("run-1")};
    const auto reply = answer(context, request_of<Kind::query_events>(filter));
    const auto& batch = body_of<Answer::event_batch>(reply);
    ASSERT_EQ(batch.events.size(), 1u);
    EXPECT_EQ(batch.events[0].envelope.ordering_token, "token-1");
    // With a limit of 1 the page ends at event 1, and event 5 is the match still to come.
    EXPECT_TRUE(batch.has_more);
    // The family, actor, object and limit must come back unchanged, so a caller can send the
    // returned cursor as it is and stay within the same filter.
    ProtocolEventCursor expected = filter;
    expected.after_ordering_token = OrderingToken("token-1");
    EXPECT_EQ(batch.next_cursor, expected);

    // Polling ignores the limit: every match (runs 1 and 5; run 3 is run-2).
    const auto polled = answer(context, request_of<Kind::poll_events>(filter));
    const auto& events = body_of<Answer::events>(polled);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].envelope.ordering_token, "token-5");
}

TEST(ResidentDispatch, AJournalEndingInARepeatedEventIdPagesWithoutRepeats) {
    ResidentRuntime runtime;
    append_runs(runtime, 1, 3);
    // Same id as the third event, new token: the fold skips it, so the
    // watermark stays at "token-3" while the journal ends at "token-4".
    ASSERT_TRUE(runtime.append(EventBuilder(EventFamily::run, "run.changed").id("event-3").build(4)));
    const ResidentDispatchContext context{.runtime = runtime};

    std::vector<std::string> seen;
    ProtocolEventCursor next = cursor(2);
    // With a limit of 2 the first page holds tokens 1 and 2 and the second 3 and 4. The two
    // further pages ask beyond the end and must add nothing. If the cursor followed the watermark,
    // it would fall back to token-3 and token-4 would be returned again.
    for (int page = 0; page < 4; ++page) {
        const auto reply = answer(context, request_of<Kind::query_events>(next));
        const auto& batch = body_of<Answer::event_batch>(reply);
        EXPECT_EQ(batch.source_watermark, "token-3");
        for (const auto& event : batch.events) seen.push_back(event.envelope.ordering_token);
        next = batch.next_cursor;
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"token-1", "token-2", "token-3", "token-4"}));
    // The cursor rests on the journal's last token even after empty pages, one ahead of the
    // watermark.
    EXPECT_EQ(next.after_ordering_token, OrderingToken("token-4"));
}

TEST(ResidentDispatch, CommandResultsAndRuntimeHealth) {
    ResidentRuntime runtime;
    const ResidentDispatchContext context{.runtime = runtime};
    // An empty journal counts as ready, with a null watermark.
    expect_answer(answer(context, request_of<Kind::inspect_runtime_health>()), Answer::runtime_health,
                  R"({"runtime_instance_id":"runtime-smoke-1","source_watermark":null,"status":"ready"})");
    expect_answer(answer(context, request_of<Kind::get_command_result>(Identifier("command-9"))), Answer::failure,
                  R"({"code":"command_result_not_found","message":"no command result for command command-9",)"
                  R"("explanation":null})");

    // The event refers to its command through the parent event id, and that is the id the lookup
    // goes by.
    ASSERT_TRUE(
        runtime.append(EventBuilder(EventFamily::command, "command.accepted").parent_event("command-9").build(1)));
    const auto found = answer(context, request_of<Kind::get_command_result>(Identifier("command-9")));
    ASSERT_EQ(protocol_response_payload_kind_name(found), "command_result") << text_of(found);
    EXPECT_EQ(body_of<Answer::command_result>(found).envelope, *runtime.find_command_result("command-9"));

    // A repeated event id leaves the fold behind the journal.
    ASSERT_TRUE(runtime.append(EventBuilder(EventFamily::run, "run.changed").id("event-1").build(2)));
    // The append succeeds, yet the watermark stays at token-1 while the journal ends at token-2,
    // and that difference is reported as degraded.
    expect_answer(answer(context, request_of<Kind::inspect_runtime_health>()), Answer::runtime_health,
                  R"({"runtime_instance_id":"runtime-smoke-1","source_watermark":"token-1","status":"degraded"})");
}

TEST(ResidentDispatch, PresentationCatalogAndProjection) {
    ResidentRuntime runtime;
    append_runs(runtime, 1, 2);
    // The request names a catalog and a locale that nothing here provides. Neither has an effect:
    // without a presentation host the list is empty, and with one the same request lists the
    // host's objects.
    ProtocolPresentationCatalogInspectRequest catalog_request;
    catalog_request.catalog_id = Identifier("elsewhere");
    catalog_request.locale = "xx";

    const ResidentDispatchContext bare{.runtime = runtime};
    expect_answer(answer(bare, request_of<Kind::inspect_presentation_catalog>(catalog_request)),
                  Answer::presentation_catalog, R"({"objects":[]})");

    ResidentPresentationHost presentation;
    ProtocolPresentationObject first;
    first.presentation_id = Identifier("first");
    ProtocolPresentationObject second = first;
    second.presentation_id = Identifier("second");
    // Inserted as b, a, ab but expected as first, second: the objects come in key order, not in
    // order of insertion. The key "ab" sorts between the two and holds no object, so it must be
    // left out without leaving a gap or ending the list.
    presentation.catalog["b"] = second;
    presentation.catalog["a"] = first;
    presentation.catalog["ab"] = std::nullopt;
    const ResidentDispatchContext hosted{.runtime = runtime, .presentation_host = &presentation};
    const auto listed = answer(hosted, request_of<Kind::inspect_presentation_catalog>(catalog_request));
    EXPECT_EQ(body_of<Answer::presentation_catalog>(listed).objects,
              (std::vector<ProtocolPresentationObject>{first, second}));

    // The request's projection id and the caller's client context go into the
    // header; the revision is the watermark.
    ClientContext client;
    client.client_session_id = "client-7";
    const auto projected = answer(bare, request_of<Kind::refresh_projection>(Identifier("projection-7")), client);
    const auto& envelope = body_of<Answer::projection>(projected).envelope;
    EXPECT_EQ(envelope.projection_id, "projection-7");
    EXPECT_EQ(envelope.projection_revision, "token-2");
    EXPECT_EQ(envelope.source_watermark, "token-2");
    EXPECT_EQ(envelope.client_context, client);
    // Without a projection id and a client context the header falls back to fixed values.
    const auto fallback = answer(bare, request_of<Kind::refresh_projection>());
    EXPECT_EQ(body_of<Answer::projection>(fallback).envelope.projection_id, "projection-current-1");
    EXPECT_EQ(body_of<Answer::projection>(fallback).envelope.client_context.client_session_id, "client-1");
}

TEST(ResidentDispatch, SnapshotWithAndWithoutAnAuthorityRuntime) {
    ResidentRuntime runtime;
    ProtocolReadConnectionAuthoritySnapshot read;
    read.scope = project_scope();
    read.observe_serial_presence = true;

    const ResidentDispatchContext bare{.runtime = runtime};
    const auto alone = answer(bare, request_of<Kind::read_connection_authority_snapshot>(read));
    // This reference reaches into the named answer, which has to stay alive for the checks that
    // follow.
    const auto& fallback = body_of<Answer::connection_authority_snapshot>(alone)->snapshot;
    // Without an authority runtime the read still succeeds: the answer is a snapshot marked
    // unavailable, with the reason in its stamp, and not a failure.
    EXPECT_EQ(fallback.availability, ConnectionAuthorityAvailability::unavailable);
    EXPECT_EQ(fallback.publication_stamp.value,
              ConnectionSnapshotStamp(
                  ConnectionSnapshotStamp::Unavailable{ConnectionSnapshotUnavailableReason::owner_unavailable})
                  .value);

    ConnectionAuthorityRuntime authority;
    authority.base_snapshot.scope = project_scope();
    authority.stamp_state.owner_instance_id = "owner-1";
    // The read answers with revision 5, one above the 4 set here, and with the owner id from the
    // same state.
    authority.stamp_state.publication_revision = 4;
    const ResidentDispatchContext owned{.runtime = runtime, .authority_runtime = &authority};
    const auto published = answer(owned, request_of<Kind::read_connection_authority_snapshot>(read));
    const auto& stamp = std::get<ConnectionSnapshotStamp::Current>(
        body_of<Answer::connection_authority_snapshot>(published)->snapshot.publication_stamp.value);
    EXPECT_EQ(stamp.owner_instance_id, "owner-1");
    EXPECT_EQ(stamp.revision.value, 5u);
}

TEST(ResidentDispatch, PanelRowsReachThePanel) {
    ResidentRuntime runtime;
    const ResidentDispatchContext context{.runtime = runtime};

    // No surface is named in this request, and the answer is for workflow-panel.
    const auto state = answer(context, request_of<Kind::inspect_panel_state>());
    ASSERT_EQ(protocol_response_payload_kind_name(state), "panel_state") << text_of(state);
    EXPECT_EQ(body_of<Answer::panel_state>(state)->surface.surface_id, Identifier("workflow-panel"));

    // The id ends in a space. Ids are compared as they stand, without trimming, so this one is
    // refused, and the message repeats it with the space, hence the two spaces in the expected
    // text.
    const auto refused = answer(
        context, request_of<Kind::inspect_panel_state>(std::optional<Identifier>(Identifier("workflow-panel "))));
    expect_answer(refused, Answer::failure,
                  R"({"code":"invalid_panel_surface","message":"panel surface workflow-panel  is not supported",)"
                  R"("explanation":null})");

    ProtocolPanelStreamOpen open;
    // The client claims to have seen sequence 9, but both opens answer with the same session id
    // and next sequence 1. Neither the claim nor the earlier open changes the result.
    open.last_seen_stream_sequence = 9;
    for (int i = 0; i < 2; ++i) {
        const auto opened = answer(context, request_of<Kind::open_panel_stream>(open));
        ASSERT_EQ(protocol_response_payload_kind_name(opened), "panel_stream_opened") << text_of(opened);
        const auto& body = *body_of<Answer::panel_stream_opened>(opened);
        EXPECT_EQ(body.stream_session_id, Identifier("workflow-panel-stream-1"));
        EXPECT_EQ(body.next_stream_sequence, 1u);
    }

    // A host's refusal is the dispatcher's error, unchanged.
    FakeResidentHost host;
    host.panel_parts = ResidentHostError{"host_field", "the host refuses"};
    const ResidentDispatchContext hosted{.runtime = runtime, .host = &host};
    // dispatch is called directly because the answer helper would record the expected error as a
    // test failure.
    const auto error = dispatch(hosted, request_of<Kind::inspect_panel_state>());
    ASSERT_FALSE(error);
    EXPECT_EQ(error.error(), (ResidentErrorPair{"host_field", "the host refuses"}));
}

}  // namespace
