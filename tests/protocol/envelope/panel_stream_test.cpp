// Panel stream requests, the presentation catalog inspection request and the
// event cursor: members that may be left off, number widths, and the
// acknowledgement and cursor writers.
#include <gtest/gtest.h>

#include <limits>

#include "protocol/envelope/resident_answers.h"
#include "protocol/envelope/panel_stream.h"
#include "protocol/presentation/catalog_inspect.h"
#include "tests/support/codec_cases.h"

namespace {

using test_support::run_text_and_value;

// All three members are optional, so even `{}` and `[]` are read. In the array form position
// decides: surface, last seen sequence, contract version, and a trailing part may be missing.
TEST(PanelStreamOpen, EveryMemberMayBeLeftOut) {
    // Each case gives an input and either `ok` or the expected error; a further text appears where
    // reading from text and from a value differ. With four elements the text reader stops after
    // the third and reports trailing characters, while the value reader knows the length. The two
    // overflows also differ: 4294967296 is still an integer, just out of range for u32, but
    // 18446744073709551616 exceeds u64, is taken as a floating point number and so fails by type.
    run_text_and_value<ProtocolPanelStreamOpen>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"only undeclared keys", R"({"x":{"y":[1,2]}})", "ok"},
        {"null surface, sequence 7", R"({"surface_id":null,"last_seen_stream_sequence":7})", "ok"},
        {"blank surface", R"({"surface_id":"  "})", "identifier: must not be empty"},
        {"largest contract version", R"([null,null,4294967295])", "ok"},
        {"contract version beyond u32", R"([null,null,4294967296])",
         "invalid value: integer `4294967296`, expected u32"},
        {"negative sequence", R"([null,-1])", "invalid value: integer `-1`, expected u64"},
        {"fractional sequence", R"([null,1.5])", "invalid type: floating point `1.5`, expected u64"},
        {"sequence beyond u64", R"([null,18446744073709551616])",
         "invalid type: floating point `1.8446744073709552e19`, expected u64"},
        {"array of four", R"(["s",3,1,0])", "trailing characters",
         "invalid length 4, expected fewer elements in array"},
        {"surface twice", R"({"surface_id":"s","surface_id":"s"})", "duplicate field `surface_id`", ""},
        {"a string", R"("s")", "invalid type: string \"s\", expected struct ProtocolPanelStreamOpen"},
    });
    // A shortened array: "s" and 3 fill the first two members, and the contract version must come
    // out as absent, not as 0.
    const auto two = test_support::read_ok<ProtocolPanelStreamOpen>(R"(["s",3])");
    EXPECT_EQ(two, (ProtocolPanelStreamOpen{Identifier("s"), 3, std::nullopt}));
}

// Unlike the open request, both members are required: an array of one is refused by its length, an
// object without the sequence by the missing field's name, and a null sequence by its type.
TEST(PanelStreamSequenceAck, ReadAndWritten) {
    // `1.0` is refused although its value is whole: the way a number is written decides its type,
    // and there is no conversion to an integer.
    run_text_and_value<ProtocolPanelStreamSequenceAck>({
        {"identifier and 4", R"(["k",4])", "ok"},
        {"identifier alone", R"(["k"])",
         "invalid length 1, expected struct ProtocolPanelStreamSequenceAck with 2 elements"},
        {"without sequence", R"({"stream_session_id":"k"})", "missing field `through_stream_sequence`"},
        {"null sequence", R"(["k",null])", "invalid type: null, expected u64"},
        {"largest sequence", R"(["k",18446744073709551615])", "ok"},
        {"sequence 1.0", R"(["k",1.0])", "invalid type: floating point `1.0`, expected u64"},
        {"session twice", R"({"stream_session_id":"k","stream_session_id":"k","through_stream_sequence":1})",
         "duplicate field `stream_session_id`", ""},
        {"array of three", R"(["k",1,2])", "trailing characters", "invalid length 3, expected fewer elements in array"},
    });
    const ProtocolPanelStreamSequenceAck ack{"k", std::numeric_limits<std::uint64_t>::max()};
    // The two expected texts, for the direct form and the value form, are equal because the
    // declared order is already alphabetical: `stream_session_id` sorts before
    // `through_stream_sequence`.
    test_support::expect_written(ack, R"({"stream_session_id":"k","through_stream_sequence":18446744073709551615})",
                                 R"({"stream_session_id":"k","through_stream_sequence":18446744073709551615})");
    // Reads the written acknowledgement back, which at the largest u64 would expose any loss of
    // digits on either way.
    test_support::expect_round_trip(ack);
}

