// The presentation vocabularies against their wire names as typed here, not
// as the declarations hold them, so a swapped, dropped or misspelt name in a
// declaration shows up as a failure.
#include "protocol/presentation/vocabularies.h"

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Checks five enumerations against typed-out name lists through one shared template. A row pairs a
// list with a pointer to the template instance for its enum, so one array and one loop can serve
// unlike types; the instance gets its own row back as the argument. The later tests cover what the
// table can't: that two enumerations with shared names stay separate types, how the text reader
// words and places its refusals, and how an enum value is written inside a record.
struct VocabularyCase {
    std::string_view type;
    std::vector<std::string_view> names;  // in declaration order
    std::string_view unknown_message;     // for the name "Info"
    // A plain function pointer is enough, because the enum type is already fixed in the instance
    // it points to.
    void (*check)(const VocabularyCase&);
};

// The position of a name in the list is taken as the enum's underlying value, so the list must
// follow the declaration from 0 without gaps: in the severity row, index 2 must write and read as
// "warning". The ASSERT lines leave only this function, so a failed row doesn't stop the rows
// after it.
template <class E> void check_vocabulary(const VocabularyCase& c) {
    for (std::size_t i = 0; i < c.names.size(); ++i) {
        // The same lines run for five enums, so a failure has to say which type and name it
        // belongs to.
        SCOPED_TRACE(std::string(c.type) + " " + std::string(c.names[i]));
        const E variant = static_cast<E>(i);
        const std::string quoted = "\"" + std::string(c.names[i]) + "\"";

        EXPECT_EQ(codec::write_json_text(variant), quoted);
        EXPECT_EQ(codec::write_json_value(variant), codec::JsonValue(std::string(c.names[i])));

        auto from_text = codec::read_json_text<E>(quoted);
        // The assertion has to come before the dereference, since a refused read holds an error
        // and no value.
        ASSERT_TRUE(from_text) << from_text.error().to_string();
        EXPECT_EQ(*from_text, variant);

        // A variant may also be spelt as an object with that one key and a null value, such as
        // {"provider":null} for the first owner.
        auto from_object = codec::read_json_text<E>("{" + quoted + ":null}");
        ASSERT_TRUE(from_object) << from_object.error().to_string();
        EXPECT_EQ(*from_object, variant);

        auto from_value = codec::read_json_value<E>(codec::JsonValue(std::string(c.names[i])));
        ASSERT_TRUE(from_value) << from_value.error().to_string();
        EXPECT_EQ(*from_value, variant);
    }

    SCOPED_TRACE(std::string(c.type) + " unknown name");
    // For the severity row, "Info" differs from a real name only in its capital letter, so this
    // also shows that matching respects case.
    auto text = codec::read_json_text<E>("\"Info\"");
    ASSERT_FALSE(text);
    EXPECT_EQ(text.error().message, c.unknown_message);
    // The text error adds a position to the bare message. The quoted name is six characters long,
    // so column 6 is its closing quote.
    EXPECT_EQ(text.error().to_string(), std::string(c.unknown_message) + " at line 1 column 6");

    // A parsed value has no line or column left to report, so only the message is compared.
    auto value = codec::read_json_value<E>(codec::JsonValue("Info"));
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error().message, c.unknown_message);
}

TEST(PresentationVocabularies, EveryWireNameRoundTripsInDeclarationOrder) {
    const VocabularyCase cases[] = {
        {"ProtocolPresentationOwner",
         {"provider", "backend", "runtime_system"},
         "unknown variant `Info`, expected one of `provider`, `backend`, `runtime_system`",
         &check_vocabulary<ProtocolPresentationOwner>},
        {"ProtocolPresentationSeverity",
         {"info", "attention", "warning", "error"},
         "unknown variant `Info`, expected one of `info`, `attention`, `warning`, `error`",
         &check_vocabulary<ProtocolPresentationSeverity>},
        {"ProtocolPresentationTone",
         {"positive", "informational", "neutral", "warning", "error"},
         "unknown variant `Info`, expected one of `positive`, `informational`, `neutral`, "
         "`warning`, `error`",
         &check_vocabulary<ProtocolPresentationTone>},
        {"ProtocolPresentationSafetyClassification",
         {"safe", "requires_confirmation", "dangerous", "irreversible"},
         "unknown variant `Info`, expected one of `safe`, `requires_confirmation`, `dangerous`, "
         "`irreversible`",
         &check_vocabulary<ProtocolPresentationSafetyClassification>},
        {"ProtocolPresentationSubstitutionKind",
         {"text", "identifier"},
         "unknown variant `Info`, expected `text` or `identifier`",
         &check_vocabulary<ProtocolPresentationSubstitutionKind>},
    };
    for (const auto& c : cases) c.check(c);
}

