#include "protocol/replay/presentation_host.h"

#include "protocol/codec/declare.h"
#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(ProtocolPresentationPartId, "graph", "navigation", "terminal", "spatial",
                      "raster", "scene", "chrome", "device_control", "artifact");
PLORIMETH_STORED_ENUM(ProtocolPresentationOutcome, "pending", "applied", "observed", "refused",
                      "superseded", "unavailable", "unknown");
PLORIMETH_STORED_ENUM(LinkRoleBindingPolicy, "required", "optional");

template <> struct codec::RecordSpec<ProtocolPresentationTarget> {
    using T = ProtocolPresentationTarget;
    static constexpr std::string_view type_name = "ProtocolPresentationTarget";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("runtime_session_id", &T::runtime_session_id),
        codec::required("frontend_connection_id", &T::frontend_connection_id),
        codec::required("host_incarnation", &T::host_incarnation),
        codec::optional("document_incarnation", &T::document_incarnation));
};

template <> struct codec::RecordSpec<ProtocolPresentationAction> {
    using T = ProtocolPresentationAction;
    static constexpr std::string_view type_name = "ProtocolPresentationAction";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("action_id", &T::action_id),
        codec::required("parameter_schema", &T::parameter_schema),
        codec::required("available", &T::available),
        codec::optional("unavailable_reason", &T::unavailable_reason),
        codec::required("affected_parts", &T::affected_parts));
};

template <> struct codec::RecordSpec<ProtocolPresentationHost> {
    using T = ProtocolPresentationHost;
    static constexpr std::string_view type_name = "ProtocolPresentationHost";
    static constexpr auto fields = codec::fields(codec::required("target", &T::target),
                                                 codec::required("catalog_revision", &T::catalog_revision),
                                                 codec::required("actions", &T::actions));
};

template <> struct codec::RecordSpec<ProtocolPresentationResult> {
    using T = ProtocolPresentationResult;
    static constexpr std::string_view type_name = "ProtocolPresentationResult";
    static constexpr auto fields = codec::fields(
        codec::required("runtime_session_id", &T::runtime_session_id),
        codec::required("presentation_request_id", &T::presentation_request_id),
        codec::required("target", &T::target),
        codec::required("outcome", &T::outcome),
        codec::optional("reason", &T::reason),
        codec::optional("snapshot", &T::snapshot));
};

template <> struct codec::RecordSpec<ProtocolPublishPresentationHost> {
    using T = ProtocolPublishPresentationHost;
    static constexpr std::string_view type_name = "ProtocolPublishPresentationHost";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("host_incarnation", &T::host_incarnation),
        codec::optional("document_incarnation", &T::document_incarnation),
        codec::required("catalog_revision", &T::catalog_revision),
        codec::required("actions", &T::actions));
};

template <> struct codec::RecordSpec<ProtocolSubmitPresentationAction> {
    using T = ProtocolSubmitPresentationAction;
    static constexpr std::string_view type_name = "ProtocolSubmitPresentationAction";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("presentation_request_id", &T::presentation_request_id),
        codec::required("target", &T::target),
        codec::required("source", &T::source),
        codec::required("action_id", &T::action_id),
        codec::required("payload", &T::payload));
};

template <> struct codec::RecordSpec<ProtocolReportPresentationResult> {
    using T = ProtocolReportPresentationResult;
    static constexpr std::string_view type_name = "ProtocolReportPresentationResult";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("presentation_request_id", &T::presentation_request_id),
        codec::required("target", &T::target),
        codec::required("outcome", &T::outcome),
        codec::optional("reason", &T::reason),
        codec::optional("snapshot", &T::snapshot));
};

template <> struct codec::RecordSpec<ProtocolGetPresentationResult> {
    using T = ProtocolGetPresentationResult;
    static constexpr std::string_view type_name = "ProtocolGetPresentationResult";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("runtime_session_id", &T::runtime_session_id),
        codec::required("presentation_request_id", &T::presentation_request_id));
};

template <> struct codec::RecordSpec<ProtocolReadAppliedPresentation> {
    using T = ProtocolReadAppliedPresentation;
    static constexpr std::string_view type_name = "ProtocolReadAppliedPresentation";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("presentation_request_id", &T::presentation_request_id),
        codec::required("target", &T::target),
        codec::required("parts", &T::parts));
};

template <> struct codec::RecordSpec<LinkRoleDefinition> {
    using T = LinkRoleDefinition;
    static constexpr std::string_view type_name = "LinkRoleDefinition";
    static constexpr auto fields = codec::fields(
        codec::required("role_id", &T::role_id),
        codec::optional("display_presentation_id", &T::display_presentation_id));
};

template <> struct codec::RecordSpec<ProjectedLinkRoleRequirement> {
    using T = ProjectedLinkRoleRequirement;
    static constexpr std::string_view type_name = "ProjectedLinkRoleRequirement";
    static constexpr auto fields = codec::fields(
        codec::required("role_definition", &T::role_definition),
        codec::required("accepted_link_kinds", &T::accepted_link_kinds),
        codec::required("binding_policy", &T::binding_policy));
};

