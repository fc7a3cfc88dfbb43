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

enum class ProtocolPresentationOwner : std::uint8_t { provider, backend, runtime_system };

enum class ProtocolPresentationSeverity : std::uint8_t { info, attention, warning, error };

enum class ProtocolPresentationTone : std::uint8_t {
    positive,
    informational,
    neutral,
    warning,
    error,
};

enum class ProtocolPresentationSafetyClassification : std::uint8_t {
    safe,
    requires_confirmation,
    dangerous,
    irreversible,
};

enum class ProtocolPresentationSubstitutionKind : std::uint8_t { text, identifier };

// One placeholder of a presented text and what replaces it.
struct ProtocolPresentationSubstitution {
    std::string key;
    ProtocolPresentationSubstitutionKind kind = ProtocolPresentationSubstitutionKind::text;
    std::string value;
    friend bool operator==(const ProtocolPresentationSubstitution&,
                           const ProtocolPresentationSubstitution&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolPresentationOwner);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationSeverity);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationTone);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationSafetyClassification);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationSubstitutionKind);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationSubstitution);
