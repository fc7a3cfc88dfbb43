#include "protocol/presentation/vocabularies.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolPresentationOwner> {
    static constexpr std::string_view type_name = "ProtocolPresentationOwner";
    static constexpr std::array<std::string_view, 3> names = {"provider", "backend",
                                                              "runtime_system"};
};

template <> struct codec::EnumSpec<ProtocolPresentationSeverity> {
    static constexpr std::string_view type_name = "ProtocolPresentationSeverity";
    static constexpr std::array<std::string_view, 4> names = {"info", "attention", "warning",
                                                              "error"};
};

template <> struct codec::EnumSpec<ProtocolPresentationTone> {
    static constexpr std::string_view type_name = "ProtocolPresentationTone";
    static constexpr std::array<std::string_view, 5> names = {"positive", "informational",
                                                              "neutral", "warning", "error"};
};

template <> struct codec::EnumSpec<ProtocolPresentationSafetyClassification> {
    static constexpr std::string_view type_name = "ProtocolPresentationSafetyClassification";
    static constexpr std::array<std::string_view, 4> names = {"safe", "requires_confirmation",
                                                              "dangerous", "irreversible"};
};

template <> struct codec::EnumSpec<ProtocolPresentationSubstitutionKind> {
    static constexpr std::string_view type_name = "ProtocolPresentationSubstitutionKind";
    static constexpr std::array<std::string_view, 2> names = {"text", "identifier"};
};

template <> struct codec::RecordSpec<ProtocolPresentationSubstitution> {
    using T = ProtocolPresentationSubstitution;
    static constexpr std::string_view type_name = "ProtocolPresentationSubstitution";
    static constexpr auto fields = codec::fields(codec::required("key", &T::key),
                                                 codec::required("kind", &T::kind),
                                                 codec::required("value", &T::value));
};

template struct codec::Codec<ProtocolPresentationOwner>;
template struct codec::Codec<ProtocolPresentationSeverity>;
template struct codec::Codec<ProtocolPresentationTone>;
template struct codec::Codec<ProtocolPresentationSafetyClassification>;
template struct codec::Codec<ProtocolPresentationSubstitutionKind>;
template struct codec::Codec<ProtocolPresentationSubstitution>;