TEST(PresentationVocabularies, SeverityAndToneStayDistinctDespiteSharedNames) {
    static_assert(!std::is_same_v<ProtocolPresentationSeverity, ProtocolPresentationTone>);
    // "warning" is index 2 of the severity but index 3 of the tone.
    EXPECT_EQ(*codec::read_json_text<ProtocolPresentationSeverity>("\"warning\""),
              ProtocolPresentationSeverity::warning);
    EXPECT_EQ(*codec::read_json_text<ProtocolPresentationTone>("\"warning\""), ProtocolPresentationTone::warning);
    // The numbers show why a cast between the two enums would go wrong: severity 2 is warning, but
    // tone 2 is neutral.
    EXPECT_EQ(static_cast<int>(ProtocolPresentationSeverity::warning), 2);
    EXPECT_EQ(static_cast<int>(ProtocolPresentationTone::warning), 3);
    // A severity name the tone lacks is refused by the tone.
    EXPECT_FALSE(codec::read_json_text<ProtocolPresentationTone>("\"attention\""));
}

TEST(PresentationVocabularies, SeverityTextReaderRefusals) {
    struct Case {
        std::string_view name;
        std::string_view text;
        std::string_view error;
    };
    // Columns count from 1. The quoted "Warning" is nine characters long, hence 9. In
    // {"warning":1} the number stands at 12, and with a second key the null ends at 15, just
    // before the comma.
    const Case cases[] = {
        {"capitalised name", "\"Warning\"",
         "unknown variant `Warning`, expected one of `info`, `attention`, `warning`, `error` "
         "at line 1 column 9"},
        {"end of input", "  ", "EOF while parsing a value at line 1 column 2"},
        {"number", "2", "expected value at line 1 column 1"},
        {"array", "[\"info\"]", "expected value at line 1 column 1"},
        {"non-null value in the one-key form", "{\"warning\":1}",
         "invalid type: integer `1`, expected unit at line 1 column 12"},
        {"second key in the one-key form", "{\"warning\":null,\"error\":null}", "expected value at line 1 column 15"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = codec::read_json_text<ProtocolPresentationSeverity>(c.text);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().to_string(), c.error);
    }
}

TEST(PresentationSubstitution, WritesKeyKindValueInBothFlavours) {
    const ProtocolPresentationSubstitution substitution{"channel", ProtocolPresentationSubstitutionKind::identifier,
                                                        "temp"};
    EXPECT_EQ(codec::write_json_text(substitution), R"({"key":"channel","kind":"identifier","value":"temp"})");
    // The value form sorts its keys, but key, kind, value is already in alphabetical order, so
    // both forms give the same text.
    EXPECT_EQ(codec::to_json_text(codec::write_json_value(substitution)),
              R"({"key":"channel","kind":"identifier","value":"temp"})");

    // A list writes its records in the order given, and the degree sign goes out as it stands, not
    // as an escape.
    const std::vector<ProtocolPresentationSubstitution> list{
        substitution, {"unit", ProtocolPresentationSubstitutionKind::text, "°C"}};
    EXPECT_EQ(codec::write_json_text(list), R"([{"key":"channel","kind":"identifier","value":"temp"},)"
                                            R"({"key":"unit","kind":"text","value":"°C"}])");
}

}  // namespace
