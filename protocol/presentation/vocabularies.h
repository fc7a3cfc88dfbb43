#pragma once
// The small vocabularies that qualify a text handed to a person: who owns it,
// how severe it is, which tone it takes, how dangerous the thing it describes
// is, and the named substitutions filled into it.
//
// Severity and tone share the names "warning" and "error" but stay distinct
// types: writers map by variant, so a severity can never be written as the
// tone that happens to have the same index.

#include <cstdint>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(ProtocolPresentationOwner, provider, backend, runtime_system);

PLORIMETH_ENUM(ProtocolPresentationSeverity, info, attention, warning, error);

PLORIMETH_ENUM(ProtocolPresentationTone, positive, informational, neutral, warning, error);

PLORIMETH_ENUM(ProtocolPresentationSafetyClassification, safe, requires_confirmation, dangerous, irreversible);

PLORIMETH_ENUM(ProtocolPresentationSubstitutionKind, text, identifier);

// One placeholder of a presented text and what replaces it.
struct ProtocolPresentationSubstitution {
    Identifier key;  // names a placeholder, so it is never blank; `value` is any text
    ProtocolPresentationSubstitutionKind kind = ProtocolPresentationSubstitutionKind::text;
    std::string value;
    friend bool operator==(const ProtocolPresentationSubstitution&, const ProtocolPresentationSubstitution&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationSubstitution);
};
