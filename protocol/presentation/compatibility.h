#pragma once
// What an adapter declares it needs and produces, and what an assessment of
// that declaration against a reference concluded.  Only written.  A feature
// set is a list of names; a requirement list is a list of feature sets, each
// met when all of its names are, the list when any of its sets is.  Every
// list keeps the order it was stored in.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"

using CompatibilityFeatureSet = std::vector<std::string>;
using CompatibilityRequirementList = std::vector<CompatibilityFeatureSet>;

PLORIMETH_ENUM(CompatibilityAssessmentState, declared_match, declared_conflict, unknown);
PLORIMETH_ENUM(CompatibilityAssessmentUnknownReason, missing_requirements, missing_reference, ambiguous_reference,
               selector_mismatch, reference_state_unknown, unsupported_carrier_version);

struct ArtifactCompatibilitySelector {
    std::string artifact_kind;
    std::optional<std::string> logical_artifact_id;
    std::optional<std::string> artifact_role;
    friend bool operator==(const ArtifactCompatibilitySelector&, const ArtifactCompatibilitySelector&) = default;
    PLORIMETH_CODEC_TYPE(ArtifactCompatibilitySelector);
};

struct ArtifactCompatibilityRequirement {
    ArtifactCompatibilitySelector selector;
    CompatibilityRequirementList requirements;
    friend bool operator==(const ArtifactCompatibilityRequirement&, const ArtifactCompatibilityRequirement&) = default;
    PLORIMETH_CODEC_TYPE(ArtifactCompatibilityRequirement);
};

struct CompatibilityDeclaration {
    // Absent and empty differ: an empty list is a declaration that nothing
    // is required, and is written.
    std::optional<CompatibilityRequirementList> deployment;
    std::vector<ArtifactCompatibilityRequirement> artifact_outputs;
    friend bool operator==(const CompatibilityDeclaration&, const CompatibilityDeclaration&) = default;
    PLORIMETH_CODEC_TYPE(CompatibilityDeclaration);
};

struct CompatibilityAssessmentContext {
    std::string adapter_identity;
    std::string declaration_revision;
    std::string reference_identity;
    std::string snapshot_fingerprint;
    friend bool operator==(const CompatibilityAssessmentContext&, const CompatibilityAssessmentContext&) = default;
    PLORIMETH_CODEC_TYPE(CompatibilityAssessmentContext);
};

struct CompatibilityAssessment {
    CompatibilityAssessmentState state = CompatibilityAssessmentState::unknown;
    std::optional<CompatibilityAssessmentUnknownReason> unknown_reason;
    CompatibilityAssessmentContext context;
    std::optional<CompatibilityRequirementList> required;
    std::optional<CompatibilityFeatureSet> available_features;
    std::string fingerprint;
    friend bool operator==(const CompatibilityAssessment&, const CompatibilityAssessment&) = default;
    PLORIMETH_CODEC_TYPE(CompatibilityAssessment);
};
