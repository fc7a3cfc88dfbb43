/*
 * Checks that requests read the same from JSON text and from an already parsed value, and that
 * refusals carry exact messages. minimal_body and one_key supply a body for an operation name; the
 * sweep over the operation kinds reads it in both forms, compares the results and counts the
 * accepted names. Tables of malformed bodies then fix the error texts, which can carry a line and
 * column in the text form and have none in the value form. The last test writes the
 * unsupported-operation answer for each kind.
 */
#include "protocol/envelope/request_payload.h"

#include <gtest/gtest.h>

#include "protocol/envelope/failure.h"
#include "protocol/envelope/response_payload.h"
#include "tests/support/panel_request_bodies.h"

namespace {

// Has the command id, the kind and the trace. The submit_command body below and the well-formed
// command case both wrap it in an envelope key.
constexpr std::string_view kMinimalEnvelope =
    R"({"command_id":"c1","command_kind":{"category":"inspection","intent":"look"},"trace_context":{"trace_id":"t1"}})";

// The smallest body each operation accepts, written as the value of its key;
// empty for the operations that take no body.
// Kept whole: one body per operation, read as a table.
std::string minimal_body(std::string_view name) {
    // An empty string tells the caller that there is no body at all. It differs from the "{}" at
    // the end, which is a body without members.
    if (name == "inspect_resident_access_catalog" || name == "inspect_runtime_health" || name == "close_session")
        return "";
    if (name == "get_command_result") return R"({"command_id":"c1"})";
    // The cursor has to be there, but it may be an empty object.
    if (name == "poll_events" || name == "query_events") return R"({"cursor":{}})";
    if (name == "submit_command") return "{\"envelope\":" + std::string(kMinimalEnvelope) + "}";
    // The replay reads are read with their own records, each with its required members.
    const std::string replay = R"("replay":{"replay_id":"r"})";
    // This and the strings like it are members without outer braces, so a body is made by joining
    // them with commas and adding the braces once.
    const std::string range = R"("time_range":{"start_us":0,"end_us_exclusive":1})";
    const std::string viewport =
        R"("viewport":{"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":10,"plot_pixel_width":100,)"
        R"("plot_pixel_height":50,"display_scale":{"autoscale":true},"quality":"live"})";
    const std::string frame =
        R"("replay_revision":0,"event_artifact_id":"e","view_id":"v","cursor_us":0,"request_generation":0)";
    if (name == "describe_observation_replay" || name == "inspect_observation_replay_window") return "{" + replay + "}";
    if (name == "read_observation_replay_plorimeth_tiles") return "{" + replay + "," + range + "}";
    if (name == "project_observation_replay_plorimeth_view" ||
        name == "project_observation_replay_plorimeth_event_overlay" ||
        name == "project_observation_replay_plorimeth_view_tracks")
        return "{" + replay + "," + viewport + "}";
    // With the pieces put in, the body reads
    // {"replay":{"replay_id":"r"},"channel_id":"c","time_range":{"start_us":0,"end_us_exclusive":1}}.
    // The commas around the middle member are part of its literal.
    if (name == "project_observation_replay_plorimeth_spectrum")
        return "{" + replay + R"(,"channel_id":"c",)" + range + "}";
    if (name == "project_observation_replay_plorimeth_xy")
        return "{" + replay + R"(,"x_channel_id":"x","y_channel_id":"y",)" + range + "}";
    if (name == "read_observation_replay_scene_frame") return "{" + replay + "," + frame + "}";
    // The same frame members as the scene read, with a payload limit added.
    if (name == "read_observation_replay_raster_prefix")
        return "{" + replay + "," + frame + R"(,"max_payload_bytes":1})";
    if (name == "read_observation_model") return R"({"source":{"live":{}},"sha256":""})";
    if (name == "read_observation_replay_sample_frame_at_cursor") return "{" + replay + R"(,"cursor_us":0})";
    // The panel bodies come from a shared helper. A name it does not know yields nothing and falls
    // through to the checks below; a name it does know is answered here and does not reach them.
    if (auto panel = test_support::panel_request_body(name)) return *panel;
    if (name == "request_observation_action_approval")
        return R"({"kind":"adapter_action","adapter_session_id":"s","action_id":"a","payload":["command"]})";
    if (name == "report_preparation")
        return R"({"runtime_session_id":"r","project_id":"p","update":{"kind":"begin","reporter":"","message":""}})";
    if (name == "target_action") return R"({"op":"inspect","invocation_id":"i"})";
    if (name == "debug") return R"({"op":"capabilities"})";
    if (name == "procedure") return R"({"op":"inspect"})";
    if (name == "procedure_effect")
        return R"({"operation_id":"o","invocation_id":"i","effect_id":"e","capability":"","method":"m",)"
               R"("input":{"artifact_id":"a","label":"","path":"","sha256":"","media_type":""}})";
    // Stream inspection, producer ingestion, live views and captures,
    // adapters, catalog and connection authority.
    const std::string event_descriptor =
        R"({"format_id":"event-stream","format_version":1,"producer_id":"p",)"
        R"("timebase":{"timestamp_unit":"us","origin":"session_start"},"event_kinds":[],"sources":[],"event_flags":[]})";
    // Unlike the event descriptor, this one is used just for the session bodies; the descriptor
    // submission below takes the event one.
    const std::string sample_descriptor =
        R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0","dt_us":1000,)"
        R"("frame_size_bytes":0,"channels":[]})";
    // A session pairs a descriptor with a list, chunks for events and frames for samples. An empty
    // list is enough, so no stream content is needed.
    const std::string event_session = R"("session":{"descriptor":)" + event_descriptor + R"(,"chunks":[]})";
    const std::string sample_session = R"("session":{"descriptor":)" + sample_descriptor + R"(,"frames":[]})";
    const std::string ingestion = R"("ingestion_session_id":"i")";
    if (name == "inspect_event_stream_descriptor" || name == "inspect_event_stream_session_summary" ||
        name == "inspect_event_stream_chunk_metadata")
        return "{" + event_session + "}";
    // The dump reads take the same session as the other inspections and in addition a bounds
    // object, which may be empty.
    if (name == "inspect_event_stream_dump") return "{" + event_session + R"(,"bounds":{}})";
    if (name == "inspect_sample_stream_descriptor" || name == "inspect_sample_stream_session_summary" ||
        name == "inspect_sample_stream_frame_metadata")
        return "{" + sample_session + "}";
    if (name == "inspect_sample_stream_dump") return "{" + sample_session + R"(,"bounds":{}})";
    if (name == "inspect_event_stream_artifact_descriptor" || name == "inspect_event_stream_artifact_chunk_metadata" ||
        name == "inspect_sample_stream_artifact_descriptor" || name == "inspect_sample_stream_artifact_frame_metadata")
        return R"({"artifact":{}})";
    if (name == "inspect_event_stream_artifact_dump" || name == "inspect_sample_stream_artifact_dump")
        return R"({"artifact":{},"bounds":{}})";
    if (name == "preview_stream_artifact_maintenance" || name == "run_stream_artifact_maintenance")
        return R"({"policy":{"cleanup_stale_temporary":false,"health_check_depth":"none"}})";
    if (name == "start_observation_producer_ingestion") return R"({"producer_id":"p","stream_kind":"samples"})";
    // The descriptor sits under a key that names its stream kind, giving
    // {"ingestion_session_id":"i","descriptor":{"event_stream":{...}}}.
    if (name == "submit_observation_producer_descriptor")
        return "{" + ingestion + R"(,"descriptor":{"event_stream":)" + event_descriptor + "}}";
    if (name == "commit_observation_producer_trigger" || name == "inspect_observation_producer_ingestion_status" ||
        name == "finish_observation_producer_ingestion")
        return "{" + ingestion + "}";
    if (name == "abort_observation_producer_ingestion") return "{" + ingestion + R"(,"reason":""})";
    if (name == "publish_observation_producer_stream_artifact")
        return "{" + ingestion + R"(,"retention_class":"temporary","correlation_refs":[]})";
    // The source is tagged in the same way: its single key says where the data comes from, and the
    // session id sits inside that object.
    if (name == "append_observation_replay")
        return "{" + replay +
               R"(,"expected_replay_revision":0,"append_id":"a",)"
               R"("source":{"producer_ingestion":{"ingestion_session_id":"i"}},"retention_class":"pinned","correlation_refs":[]})";
    if (name == "update_observation_replay_metadata") return "{" + replay + R"(,"name":"","description":""})";
    if (name == "archive_observation_replay" || name == "restore_observation_replay" ||
        name == "delete_archived_observation_replay_permanently" || name == "save_observation_live_capture")
        return "{" + replay + "}";
    if (name == "export_observation_recording") return "{" + replay + R"(,"destination_path":"d"})";
    if (name == "import_observation_recording") return R"({"source_path":"s"})";
    // The live reads take a viewport but no replay, since there is no recording to name.
    if (name == "project_observation_live_view" || name == "read_observation_live_plorimeth_deltas" ||
        name == "open_observation_live_plorimeth_delta_stream")
        return "{" + viewport + "}";
    // These two take the same viewport one level deeper, under projection.
    if (name == "connect_observation_live_session" || name == "start_observation_live_capture")
        return R"({"projection":{)" + viewport + "}}";
    if (name == "ack_observation_live_plorimeth_delta_stream")
        return R"({"stream_session_id":"s","through_stream_sequence":0,"through_live_sequence":0})";
    if (name == "read_observation_live_sample_crossings")
        return R"({"channel_id":"c",)" + range + R"(,"level":0,"slope":"rising"})";
    if (name == "read_observation_live_scene_frame")
        return R"({"live_session_id":"l","ingestion_session_id":"i","view_id":"v","request_generation":0})";
    if (name == "read_observation_live_raster_packets")
        return R"({"live_session_id":"l","ingestion_session_id":"i","view_id":"v","request_generation":0,)"
               R"("max_payload_bytes":1})";
    if (name == "set_project_catalog_entry_archived")
        return R"({"kind":"build_variant","entry_id":"e","archived":false})";
    if (name == "revoke_observation_hardware_access") return R"({"adapter_session_id":"s","interaction_generation":0})";
    if (name == "invoke_observation_adapter_action") return R"({"action_id":"a","actor_policy":"user_mediated"})";
    if (name == "refresh_connection_discovery" || name == "inspect_connection_discovery_refresh" ||
        name == "read_connection_authority_snapshot")
        return R"({"scope":{"project_id":"p"}})";
    // The presentation operations that address a host share this member; publishing and fetching a
    // result do without it.
    const std::string target =
        R"("target":{"runtime_session_id":"rs","frontend_connection_id":"f","host_incarnation":"h"})";
    if (name == "publish_presentation_host") return R"({"host_incarnation":"h","catalog_revision":"c","actions":[]})";
    if (name == "read_applied_presentation") return R"({"presentation_request_id":"p",)" + target + R"(,"parts":[]})";
    if (name == "submit_presentation_action")
        return R"({"presentation_request_id":"p",)" + target +
               R"(,"source":null,"action_id":"a","payload":{"b":1,"a":2}})";
    if (name == "get_presentation_result") return R"({"runtime_session_id":"rs","presentation_request_id":"p"})";
    if (name == "report_presentation_result")
        return R"({"presentation_request_id":"p",)" + target + R"(,"outcome":"applied"})";
    if (name == "read_connection_authority_snapshot") return R"({"scope":{"project_id":"p"}})";
    // The scope in the fence is written as an array of two, and the operation as an array led by
    // its name, where the discovery reads above take a scope object with a project_id.
    if (name == "execute_connection_authority_assignment_control")
        return R"({"command_id":"c","control":{"effect_fence":{"scope":["p",null],"authority_revision":0,)"
               R"("catalog_revision_id":"c","expected_next_assignment_control_sequence":0,"action_id":"a","control_id":"k"},)"
               R"("operation":["recover_assignment_authority","i","d"]}})";
    if (name == "update_device_binding_state")
        return R"({"project_state":{"state":{"state_version":1,"bindings":[]}}})";
    if (name == "create_device_binding") return R"({"role_id":"r"})";
    if (name == "open_resident_session") return R"({"workspace_state_root":""})";
    if (name == "heartbeat_resident_session" || name == "close_resident_session" || name == "shutdown_resident_session")
        return R"({"runtime_session_id":"rs"})";
    if (name == "control_submission") return R"({"runtime_session_id":"rs","submission_key":"k","action":"bind"})";
    if (name == "run_abort")
        return R"({"runtime_session_id":"rs","workflow_run_id":"w","dialog_id":"d","action":"open"})";
    // Names not listed above get an empty object. That works for operations without required
    // members; a new operation that has one needs its own line here, or the sweep below fails for
    // it.
    return "{}";
}

// Joins name and body without escaping, so the body must already be complete JSON. An empty body
// would leave nothing behind the colon, which is why the sweep passes null instead.
std::string one_key(std::string_view name, std::string_view body) {
    return "{\"" + std::string(name) + "\":" + std::string(body) + "}";
}

TEST(RequestPayload, EveryOperationNameReadsToItsOwnKind) {
    // Counts the kinds that were read in both forms, so that one skipped by mistake is noticed at
    // the end.
    std::size_t read = 0;
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i) {
        // The cast relies on the kinds being numbered from 0 without gaps up to
        // kProtocolOperationKindCount.
        const auto kind = static_cast<ProtocolOperationKind>(i);
        const std::string_view name = protocol_operation_kind_wire_name(kind);
        SCOPED_TRACE(std::string(name));
        const std::string body = minimal_body(name);
        // An operation without a body is sent as its bare quoted name, the others as an object
        // with one key.
        const std::string text = body.empty() ? "\"" + std::string(name) + "\"" : one_key(name, body);
        auto request = parse_protocol_request_body(text);
        // This kind has a number and a name but cannot be sent as a request body, so the reader
        // must refuse it as unknown. Skipping it leaves one request variant fewer than there are
        // kinds.
        if (kind == ProtocolOperationKind::observation_producer_data_frame) {
            ASSERT_FALSE(request);
            EXPECT_TRUE(request.error().message.starts_with("unknown variant `observation_producer_data_frame`"));
            continue;
        }
        // ASSERT, because the next line dereferences the request. The message after the arrows is
        // evaluated just on failure, when there is an error to print.
        ASSERT_TRUE(request) << request.error().to_string();
        // Closes the circle: kind to name, name to request, request back to the same kind.
        EXPECT_EQ(operation_kind_of_request_payload(*request), kind);

        // The value form starts from an object and so has no bare name; an operation without a
        // body is given as its name with null.
        auto object = codec::parse_json(one_key(name, body.empty() ? "null" : body));
        ASSERT_TRUE(object);
        // The object is moved out of the parsed value, which must not be used after this. The
        // literal built above is an object, so as_object has one to return.
        auto from_value = read_protocol_request_payload_from_value(std::move(*object->as_object()));
        ASSERT_TRUE(from_value) << from_value.error().to_string();
        EXPECT_EQ(*from_value, *request);
        ++read;
    }
    // Together with the one refused kind, this ties the two counts: there is exactly one more kind
    // than there are request variants.
    EXPECT_EQ(read, kProtocolRequestVariantCount);
}

