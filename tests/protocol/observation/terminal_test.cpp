// Terminal records: every key always written.
#include "protocol/observation/terminal.h"

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"
#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

TEST(TerminalRecords, MinimalAndFullForms) {
    // A default record still writes all five keys: empty texts for the two names, and the default
    // enumerators `line`, `plain` and `benign`.
    expect_compact(
        ProtocolObservationTerminal{},
        R"({"terminal_id":"","label":"","input_behavior":"line","output_presentation":"plain","action_class":"benign"})");
    expect_compact(
        ProtocolObservationTerminal{"t", "UART", ProtocolTerminalInputBehavior::stream,
                                    ProtocolTerminalOutputPresentation::terminal,
                                    ProtocolObservationAdapterActionClass::hardware},
        R"({"terminal_id":"t","label":"UART","input_behavior":"stream","output_presentation":"terminal","action_class":"hardware"})");

    // An absent reason is written as null and its key is kept.
    expect_compact(ProtocolObservationTerminalInputOutcome{0, ProtocolTerminalInputStatus::not_sent, std::nullopt},
                   R"({"input_sequence":0,"status":"not_sent","reason":null})");
    // The largest unsigned 64-bit number must come out digit for digit; passing it through a
    // double would round it up to 18446744073709551616. The `u` suffix is needed because the
    // literal does not fit a signed 64-bit type.
    expect_compact(
        ProtocolObservationTerminalInputOutcome{18446744073709551615u, ProtocolTerminalInputStatus::unknown, "lost"},
        R"({"input_sequence":18446744073709551615,"status":"unknown","reason":"lost"})");
    // The value holds a real line break, while the raw string expects a backslash and an `n`, so
    // this also checks escaping.
    expect_compact(ProtocolObservationTerminalOutput{18446744073709551615u, "ok\n"},
                   R"({"sequence":18446744073709551615,"text":"ok\n"})");

    EXPECT_EQ(codec::EnumSpec<ProtocolTerminalInputStatus>::names.size(), 6u);
    // Pins the position as well as the spelling: a name inserted before `unknown` would move it
    // away from index 4.
    EXPECT_EQ(codec::EnumSpec<ProtocolTerminalInputStatus>::names[4], "unknown");

    // The enumerator's number selects the variant alternative, so the alternatives must stay in
    // the order of `ProtocolResponseKind`.
    ProtocolResponsePayload answer(
        std::in_place_index<static_cast<std::size_t>(ProtocolResponseKind::observation_terminal_input_outcome)>,
        ProtocolObservationTerminalInputOutcome{3, ProtocolTerminalInputStatus::written, std::nullopt});
    std::string text;
    // ASSERT stops the test when writing fails, so `text` is compared only after a successful
    // write.
    ASSERT_TRUE(write_protocol_response_payload(answer, text));
    EXPECT_EQ(text, R"({"observation_terminal_input_outcome":{"input_sequence":3,"status":"written","reason":null}})");
}

}  // namespace
