/*
 * Checks how answers to protocol requests are turned into JSON, both as text written straight to a
 * string and as a value tree that is printed afterwards. The helpers build an answer by its
 * position in the variant and give back either form, so a test can compare the two. Text keeps the
 * members in declared order while the tree sorts its keys, which is why many cases carry two
 * expected strings. The remaining tests cover failures, resident-session answers, and the readers
 * that turn JSON back into action enumerations.
 */
#include "protocol/envelope/response_payload.h"

#include <gtest/gtest.h>

namespace {

// A failed write is recorded without stopping the test, so the caller still compares whatever text
// is in the string and reports a second mismatch.
std::string text_of(const ProtocolResponsePayload& answer) {
    std::string out;
    auto written = write_protocol_response_payload(answer, out);
    EXPECT_TRUE(written) << written.error().to_string();
    return out;
}

// The result is dereferenced only when it holds a value. A failure is recorded and gives empty
// text, which then fails the caller's comparison too.
std::string value_text_of(const ProtocolResponsePayload& answer) {
    auto value = serialize_protocol_response_payload_to_value(answer);
    EXPECT_TRUE(value) << value.error().to_string();
    return value ? codec::to_json_text(*value) : std::string();
}

// Selecting by position is needed because one body type can serve several kinds: 74 and 75 both
// take ProtocolResidentSessionClosed, and the type alone could not tell them apart. The body is
// moved in so that a move-only unique_ptr can be passed. Inserting an alternative shifts the
// numbers used by the tests below.
template <std::size_t I, class Body> ProtocolResponsePayload answer_of(Body body) {
    ProtocolResponsePayload answer;
    answer.value.emplace<I>(std::move(body));
    return answer;
}

// The parse result is dereferenced unchecked, so pass only well-formed JSON.
codec::JsonValue json(std::string_view text) { return *codec::parse_json(text); }

TEST(ResponsePayload, KindNamesAndTheBareSessionClosed) {
    // The name table is indexed by kind, and checking both ends and entry 69 catches a name
    // inserted or dropped between them.
    EXPECT_EQ(kProtocolResponseKindNames.front(), "preparation_report");
    EXPECT_EQ(kProtocolResponseKindNames[69], "session_closed");
    EXPECT_EQ(kProtocolResponseKindNames.back(), "failure");
    ProtocolResponsePayload closed;
    // This kind has no body, so it is written as a bare string instead of an object with the kind
    // as its key.
    closed.value.emplace<ProtocolResponsePayload::SessionClosed>();
    EXPECT_EQ(protocol_response_payload_kind_name(closed), "session_closed");
    EXPECT_EQ(text_of(closed), "\"session_closed\"");
    EXPECT_EQ(value_text_of(closed), "\"session_closed\"");
}

TEST(ResponsePayload, HeldBodiesAreWrittenUnderTheirKindsKey) {
    // The list is held through a pointer, which leaves no trace in the JSON: the object appears
    // directly under the kind's key, with its empty list still written.
    auto list = answer_of<33>(std::make_unique<ProtocolObservationReplayList>());
    EXPECT_EQ(text_of(list), R"({"observation_replay_list":{"replays":[]}})");
    auto events = answer_of<17>(std::vector<ProtocolEvent>{});
    EXPECT_EQ(text_of(events), R"({"events":[]})");
    // One body goes out under two kinds, so only the position separates a closed session from a
    // shut down one.
    ProtocolResidentSessionClosed closed{"rs-1", "/w"};
    EXPECT_EQ(text_of(answer_of<74>(closed)),
              R"({"resident_session_closed":{"runtime_session_id":"rs-1","canonical_workspace_state_root":"/w"}})");
    EXPECT_EQ(text_of(answer_of<75>(closed)),
              R"({"resident_session_shutdown":{"runtime_session_id":"rs-1","canonical_workspace_state_root":"/w"}})");
    // No recording viewed is a null replay, never an empty object.
    const auto none = answer_of<37>(ProtocolObservationReplayViewing{});
    EXPECT_EQ(text_of(none), R"({"observation_replay_viewing":{"replay":null}})");
    // Both forms agree here because each object has a single key, leaving nothing for the sorting
    // to move.
    EXPECT_EQ(value_text_of(none), text_of(none));
    const auto viewing =
        answer_of<37>(ProtocolObservationReplayViewing{ProtocolObservationReplayIdentity{Identifier("cap-1")}});
    EXPECT_EQ(text_of(viewing), R"({"observation_replay_viewing":{"replay":{"replay_id":"cap-1"}}})");
    EXPECT_EQ(value_text_of(viewing), text_of(viewing));
}

// The message spells the operation in camel case, although operations inside lists are written in
// snake case. With no explanation given the key stays as null, while the other optional parts of a
// failure are left out.
TEST(Failure, UnsupportedOperationInBothForms) {
    const auto answer =
        protocol_failure_response(unsupported_protocol_operation_failure(ProtocolOperationKind::close_session));
    EXPECT_EQ(
        text_of(answer),
        R"({"failure":{"code":"unsupported_protocol_operation","message":"protocol operation CloseSession is not supported","explanation":null}})");
    EXPECT_EQ(
        value_text_of(answer),
        R"({"failure":{"code":"unsupported_protocol_operation","explanation":null,"message":"protocol operation CloseSession is not supported"}})");

    // A longer operation name changes the message only; the code remains the same 30 characters.
    auto f = unsupported_protocol_operation_failure(ProtocolOperationKind::list_archived_observation_replays);
    EXPECT_EQ(f.message, "protocol operation ListArchivedObservationReplays is not supported");
    EXPECT_EQ(f.code.size(), 30u);
}

TEST(Failure, OptionalPartsAndTheirKeyRules) {
    // The third member of the explanation is absent and is written as a null source_watermark, not
    // dropped.
    ProtocolFailure f = unsupported_protocol_operation_failure(
        ProtocolOperationKind::read_observation_live_plorimeth_deltas,
        ExplanationReference{"ex-1", ExplanationReferenceKind::trace, std::nullopt});
    std::string out;
    ASSERT_TRUE(write_protocol_failure(f, out));
    EXPECT_EQ(
        out,
        R"({"failure":{"code":"unsupported_protocol_operation","message":"protocol operation ReadObservationLivePlorimethDeltas is not supported","explanation":{"reference_id":"ex-1","reference_kind":"trace","source_watermark":null}}})");

    // Only the reason and role are filled in, so the three remaining members must come out as
    // null. The first write above had no such list, and an empty list leaves its key out entirely.
    DeviceBindingDiagnostic stale;
    stale.reason = DeviceBindingDiagnosticReason::binding_state_stale;
    stale.role_id = "probe";
    f.device_binding_diagnostics.push_back(stale);
    ProtocolPresentationRef summary;
    summary.presentation_id = "p";
    summary.fallback_text = "s";
    // Three members are absent here, one beside the summary reference and two after it. None of
    // them appears in the text, so this record drops what it lacks where a device diagnostic
    // writes null.
    f.presentation = ProtocolFailurePresentation{{std::nullopt, summary}, std::nullopt, std::nullopt};
    f.observation_problem = ProtocolObservationProblem{};
    f.observation_problem->code = "adapter_exited";
    f.observation_problem->phase = ProtocolObservationProblemPhase::stop;
    f.observation_problem->attempt_id = Identifier("a1");
    f.link_role_composition_failure = LinkRoleCompositionFailure{};
    // The two numbers differ so that exchanging actual and capacity would show.
    f.resident_access_catalog_overflow =
        ProtocolResidentAccessCatalogOverflow{ProtocolResidentAccessCatalogEntryClass::panel_controls, 9, 8};
    // Drops the text of the first write so that the search below looks at the second one alone.
    out.clear();
    ASSERT_TRUE(write_protocol_failure(f, out));
    // The observation problem has a presentation key of its own, but find returns the first match,
    // which is the failure's. If the key were missing, find would give npos and substr would throw
    // instead of failing the comparison. The owner "provider" and the false recording_retained are
    // defaults that the test never sets.
    EXPECT_EQ(
        out.substr(out.find(",\"presentation\"")),
        R"(,"presentation":{"summary":{"reference":{"presentation_id":"p","owner":"provider","fallback_text":"s"}}},"observation_problem":{"code":"adapter_exited","phase":"stop","attempt_id":"a1","presentation":{"headline":{},"explanation":{},"consequence":{},"recovery":{}},"recording_retained":false},"device_binding_diagnostics":[{"reason":"binding_state_stale","role_id":"probe","binding_id":null,"transport_kind":null,"detail":null}],"link_role_composition_failure":{"conflicts":[]},"resident_access_catalog_overflow":{"entry_class":"panel_controls","actual":9,"capacity":8}}})");

    // The tree holds the members directly, without the outer "failure" key that the text writer
    // adds.
    const auto value = serialize_protocol_failure_to_value(f);
    std::vector<std::string> keys;
    // Keys are gathered in iteration order and compared as a vector, so their sorted order is
    // checked as well as their presence.
    for (const auto& [key, member] : *value.as_object()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"code", "device_binding_diagnostics", "explanation",
                                              "link_role_composition_failure", "message", "observation_problem",
                                              "presentation", "resident_access_catalog_overflow"}));
}