TEST(RequestPayload, VariantNumbersMapToKindsOfTheSameName) {
    // A variant number is a position in kProtocolRequestOperationNames and is not the number of
    // the kind. As the kinds include one that is no variant, the two have to be matched by name
    // and not by a cast.
    struct Case {
        std::size_t variant;
        ProtocolOperationKind kind;
    };
    // Fixed positions taken from across the table. Inserting or moving a name ahead of one of them
    // shifts it and fails here. The last case is 114, the final place in a list of 115 names
    // numbered from 0.
    const Case cases[] = {
        {12, ProtocolOperationKind::inspect_resident_access_catalog},
        {29, ProtocolOperationKind::inspect_runtime_health},
        {47, ProtocolOperationKind::submit_observation_producer_descriptor},
        {48, ProtocolOperationKind::commit_observation_producer_trigger},
        {108, ProtocolOperationKind::close_session},
        {114, ProtocolOperationKind::shutdown_resident_session},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kProtocolRequestOperationNames[c.variant], protocol_operation_kind_wire_name(c.kind));
        // The way back: looking up the name must give the same number, so the lookup and the table
        // cannot drift apart for these cases.
        auto matched = match_protocol_request_operation_name(protocol_operation_kind_wire_name(c.kind));
        ASSERT_TRUE(matched);
        EXPECT_EQ(*matched, c.variant);
    }
    // The one kind that is refused as a request must not be in the table either, or the lookup
    // would accept it.
    for (std::string_view name : kProtocolRequestOperationNames) EXPECT_NE(name, "observation_producer_data_frame");
}

