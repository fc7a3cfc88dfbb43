// Command results: every key always written, absent values as null.
#include "protocol/envelope/command_result.h"

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

TEST(CommandResult, BareResultWritesEmptyCorrelationsAndThreeNulls) {
    CommandResult result;
    result.command_id = "cmd";
    result.trace_or_explanation_reference = {"tr", ExplanationReferenceKind::trace, std::nullopt};
    const std::string bare =
        R"({"command_id":"cmd","result_class":"accepted","correlation_ids":[],"trace_or_explanation_reference":)"
        R"({"reference_id":"tr","reference_kind":"trace","source_watermark":null},"projection_reference":null,)"
        R"("rejection_or_blocker_reason":null,"interaction_id":null})";
    expect_compact(result, bare);

    ProtocolResponsePayload answer(std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::command_result)>,
                                   ProtocolCommandResult{result});
    std::string text;
    ASSERT_TRUE(write_protocol_response_payload(answer, text));
    EXPECT_EQ(text, R"({"command_result":{"envelope":)" + bare + "}}");
}

TEST(CommandResult, FullResultKeepsCorrelationOrder) {
    CommandResult result;
    result.command_id = "cmd";
    result.result_class = CommandResultClass::requires_interaction;
    result.correlation_ids = {{ObjectType::workflow_run, *Identifier::make("r")},
                              {ObjectType::workspace, *Identifier::make("w")}};
    result.trace_or_explanation_reference = {"d", ExplanationReferenceKind::debug_snapshot, "wm"};
    result.projection_reference = ObjectReference{ObjectType::projection, *Identifier::make("p")};
    result.rejection_or_blocker_reason = "waiting";
    result.interaction_id = "i";
    expect_compact(
        result,
        R"({"command_id":"cmd","result_class":"requires_interaction","correlation_ids":[{"object_type":"workflow_run",)"
        R"("object_id":"r"},{"object_type":"workspace","object_id":"w"}],"trace_or_explanation_reference":)"
        R"({"reference_id":"d","reference_kind":"debug_snapshot","source_watermark":"wm"},"projection_reference":)"
        R"({"object_type":"projection","object_id":"p"},"rejection_or_blocker_reason":"waiting","interaction_id":"i"})");
    EXPECT_EQ(codec::write_json_text(CommandResultClass::failed), "\"failed\"");
    EXPECT_EQ(codec::write_json_text(CommandResultClass::queued), "\"queued\"");
    EXPECT_EQ(codec::EnumSpec<CommandResultClass>::names[2], "failed");
    EXPECT_EQ(codec::EnumSpec<CommandResultClass>::names[4], "queued");
}

}  // namespace