// Sets just enough for a catalog to be written. Members left alone show their defaults, and each
// caller gets its own copy to extend.
ProtocolResidentAccessCatalog small_catalog() {
    ProtocolResidentAccessCatalog catalog;
    catalog.contract_version = 3;
    catalog.runtime_session_id = "rs";
    catalog.principal = {ClientKind::web_ui, ClientRole::observer, std::nullopt};
    catalog.negotiated_operations = {ProtocolOperationKind::debug};
    catalog.surface_id = "s";
    catalog.surface_revision = "r1";
    catalog.control_authority = ProtocolControlAuthorityState{ProtocolControlAuthority::assistant};
    return catalog;
}

TEST(ResidentAnswers, AccessCatalogKeysAndRules) {
    auto catalog = small_catalog();
    // Empty lists are written as [] and the absent presentation and its reason as null, but a
    // principal without a panel mode has no panel_mode key.
    EXPECT_EQ(
        text_of(answer_of<7>(catalog)),
        R"({"resident_access_catalog":{"presentation":null,"presentation_unavailable_reason":null,"contract_version":3,"runtime_session_id":"rs","principal":{"client_kind":"web_ui","client_role":"observer"},"negotiated_operations":["debug"],"reads":[],"actions":[],"surface_id":"s","surface_revision":"r1","control_authority":{"authority":"assistant"},"controls":[],"settings_fields":[],"stage_adapter_selections":[],"fenced_authority_operations":[]}})");

    ProtocolResidentActionCapability action;
    action.capability_id = "a";
    action.operation_kind = ProtocolOperationKind::run_abort;
    action.request_payload_kind = "run_abort";
    action.response_payload_kind = "run_abort";
    action.authority_tier = "t";
    // The schema is held as JSON text, not as a tree. Writing parses it again, drops the spacing
    // and sorts the keys at each depth, so "b" then "a" becomes "a" then "b", and "z","y" becomes
    // "y","z".
    action.parameter_schema.text = " { \"b\" : [1, 2],\n \"a\" : {\"z\":1,\"y\":2} } ";
    ProtocolResidentControlDestination control;
    control.control.label = "Stop";
    control.result_operations = {ProtocolOperationKind::submit_panel_control_event};
    catalog.actions = {action};
    catalog.controls = {control};
    catalog.principal.panel_mode = PanelMode::direct_control;
    const std::string text = text_of(answer_of<7>(catalog));
    EXPECT_NE(
        text.find(R"("principal":{"client_kind":"web_ui","client_role":"observer","panel_mode":"direct_control"})"),
        std::string::npos);
    EXPECT_NE(
        text.find(
            R"("authority_tier":"t","available_to_connection":false,"unavailable_reason":null,"parameter_schema":{"a":{"y":2,"z":1},"b":[1,2]}})"),
        std::string::npos)
        << text;
    // The action names no alternate response kinds, and this list is left out when empty, unlike
    // reads or actions. The search covers the whole text, so giving any action in it an alternate
    // kind would break the check.
    EXPECT_EQ(text.find("alternate_response_payload_kinds"), std::string::npos);
    EXPECT_NE(text.find(R"("available_to_connection":false,"result_operations":["submit_panel_control_event"]})"),
              std::string::npos);
}

