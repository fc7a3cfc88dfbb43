#pragma once
// Texts shown to a person: a presentation object carries the text itself, a
// reference names a catalogued text; a payload carries either or both.  An
// absent member is left out, never written as null.  Read back (the label of
// a stored panel control) every nullable member is defaulted: a missing key,
// null, or an array that ended early gives none, so a short array fails only
// at a required position.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/presentation/vocabularies.h"
#include "protocol/presentation/compatibility.h"
#include "protocol/common/validated_text.h"

struct ProtocolPresentationProvenance {
    std::optional<Identifier> source_owner_id;
    std::optional<Identifier> catalog_id;
    std::optional<std::string> catalog_revision;
    friend bool operator==(const ProtocolPresentationProvenance&, const ProtocolPresentationProvenance&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationProvenance);
};

struct ProtocolPresentationObject {
    Identifier presentation_id;
    ProtocolPresentationOwner owner = ProtocolPresentationOwner::provider;
    Identifier purpose;
    std::optional<std::string> locale;
    std::string text;
    std::optional<std::string> detail;
    std::vector<ProtocolPresentationSubstitution> substitutions;
    std::optional<ProtocolPresentationSeverity> severity;
    std::optional<ProtocolPresentationTone> tone;
    std::optional<ProtocolPresentationSafetyClassification> safety_classification;
    ProtocolPresentationProvenance provenance;
    friend bool operator==(const ProtocolPresentationObject&, const ProtocolPresentationObject&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationObject);
};

struct ProtocolPresentationRef {
    Identifier presentation_id;
    ProtocolPresentationOwner owner = ProtocolPresentationOwner::provider;
    std::optional<Identifier> catalog_id;
    std::optional<std::string> catalog_revision;
    std::optional<std::string> fallback_text;
    friend bool operator==(const ProtocolPresentationRef&, const ProtocolPresentationRef&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationRef);
};

struct ProtocolPresentationPayload {
    std::optional<ProtocolPresentationObject> embedded;
    std::optional<ProtocolPresentationRef> reference;
    friend bool operator==(const ProtocolPresentationPayload&, const ProtocolPresentationPayload&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationPayload);
};

struct ProtocolCompatibilityAssessment {
    CompatibilityAssessment assessment;
    std::optional<ProtocolPresentationPayload> explanation;
    friend bool operator==(const ProtocolCompatibilityAssessment&, const ProtocolCompatibilityAssessment&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCompatibilityAssessment);
};