TEST(RequestPayload, UnknownNameListsTheOtherHundredAndFifteen) {
    // The name belongs to an existing operation kind, so this also shows that the lookup goes by
    // request names and not by kinds.
    auto unknown = match_protocol_request_operation_name("observation_producer_data_frame");
    ASSERT_FALSE(unknown);
    std::string expected = "unknown variant `observation_producer_data_frame`, expected one of ";
    // Rebuilds the whole message from the table. The separator is written before each name but the
    // first, so none trails at the end.
    for (std::size_t v = 0; v < kProtocolRequestVariantCount; ++v) {
        if (v) expected += ", ";
        expected += "`" + std::string(kProtocolRequestOperationNames[v]) + "`";
    }
    EXPECT_EQ(unknown.error().to_string(), expected);
    // The message above was built from the same table that is under test, so its two ends are also
    // checked against written-out names. This catches a reordering that the rebuilt text would
    // simply follow.
    EXPECT_TRUE(expected.find("expected one of `report_preparation`, `publish_presentation_host`, ") !=
                std::string::npos);
    EXPECT_TRUE(expected.ends_with("`close_resident_session`, `shutdown_resident_session`"));

    // The refusal comes as soon as the key is read: in {"x":{}} the closing quote of x is column
    // 4, and the body has not been looked at.
    auto short_key = parse_protocol_request_body(R"({"x":{}})");
    ASSERT_FALSE(short_key);
    EXPECT_TRUE(short_key.error().to_string().starts_with("unknown variant `x`, expected one of `report_preparation`"));
    EXPECT_TRUE(short_key.error().to_string().ends_with("`shutdown_resident_session` at line 1 column 4"));
    // Names are matched exactly: a capital letter or a leading space is enough to be refused.
    EXPECT_FALSE(match_protocol_request_operation_name("Close_session"));
    EXPECT_FALSE(match_protocol_request_operation_name(" close_session"));
}

