// The records of the connection authority that requests carry: the
// assignment-control operation, the identity assurance and the five key sets
// that refuse keys they do not declare.  Each case is read from JSON text and,
// where the text parses, from the parsed value too; both readers must agree.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/presentation.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    // The written form of what was read, or the error without its position.
    std::string expected;
    // Where the value reader answers otherwise than the text reader.
    std::optional<std::string> from_value = std::nullopt;
    // A text the value tree cannot hold (a repeated key).
    bool text_only = false;
};

template <class T> std::string outcome(const codec::Result<T>& r) {
    return r ? codec::write_json_text(*r) : r.error().message;
}

template <class T> void check_both_forms(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(codec::read_json_text<T>(c.input)), c.expected) << c.name << " (text)";
        if (c.text_only) continue;
        auto parsed = codec::parse_json(c.input);
        ASSERT_TRUE(parsed) << c.name;
        EXPECT_EQ(outcome(codec::read_json_value<T>(*parsed)), c.from_value.value_or(c.expected))
            << c.name << " (value)";
    }
}

const std::string kClear =
    R"({"kind":"clear_assignment","assignment_id":"a","expected_assignment_revision":3,"role_id":"r","endpoint_id":"e"})";

TEST(ConnectionAuthorityAssignmentControlOperationReader, FormsAndRefusals) {
    using Op = ConnectionAuthorityAssignmentControlOperation;
    check_both_forms<Op>({
        {"tag first", kClear, kClear},
        {"tag last",
         R"({"assignment_id":"a","expected_assignment_revision":3,"role_id":"r","endpoint_id":"e","kind":"clear_assignment"})",
         kClear},
        {"array form", R"(["recover_assignment_authority","i","d"])",
         R"({"kind":"recover_assignment_authority","recovery_id":"i","canonical_incident_identity_digest":"d"})"},
        {"unknown tag", R"({"kind":"assign"})",
         "unknown variant `assign`, expected one of `assign_endpoint`, `clear_assignment`, "
         "`recover_assignment_authority`"},
        {"object without tag", R"({"assignment_id":"a"})", "missing field `kind`"},
        {"empty array", "[]", "missing field `kind`"},
        {"bare name", R"("assign_endpoint")",
         R"(invalid type: string "assign_endpoint", expected internally tagged enum )"
         "ConnectionAuthorityAssignmentControlOperation"},
        {"numeric tag", R"({"kind":0,"recovery_id":"i","canonical_incident_identity_digest":"d"})",
         "invalid type: integer `0`, expected variant identifier"},
        {"second tag", R"({"kind":"clear_assignment","kind":"clear_assignment"})", "duplicate field `kind`",
         std::nullopt, true},
        {"blank identifier", R"(["recover_assignment_authority"," ","d"])", "identifier: must not be empty"},
    });
}

TEST(ConnectionIdentityAssuranceReader, StringAndSingleKeyForms) {
    check_both_forms<ConnectionIdentityAssurance>({
        {"string", R"("self_asserted")", R"("self_asserted")"},
        {"single key with null", R"({"authority_verified":null})", R"("authority_verified")"},
        {"single key with data", R"({"authority_verified":1})", "invalid type: integer `1`, expected unit"},
        // In text the object form is one member and a closing brace: anything
        // else where the member or the brace belongs is not a value.
        {"empty map", "{}", "expected value", "invalid value: map, expected map with a single key"},
        {"two keys", R"({"self_asserted":null,"authority_verified":null})", "expected value",
         "invalid value: map, expected map with a single key"},
        {"unknown name", R"("verified")",
         "unknown variant `verified`, expected one of `self_asserted`, `integration_asserted`, "
         "`authority_verified`"},
        {"number", "5", "expected value", "invalid type: integer `5`, expected string or map"},
    });

    auto unclosed = codec::read_json_text<ConnectionIdentityAssurance>(R"({"authority_verified":null)");
    ASSERT_FALSE(unclosed);
    EXPECT_EQ(unclosed.error().to_string(), "EOF while parsing an object at line 1 column 26");
}

// Keys are compared byte for byte: a key that differs only in letter case is
// not the declared key.
TEST(ConnectionAuthorityRequestKeySets, RefuseKeysThatDifferOnlyInCase) {
    const std::string fence =
        R"({"scope":{"project_id":"p","selector":null},"authority_revision":1,"catalog_revision_id":"c",)"
        R"("expected_next_assignment_control_sequence":2,"action_id":"a","control_id":"k"})";
    const std::vector<Case> identity = {
        {"identity", R"({"identity_domain_id":"d","Subject_id":"s"})",
         "unknown field `Subject_id`, expected one of `identity_domain_id`, `subject_id`, `generation_id`, "
         "`assurance`, `assertion_source_id`"},
    };
    check_both_forms<ConnectionStableIdentity>(identity);

    check_both_forms<ConnectionAuthorityAssignmentControlEffectFence>({
        {"fence as written", fence, fence},
        {"effect fence", R"({"SCOPE":{"project_id":"p","selector":null}})",
         "unknown field `SCOPE`, expected one of `scope`, `authority_revision`, `catalog_revision_id`, "
         "`expected_next_assignment_control_sequence`, `action_id`, `control_id`"},
    });

    using Op = ConnectionAuthorityAssignmentControlOperation;
    check_both_forms<Op>({
        {"assign endpoint", R"({"kind":"assign_endpoint","Role_id":"r"})",
         "unknown field `Role_id`, expected one of `assignment_id`, `next_assignment_revision`, `role_id`, "
         "`requirement_ids`, `endpoint_id`, `endpoint_identity_generation_id`"},
        {"clear assignment", R"({"kind":"clear_assignment","Endpoint_Id":"e"})",
         "unknown field `Endpoint_Id`, expected one of `assignment_id`, `expected_assignment_revision`, "
         "`role_id`, `endpoint_id`"},
        {"recover authority", R"({"kind":"recover_assignment_authority","Recovery_id":"i"})",
         "unknown field `Recovery_id`, expected `recovery_id` or `canonical_incident_identity_digest`"},
    });
}

}  // namespace
