#pragma once
// The exchange between the runtime and a presentation host: the target a
// host document stands for, the actions it offers, the five requests and the
// two answers, and the link-role composition records.  Every request and the
// two read records refuse keys they do not declare.  Generic members hold any
// JSON value and travel as JSON.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/codec/value.h"
#include "protocol/common/validated_text.h"

enum class ProtocolPresentationPartId : std::uint8_t {
    graph, navigation, terminal, spatial, raster, scene, chrome, device_control, artifact
};
enum class ProtocolPresentationOutcome : std::uint8_t {
    pending, applied, observed, refused, superseded, unavailable, unknown
};
enum class LinkRoleBindingPolicy : std::uint8_t { required, optional };

struct ProtocolPresentationTarget {
    Identifier runtime_session_id;
    Identifier frontend_connection_id;
    std::string host_incarnation;
    std::optional<std::string> document_incarnation;
    friend bool operator==(const ProtocolPresentationTarget&, const ProtocolPresentationTarget&) = default;
};

struct ProtocolPresentationAction {
    std::string action_id;
    codec::JsonValue parameter_schema;
    bool available = false;
    std::optional<std::string> unavailable_reason;
    std::vector<ProtocolPresentationPartId> affected_parts;
    friend bool operator==(const ProtocolPresentationAction&, const ProtocolPresentationAction&) = default;
};

// Body of the answer `presentation_host`.
struct ProtocolPresentationHost {
    ProtocolPresentationTarget target;
    std::string catalog_revision;
    std::vector<ProtocolPresentationAction> actions;
    friend bool operator==(const ProtocolPresentationHost&, const ProtocolPresentationHost&) = default;
};

// Body of the answer `presentation_result`.
struct ProtocolPresentationResult {
    std::string runtime_session_id;
    std::string presentation_request_id;
    ProtocolPresentationTarget target;
    ProtocolPresentationOutcome outcome = ProtocolPresentationOutcome::pending;
    std::optional<std::string> reason;
    std::optional<codec::JsonValue> snapshot;
    friend bool operator==(const ProtocolPresentationResult&, const ProtocolPresentationResult&) = default;
};

struct ProtocolPublishPresentationHost {
    std::string host_incarnation;
    std::optional<std::string> document_incarnation;
    std::string catalog_revision;
    std::vector<ProtocolPresentationAction> actions;
    friend bool operator==(const ProtocolPublishPresentationHost&,
                           const ProtocolPublishPresentationHost&) = default;
};

// A required generic member may hold null.
struct ProtocolSubmitPresentationAction {
    Identifier presentation_request_id;
    ProtocolPresentationTarget target;
    codec::JsonValue source;
    std::string action_id;
    codec::JsonValue payload;
    friend bool operator==(const ProtocolSubmitPresentationAction&,
                           const ProtocolSubmitPresentationAction&) = default;
};

struct ProtocolReportPresentationResult {
    Identifier presentation_request_id;
    ProtocolPresentationTarget target;
    ProtocolPresentationOutcome outcome = ProtocolPresentationOutcome::pending;
    std::optional<std::string> reason;
    std::optional<codec::JsonValue> snapshot;
    friend bool operator==(const ProtocolReportPresentationResult&,
                           const ProtocolReportPresentationResult&) = default;
};

struct ProtocolGetPresentationResult {
    Identifier runtime_session_id;
    Identifier presentation_request_id;
    friend bool operator==(const ProtocolGetPresentationResult&,
                           const ProtocolGetPresentationResult&) = default;
};

struct ProtocolReadAppliedPresentation {
    Identifier presentation_request_id;
    ProtocolPresentationTarget target;
    std::vector<ProtocolPresentationPartId> parts;
    friend bool operator==(const ProtocolReadAppliedPresentation&,
                           const ProtocolReadAppliedPresentation&) = default;
};

struct LinkRoleDefinition {
    std::string role_id;
    std::optional<std::string> display_presentation_id;
    friend bool operator==(const LinkRoleDefinition&, const LinkRoleDefinition&) = default;
};

struct ProjectedLinkRoleRequirement {
    LinkRoleDefinition role_definition;
    std::vector<std::string> accepted_link_kinds;
    LinkRoleBindingPolicy binding_policy = LinkRoleBindingPolicy::required;
    friend bool operator==(const ProjectedLinkRoleRequirement&, const ProjectedLinkRoleRequirement&) = default;
};