// The schema text is parsed only while the answer is being written, so bad text surfaces here and
// not when the member is set. Column 5 counts within the schema's own five characters, not within
// the answer.
TEST(ResidentAnswers, UnreadableParameterSchemaFailsWithoutWritingAnything) {
    auto catalog = small_catalog();
    ProtocolResidentActionCapability action;
    action.parameter_schema.text = "{\"a\":";
    catalog.actions = {action};
    const auto answer = answer_of<7>(catalog);
    // Text already in the string shows that a failed write leaves the caller's buffer as it was,
    // with no half-written answer.
    std::string out = "kept";
    auto written = write_protocol_response_payload(answer, out);
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().to_string(), "EOF while parsing a value at line 1 column 5");
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(serialize_protocol_response_payload_to_value(answer));
}

TEST(ResidentAnswers, CursorBatchSessionAndOutcomeForms) {
    ProtocolEventBatch batch;
    batch.has_more = true;
    // The cursor writes null for each absent member except max_events, whose key appears only once
    // a limit is set.
    EXPECT_EQ(
        text_of(answer_of<18>(batch)),
        R"({"event_batch":{"events":[],"source_watermark":null,"next_cursor":{"after_ordering_token":null,"event_family":null,"source_actor":null,"object":null},"has_more":true}})");
    batch.next_cursor.max_events = 10;
    batch.next_cursor.object = ObjectReference{ObjectType::stage, *Identifier::make("st")};
    EXPECT_NE(
        text_of(answer_of<18>(batch)).find(R"("object":{"object_type":"stage","object_id":"st"},"max_events":10})"),
        std::string::npos);

    // The empty last member gives the default authority status, which is written as the bare word
    // "ready". A conflict, set below, turns the same member into an object keyed by its name, so a
    // reader must accept both shapes.
    ProtocolResidentSessionOpened opened{"rs", "/a", "/b", true, {}};
    EXPECT_EQ(
        text_of(answer_of<70>(opened)),
        R"({"resident_session_opened":{"runtime_session_id":"rs","workspace_state_root":"/a","canonical_workspace_state_root":"/b","panel_stream_ready":true,"link_role_authority_status":"ready"}})");
    opened.link_role_authority_status.value =
        ProtocolLinkRoleAuthorityStatus::CompositionConflict{LinkRoleCompositionFailure{}};
    EXPECT_NE(text_of(answer_of<70>(opened))
                  .find(R"("link_role_authority_status":{"composition_conflict":{"failure":{"conflicts":[]}}}})"),
              std::string::npos);

    ProtocolConnectionAuthorityAssignmentControlOutcome rejected;
    // This outcome carries its name in a "kind" member beside its data, not as an outer key.
    // Sorting therefore puts "code" ahead of "kind" in the tree form.
    rejected.value = ProtocolConnectionAuthorityAssignmentControlOutcome::Rejected{"stale"};
    EXPECT_EQ(codec::write_json_text(rejected), R"({"kind":"rejected","code":"stale"})");
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(rejected)), R"({"code":"stale","kind":"rejected"})");

    ProtocolRunAbortState run;
    run.workflow_run_id = "w";
    // Only the run id is set, yet all eleven keys are present: absent members of this state are
    // not left out.
    const auto run_value = codec::write_json_value(run);
    std::vector<std::string> keys;
    for (const auto& [key, member] : *run_value.as_object()) keys.push_back(key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"dialog_id", "final_stage", "final_stage_completed", "interruption_requested",
                                        "physically_settled", "stage_id", "stage_kind", "stage_running",
                                        "stop_after_stage_requested", "transition_held", "workflow_run_id"}));

    ProtocolRuntimeHealth health;
    health.status = ProtocolRuntimeHealthStatus::degraded;
    EXPECT_EQ(text_of(answer_of<19>(health)),
              R"({"runtime_health":{"runtime_instance_id":null,"source_watermark":null,"status":"degraded"}})");
    // The members are filled by position, and the two flags have opposite values so that swapping
    // them would change the text.
    ProtocolControlSubmission submission{"rs", "k", ProtocolControlSubmissionPhase::settled, false, std::nullopt, true};
    EXPECT_EQ(
        text_of(answer_of<72>(submission)),
        R"({"control_submission":{"runtime_session_id":"rs","submission_key":"k","phase":"settled","cancellation_requested":false,"workflow_run_id":null,"physically_settled":true}})");
}