TEST(RequestPayload, TextFormErrorsAndPositions) {
    // The error is the full printed form, including the position if there is one.
    struct Case {
        const char* name;
        std::string body;
        std::string error;  // empty: accepted
    };
    // Columns count from 1 and mark how far the reader had got. In {"close_session":{}} the colon
    // is column 17, and the wrong type is reported there, before the brace is taken. A missing
    // field is reported at the closing brace, column 24 for get_command_result, and a duplicate at
    // the end of the second key. A second key is refused just after a valid body, where that body
    // closes in column 59, while an invalid body reports its own error first.
    const Case cases[] = {
        {"bare name with white space", " \n \"close_session\" \n ", ""},
        {"unit with null", R"({"close_session":null})", ""},
        {"escaped name", R"("close\u005fsession")", ""},
        {"unit with object", R"({"close_session":{}})", "invalid type: map, expected unit at line 1 column 17"},
        {"unit misspelt null", R"({"close_session":nul})", "expected ident at line 1 column 21"},
        // A bare name that is the whole request has nothing around it to
        // place its refusal: no position.
        {"bare newtype", R"("describe_observation_replay")", "invalid type: unit variant, expected newtype variant"},
        {"bare field-less record", R"("read_project_catalog_archive")",
         "invalid type: unit variant, expected newtype variant"},
        {"bare struct", R"("poll_events")", "invalid type: unit variant, expected struct variant"},
        {"bare panel read", R"( "inspect_panel_state" )", "invalid type: unit variant, expected struct variant"},
        {"empty body", "", "EOF while parsing a value at line 1 column 0"},
        {"empty object", "{}", "expected value at line 1 column 2"},
        {"array", "[]", "expected value at line 1 column 1"},
        {"number", "5", "expected value at line 1 column 1"},
        {"key not a string", "{5:null}", "key must be a string at line 1 column 2"},
        {"missing colon", R"({"close_session" null})", "expected `:` at line 1 column 18"},
        {"unclosed", R"({"close_session":null)", "EOF while parsing an object at line 1 column 21"},
        {"inline empty object", R"({"inspect_panel_state":{}})", ""},
        {"inline null field", R"({"inspect_panel_state":{"surface_id":null}})", ""},
        {"inline skips other keys", R"({"inspect_panel_state":{"other":[1,{"a":2}],"surface_id":"s"}})", ""},
        {"inline one-element array", R"({"get_command_result":["c1"]})", ""},
        {"inline empty array", R"({"inspect_panel_state":[]})",
         "invalid length 0, expected struct variant ProtocolRequestPayload::InspectPanelState with 1 element at line 1 "
         "column 25"},
        {"inline number", R"({"inspect_panel_state":5})",
         "invalid type: integer `5`, expected struct variant ProtocolRequestPayload::InspectPanelState at line 1 "
         "column 24"},
        {"inline missing required", R"({"get_command_result":{}})", "missing field `command_id` at line 1 column 24"},
        {"inline missing cursor", R"({"poll_events":{}})", "missing field `cursor` at line 1 column 17"},
        {"inline duplicate", R"({"get_command_result":{"command_id":"a","command_id":"b"}})",
         "duplicate field `command_id` at line 1 column 52"},
        {"inline blank identifier", R"({"get_command_result":{"command_id":" "}})",
         "identifier: must not be empty at line 1 column 40"},
        {"second key after a valid body", R"({"describe_observation_replay":{"replay":{"replay_id":"r"}},"x":1})",
         "expected value at line 1 column 59"},
        {"second key after an invalid body", R"({"get_command_result":{},"x":1})",
         "missing field `command_id` at line 1 column 24"},
        {"trailing value", R"("close_session" "close_session")", "trailing characters at line 1 column 17"},
        {"trailing white space", "{\"close_session\":null}\n   ", ""},
        {"refusing fieldless record", R"({"read_project_catalog_archive":{"x":1}})",
         "unknown field `x`, there are no fields at line 1 column 36"},
        {"skipping fieldless record", R"({"project_observation_adapter_catalog":{"x":[1]}})", ""},
        {"well-formed command", "{\"submit_command\":{\"envelope\":" + std::string(kMinimalEnvelope) + "}}", ""},
        {"blank command id",
         R"({"submit_command":{"envelope":{"command_id":" ","command_kind":{"category":"inspection","intent":""},"trace_context":{"trace_id":"t"}}}})",
         "identifier: must not be empty at line 1 column 47"},
        {"malformed pending body", R"({"project_observation_live_view":{"a":})", "expected value at line 1 column 39"},
    };
    for (const auto& c : cases) {
        // Names the case in the output, since the failing line is the same for all of them.
        SCOPED_TRACE(c.name);
        auto request = parse_protocol_request_body(c.body);
        // An empty error means the body must be accepted. Printing the error is harmless on
        // success, as the message is built just when the check fails.
        if (c.error.empty()) {
            EXPECT_TRUE(request) << request.error().to_string();
        } else {
            ASSERT_FALSE(request);
            // Compares the whole string, so a changed column fails as surely as changed wording.
            EXPECT_EQ(request.error().to_string(), c.error);
        }
    }
}