struct LinkRoleContribution {
    std::string consumer_id;
    std::string adapter_id;
    std::vector<std::string> accepted_link_kinds;
    LinkRoleBindingPolicy binding_policy = LinkRoleBindingPolicy::required;
    friend bool operator==(const LinkRoleContribution&, const LinkRoleContribution&) = default;
};

struct LinkRoleConflictDuplicateRoleDefinition {
    std::string role_id;
    friend bool operator==(const LinkRoleConflictDuplicateRoleDefinition&,
                           const LinkRoleConflictDuplicateRoleDefinition&) = default;
};
struct LinkRoleConflictMissingConsumerIdentity {
    std::string adapter_id;
    std::vector<std::string> role_ids;
    friend bool operator==(const LinkRoleConflictMissingConsumerIdentity&,
                           const LinkRoleConflictMissingConsumerIdentity&) = default;
};
// The three conflicts that name one consumer's role share their members.
struct LinkRoleConflictConsumerRole {
    std::string consumer_id;
    std::string adapter_id;
    std::string role_id;
    friend bool operator==(const LinkRoleConflictConsumerRole&, const LinkRoleConflictConsumerRole&) = default;
};
struct LinkRoleConflictUnknownRoleDefinition : LinkRoleConflictConsumerRole {};
struct LinkRoleConflictEmptyAcceptedLinkKinds : LinkRoleConflictConsumerRole {};
struct LinkRoleConflictDuplicateConsumerConstraint : LinkRoleConflictConsumerRole {};
struct LinkRoleConflictDuplicateAcceptedLinkKind {
    std::string consumer_id;
    std::string adapter_id;
    std::string role_id;
    std::string link_kind;
    friend bool operator==(const LinkRoleConflictDuplicateAcceptedLinkKind&,
                           const LinkRoleConflictDuplicateAcceptedLinkKind&) = default;
};
struct LinkRoleConflictIncompatibleAcceptedLinkKinds {
    std::string role_id;
    std::vector<LinkRoleContribution> contributions;
    friend bool operator==(const LinkRoleConflictIncompatibleAcceptedLinkKinds&,
                           const LinkRoleConflictIncompatibleAcceptedLinkKinds&) = default;
};

struct LinkRoleCompositionConflict {
    std::variant<LinkRoleConflictDuplicateRoleDefinition, LinkRoleConflictMissingConsumerIdentity,
                 LinkRoleConflictUnknownRoleDefinition, LinkRoleConflictEmptyAcceptedLinkKinds,
                 LinkRoleConflictDuplicateAcceptedLinkKind, LinkRoleConflictDuplicateConsumerConstraint,
                 LinkRoleConflictIncompatibleAcceptedLinkKinds>
        value;
    friend bool operator==(const LinkRoleCompositionConflict&, const LinkRoleCompositionConflict&) = default;
};

struct LinkRoleCompositionFailure {
    std::vector<LinkRoleCompositionConflict> conflicts;
    friend bool operator==(const LinkRoleCompositionFailure&, const LinkRoleCompositionFailure&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolPresentationPartId);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationOutcome);
PLORIMETH_CODEC_EXTERN(LinkRoleBindingPolicy);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationTarget);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationAction);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationHost);
PLORIMETH_CODEC_EXTERN(ProtocolPresentationResult);
PLORIMETH_CODEC_EXTERN(ProtocolPublishPresentationHost);
PLORIMETH_CODEC_EXTERN(ProtocolSubmitPresentationAction);
PLORIMETH_CODEC_EXTERN(ProtocolReportPresentationResult);
PLORIMETH_CODEC_EXTERN(ProtocolGetPresentationResult);
PLORIMETH_CODEC_EXTERN(ProtocolReadAppliedPresentation);
PLORIMETH_CODEC_EXTERN(LinkRoleDefinition);
PLORIMETH_CODEC_EXTERN(ProjectedLinkRoleRequirement);
PLORIMETH_CODEC_EXTERN(LinkRoleContribution);
PLORIMETH_CODEC_EXTERN(LinkRoleCompositionConflict);
PLORIMETH_CODEC_EXTERN(LinkRoleCompositionFailure);
