#include "protocol/presentation/presentation_records.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolPresentationProvenance> {
    using T = ProtocolPresentationProvenance;
    static constexpr std::string_view type_name = "ProtocolPresentationProvenance";
    static constexpr auto fields = codec::fields(
        codec::optional("source_owner_id", &T::source_owner_id, WriteRule::omit_absent),
        codec::optional("catalog_id", &T::catalog_id, WriteRule::omit_absent),
        codec::optional("catalog_revision", &T::catalog_revision, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolPresentationObject> {
    using T = ProtocolPresentationObject;
    static constexpr std::string_view type_name = "ProtocolPresentationObject";
    static constexpr auto fields = codec::fields(
        codec::required("presentation_id", &T::presentation_id),
        codec::required("owner", &T::owner),
        codec::required("purpose", &T::purpose),
        codec::optional("locale", &T::locale, WriteRule::omit_absent),
        codec::required("text", &T::text),
        codec::optional("detail", &T::detail, WriteRule::omit_absent),
        codec::defaulted("substitutions", &T::substitutions, WriteRule::omit_empty),
        codec::optional("severity", &T::severity, WriteRule::omit_absent),
        codec::optional("tone", &T::tone, WriteRule::omit_absent),
        codec::optional("safety_classification", &T::safety_classification, WriteRule::omit_absent),
        codec::required("provenance", &T::provenance));
};

template <> struct codec::RecordSpec<ProtocolPresentationRef> {
    using T = ProtocolPresentationRef;
    static constexpr std::string_view type_name = "ProtocolPresentationRef";
    static constexpr auto fields = codec::fields(
        codec::required("presentation_id", &T::presentation_id),
        codec::required("owner", &T::owner),
        codec::optional("catalog_id", &T::catalog_id, WriteRule::omit_absent),
        codec::optional("catalog_revision", &T::catalog_revision, WriteRule::omit_absent),
        codec::optional("fallback_text", &T::fallback_text, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolPresentationPayload> {
    using T = ProtocolPresentationPayload;
    static constexpr std::string_view type_name = "ProtocolPresentationPayload";
    static constexpr auto fields = codec::fields(
        codec::optional("embedded", &T::embedded, WriteRule::omit_absent),
        codec::optional("reference", &T::reference, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolCompatibilityAssessment> {
    using T = ProtocolCompatibilityAssessment;
    static constexpr std::string_view type_name = "ProtocolCompatibilityAssessment";
    static constexpr auto fields = codec::fields(
        codec::required("assessment", &T::assessment),
        codec::optional("explanation", &T::explanation, WriteRule::omit_absent));
};

template struct codec::Codec<ProtocolPresentationProvenance>;
template struct codec::Codec<ProtocolPresentationObject>;
template struct codec::Codec<ProtocolPresentationRef>;
template struct codec::Codec<ProtocolPresentationPayload>;
template struct codec::Codec<ProtocolCompatibilityAssessment>;