TEST(RequestPayload, TextReaderStopsJustAfterTheEnvelope) {
    // Two spaces and a stray brace follow the name. parse_protocol_request_body refuses such
    // trailing characters, but this reader leaves them to its caller.
    const std::string_view text = "\"close_session\"  {";
    codec::TextSource reader(text);
    auto request = read_protocol_request_payload_from_json_text(reader);
    ASSERT_TRUE(request);
    // The name has 13 letters and two quotes, so the reader stands at offset 15, in front of the
    // spaces.
    EXPECT_EQ(reader.offset(), 15u);
}

TEST(RequestPayload, ValueFormErrors) {
    // An empty error has another meaning here than in the text table: it marks the unknown name,
    // whose long message is checked by its beginning. No case in this table is accepted.
    struct Case {
        const char* name;
        std::string object;
        std::string error;
    };
    // The value form is stricter in places: a one-element array for get_command_result is accepted
    // as text but refused here. An object with two keys is refused as a whole, even if both names
    // are known.
    const Case cases[] = {
        {"empty object", "{}", "invalid value: map, expected map with a single key"},
        {"two keys", R"({"close_session":null,"run_abort":{}})", "invalid value: map, expected map with a single key"},
        {"unknown name", R"({"Close_session":null})", ""},
        {"unit with object", R"({"close_session":{}})", "invalid type: map, expected unit"},
        {"inline as array", R"({"get_command_result":["c1"]})", "invalid type: sequence, expected struct variant"},
        {"inline as number", R"({"inspect_panel_state":1})", "invalid type: integer `1`, expected struct variant"},
        {"inline missing field", R"({"get_command_result":{}})", "missing field `command_id`"},
        {"inline blank", R"({"get_command_result":{"command_id":""}})", "identifier: must not be empty"},
        {"fieldless refusing", R"({"read_device_binding_projection":{"k":0}})",
         "unknown field `k`, there are no fields"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = codec::parse_json(c.object);
        // The cases must be well-formed JSON, so that a failure further down comes from the
        // request reader and not from the parser.
        ASSERT_TRUE(parsed);
        // Consumes the parsed object; each case parses its own, so nothing is shared between them.
        auto request = read_protocol_request_payload_from_value(std::move(*parsed->as_object()));
        ASSERT_FALSE(request);
        if (c.error.empty()) {
            EXPECT_TRUE(request.error().message.starts_with("unknown variant `Close_session`, expected one of "));
        } else {
            EXPECT_EQ(request.error().to_string(), c.error);
        }
        // A parsed value no longer knows where it stood in the text, so no error from this form
        // may claim a position.
        EXPECT_FALSE(request.error().has_position);
    }
}

TEST(RequestPayload, TheDescribeRequestOfTheOpenRouteReadsInBothForms) {
    // Builds the request by hand, without the JSON parser, from the innermost object outwards.
    // Each object is moved into the next, so it must be complete before that and is not to be used
    // afterwards.
    codec::JsonObject replay;
    replay.emplace("replay_id", codec::JsonValue("rec-1"));
    codec::JsonObject describe;
    describe.emplace("replay", codec::JsonValue(std::move(replay)));
    codec::JsonObject envelope;
    envelope.emplace("describe_observation_replay", codec::JsonValue(std::move(describe)));
    auto from_value = read_protocol_request_payload_from_value(std::move(envelope));
    ASSERT_TRUE(from_value);
    auto from_text = parse_protocol_request_body(R"({"describe_observation_replay":{"replay":{"replay_id":"rec-1"}}})");
    ASSERT_TRUE(from_text);
    // The hand-built request and the one read from text have to be equal, so a caller can use
    // either way in.
    EXPECT_EQ(*from_text, *from_value);
    EXPECT_EQ(operation_kind_of_request_payload(*from_value), ProtocolOperationKind::describe_observation_replay);
}

TEST(RequestPayload, UnsupportedOperationAnswerForEveryKind) {
    // Runs over all kinds without an exception: the one that cannot be read as a request still
    // needs an answer that can be written.
    for (std::size_t i = 0; i < kProtocolOperationKindCount; ++i) {
        const auto kind = static_cast<ProtocolOperationKind>(i);
        std::string out;
        // The failure is built from the kind, wrapped as a response and then written, so all three
        // steps have to work for the text to match.
        ASSERT_TRUE(write_protocol_response_payload(
            protocol_failure_response(unsupported_protocol_operation_failure(kind)), out));
        // The message uses the printed name of the kind, which comes from another function than
        // the wire name used for requests. The explanation is absent and is written as null, not
        // left out.
        EXPECT_EQ(out, R"({"failure":{"code":"unsupported_protocol_operation","message":"protocol operation )" +
                           std::string(protocol_operation_kind_printed_name(kind)) +
                           R"( is not supported","explanation":null}})");
    }
}

}  // namespace