template <> struct codec::RecordSpec<LinkRoleContribution> {
    using T = LinkRoleContribution;
    static constexpr std::string_view type_name = "LinkRoleContribution";
    static constexpr auto fields = codec::fields(
        codec::required("consumer_id", &T::consumer_id), codec::required("adapter_id", &T::adapter_id),
        codec::required("accepted_link_kinds", &T::accepted_link_kinds),
        codec::required("binding_policy", &T::binding_policy));
};

template <> struct codec::RecordSpec<LinkRoleConflictDuplicateRoleDefinition> {
    using T = LinkRoleConflictDuplicateRoleDefinition;
    static constexpr auto fields = codec::fields(codec::required("role_id", &T::role_id));
};
template <> struct codec::RecordSpec<LinkRoleConflictMissingConsumerIdentity> {
    using T = LinkRoleConflictMissingConsumerIdentity;
    static constexpr auto fields = codec::fields(codec::required("adapter_id", &T::adapter_id),
                                                 codec::required("role_ids", &T::role_ids));
};
template <class T> struct ConsumerRoleConflictSpec {
    static constexpr auto fields = codec::fields(
        codec::required("consumer_id", static_cast<std::string T::*>(&T::consumer_id)),
        codec::required("adapter_id", static_cast<std::string T::*>(&T::adapter_id)),
        codec::required("role_id", static_cast<std::string T::*>(&T::role_id)));
};
template <> struct codec::RecordSpec<LinkRoleConflictUnknownRoleDefinition>
    : ConsumerRoleConflictSpec<LinkRoleConflictUnknownRoleDefinition> {};
template <> struct codec::RecordSpec<LinkRoleConflictEmptyAcceptedLinkKinds>
    : ConsumerRoleConflictSpec<LinkRoleConflictEmptyAcceptedLinkKinds> {};
template <> struct codec::RecordSpec<LinkRoleConflictDuplicateConsumerConstraint>
    : ConsumerRoleConflictSpec<LinkRoleConflictDuplicateConsumerConstraint> {};
template <> struct codec::RecordSpec<LinkRoleConflictDuplicateAcceptedLinkKind> {
    using T = LinkRoleConflictDuplicateAcceptedLinkKind;
    static constexpr auto fields = codec::fields(
        codec::required("consumer_id", &T::consumer_id), codec::required("adapter_id", &T::adapter_id),
        codec::required("role_id", &T::role_id), codec::required("link_kind", &T::link_kind));
};
template <> struct codec::RecordSpec<LinkRoleConflictIncompatibleAcceptedLinkKinds> {
    using T = LinkRoleConflictIncompatibleAcceptedLinkKinds;
    static constexpr auto fields = codec::fields(codec::required("role_id", &T::role_id),
                                                 codec::required("contributions", &T::contributions));
};

template <> struct codec::UnionSpec<LinkRoleCompositionConflict> {
    static constexpr std::string_view type_name = "LinkRoleCompositionConflict";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("duplicate_role_definition", "DuplicateRoleDefinition"),
        codec::fields_variant("missing_consumer_identity", "MissingConsumerIdentity"),
        codec::fields_variant("unknown_role_definition", "UnknownRoleDefinition"),
        codec::fields_variant("empty_accepted_link_kinds", "EmptyAcceptedLinkKinds"),
        codec::fields_variant("duplicate_accepted_link_kind", "DuplicateAcceptedLinkKind"),
        codec::fields_variant("duplicate_consumer_constraint", "DuplicateConsumerConstraint"),
        codec::fields_variant("incompatible_accepted_link_kinds", "IncompatibleAcceptedLinkKinds"));
};

template <> struct codec::RecordSpec<LinkRoleCompositionFailure> {
    using T = LinkRoleCompositionFailure;
    static constexpr std::string_view type_name = "LinkRoleCompositionFailure";
    static constexpr auto fields = codec::fields(codec::required("conflicts", &T::conflicts));
};

template struct codec::Codec<ProtocolPresentationTarget>;
template struct codec::Codec<ProtocolPresentationAction>;
template struct codec::Codec<ProtocolPresentationHost>;
template struct codec::Codec<ProtocolPresentationResult>;
template struct codec::Codec<ProtocolPublishPresentationHost>;
template struct codec::Codec<ProtocolSubmitPresentationAction>;
template struct codec::Codec<ProtocolReportPresentationResult>;
template struct codec::Codec<ProtocolGetPresentationResult>;
template struct codec::Codec<ProtocolReadAppliedPresentation>;
template struct codec::Codec<LinkRoleDefinition>;
template struct codec::Codec<ProjectedLinkRoleRequirement>;
template struct codec::Codec<LinkRoleContribution>;
template struct codec::Codec<LinkRoleCompositionConflict>;
template struct codec::Codec<LinkRoleCompositionFailure>;