TEST(ResidentAnswers, ActionEnumerationReaders) {
    struct Case {
        const char* json;
        std::string error;  // empty: accepted
    };
    const Case run_abort[] = {
        {R"("stop_after_stage")", ""},
        {R"({"interrupt":null})", ""},
        {R"("continue")", ""},
        {R"("Stop_after_stage")",
         "unknown variant `Stop_after_stage`, expected one of `open`, `inspect`, `continue`, `stop_after_stage`, "
         "`interrupt` at line 1 column 18"},
        {"5", "expected value at line 1 column 1"},
        {R"({"open":1})", "invalid type: integer `1`, expected unit at line 1 column 9"},
    };
    // The error is compared only after ASSERT_FALSE, since an accepted read has none. That
    // assertion leaves the whole test, so one wrongly accepted case also skips the cases and
    // checks after it.
    for (const auto& c : run_abort) {
        auto read = read_protocol_run_abort_action(c.json);
        if (c.error.empty())
            EXPECT_TRUE(read) << c.json;
        else {
            ASSERT_FALSE(read) << c.json;
            EXPECT_EQ(read.error().to_string(), c.error);
        }
    }
    // The enumerator ends in an underscore because continue is a C++ keyword; the name in JSON has
    // none.
    EXPECT_EQ(*read_protocol_run_abort_action("\"continue\""), ProtocolRunAbortAction::continue_);
    EXPECT_EQ(*read_protocol_control_submission_action_from_value(json(R"({"cancel":null})")),
              ProtocolControlSubmissionAction::cancel);
    // A parsed tree keeps no positions, so errors from this reader lack the line and column that
    // the text reader gives.
    auto bad = read_protocol_control_submission_action_from_value(json(R"({"cancel":1})"));
    ASSERT_FALSE(bad);
    EXPECT_EQ(bad.error().to_string(), "invalid type: integer `1`, expected unit");
    // An object stands for one action only, so two keys are refused even though each holds the
    // null that a lone key may have.
    auto two = read_protocol_control_submission_action_from_value(json(R"({"bind":null,"cancel":null})"));
    ASSERT_FALSE(two);
    EXPECT_EQ(two.error().to_string(), "invalid value: map, expected map with a single key");
    auto number = read_protocol_control_submission_action_from_value(json("1"));
    ASSERT_FALSE(number);
    EXPECT_EQ(number.error().to_string(), "invalid type: integer `1`, expected string or map");
}

}  // namespace