// The two members are treated differently when empty: the catalog is an identifier and may not be
// blank, whereas the locale is plain text and may be "".
TEST(PresentationCatalogInspectRequest, BothMembersMayBeLeftOut) {
    run_text_and_value<ProtocolPresentationCatalogInspectRequest>({
        {"empty object", "{}", "ok"},
        {"empty array", "[]", "ok"},
        {"both null", R"({"catalog_id":null,"locale":null})", "ok"},
        {"empty locale", R"(["c",""])", "ok"},
        {"blank catalog", R"({"catalog_id":" "})", "identifier: must not be empty"},
        {"array of three", R"(["c","en",1])", "trailing characters",
         "invalid length 3, expected fewer elements in array"},
        {"a number", "1", "invalid type: integer `1`, expected struct ProtocolPresentationCatalogInspectRequest"},
    });
    // The table shows just that the empty locale is accepted; this line shows that it is kept as a
    // present, empty text and not turned into an absent one.
    EXPECT_EQ(test_support::read_ok<ProtocolPresentationCatalogInspectRequest>(R"(["c",""])").locale, std::string());
}

// In an array the first four members must have a place, even if it is null; the fifth, the limit,
// may be missing. The error for three elements still speaks of five, the full count. An object may
// leave the first four out, as `{"max_events":-1}` gets as far as the limit's own error.
TEST(EventCursor, TheLimitMayBeLeftOffTheArray) {
    run_text_and_value<ProtocolEventCursor>({
        {"four nulls", "[null,null,null,null]", "ok"},
        {"three nulls", "[null,null,null]", "invalid length 3, expected struct ProtocolEventCursor with 5 elements"},
        {"empty array", "[]", "invalid length 0, expected struct ProtocolEventCursor with 5 elements"},
        {"five elements", R"(["t","run","client",null,0])", "ok"},
        {"six elements", "[null,null,null,null,null,1]", "trailing characters",
         "invalid length 6, expected fewer elements in array"},
        {"limit beyond u32", R"({"max_events":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {"limit minus one", R"({"max_events":-1})", "invalid value: integer `-1`, expected u32"},
        {"blank token", R"({"after_ordering_token":" "})", "ordering_token: must not be empty"},
    });
    const auto cursor = test_support::read_ok<ProtocolEventCursor>("[null,null,null,null]");
    EXPECT_EQ(cursor, ProtocolEventCursor{});
    // The absent members are written in two ways: the first four as null, the limit not at all.
    // The result has four keys, matching the shortest array that can be read.
    EXPECT_EQ(codec::write_json_text(cursor),
              R"({"after_ordering_token":null,"event_family":null,"source_actor":null,"object":null})");
    // Once set, the limit adds a fifth key after the four nulls.
    ProtocolEventCursor limited;
    limited.max_events = 5;
    EXPECT_EQ(codec::write_json_text(limited),
              R"({"after_ordering_token":null,"event_family":null,"source_actor":null,"object":null,"max_events":5})");
    // A limit of 0 is a present value and must not be confused with no limit.
    EXPECT_EQ(test_support::read_ok<ProtocolEventCursor>(R"({"max_events":0})").max_events, 0u);
}

}  // namespace
