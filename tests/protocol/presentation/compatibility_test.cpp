// Compatibility declarations and assessments: which keys are left out.
#include "protocol/presentation/compatibility.h"

#include <gtest/gtest.h>

#include "tests/support/write_only_cases.h"

using test_support::expect_compact;

namespace {

TEST(CompatibilityDeclaration, AbsentAndEmptyListsDiffer) {
    // The absent deployment list leaves out its key, while a list that is present but empty is
    // written as `[]` in the next check. The artifact outputs have no such difference: when empty,
    // their key is left out in both.
    expect_compact(CompatibilityDeclaration{}, "{}");
    expect_compact(CompatibilityDeclaration{CompatibilityRequirementList{}, {}}, R"({"deployment":[]})");

    CompatibilityDeclaration full;
    full.deployment = CompatibilityRequirementList{{"a"}, {"b", "c"}};
    // An output's empty `requirements` list is still written, unlike the declaration's own empty
    // list of outputs. Only the absent selector members lose their keys.
    full.artifact_outputs.push_back({{"elf", std::nullopt, std::nullopt}, {}});
    full.artifact_outputs.push_back({{"hex", "main", "flash"}, {{"z", "y"}}});
    expect_compact(
        full,
        R"({"deployment":[["a"],["b","c"]],"artifact_outputs":[{"selector":{"artifact_kind":"elf"},"requirements":[]},)"
        R"({"selector":{"artifact_kind":"hex","logical_artifact_id":"main","artifact_role":"flash"},"requirements":[["z","y"]]}]})");
}

TEST(CompatibilityAssessment, OptionalMembersAreLeftOut) {
    CompatibilityAssessment bare;
    bare.state = CompatibilityAssessmentState::declared_match;
    bare.context = {"adapter", "r1", "ref", "snap"};
    bare.fingerprint = "fp";
    // The unknown reason, the required list and the available features are absent here, and their
    // keys are left out instead of being written as null.
    expect_compact(bare,
                   R"({"state":"declared_match","context":{"adapter_identity":"adapter","declaration_revision":"r1",)"
                   R"("reference_identity":"ref","snapshot_fingerprint":"snap"},"fingerprint":"fp"})");

    // Copying `bare` keeps its context and fingerprint, so only the state and the optional members
    // change.
    CompatibilityAssessment full = bare;
    full.state = CompatibilityAssessmentState::unknown;
    full.unknown_reason = CompatibilityAssessmentUnknownReason::unsupported_carrier_version;
    full.required = CompatibilityRequirementList{{"usb"}};
    full.available_features = CompatibilityFeatureSet{"usb", "swd"};
    // The keys follow a fixed order, not the order of the assignments above: `unknown_reason`
    // comes directly after `state`, and `fingerprint` stays last. The features keep the order they
    // were given, `usb` before `swd`, and are not sorted.
    expect_compact(
        full,
        R"({"state":"unknown","unknown_reason":"unsupported_carrier_version","context":{"adapter_identity":"adapter",)"
        R"("declaration_revision":"r1","reference_identity":"ref","snapshot_fingerprint":"snap"},)"
        R"("required":[["usb"]],"available_features":["usb","swd"],"fingerprint":"fp"})");
}

}  // namespace
