/*
 * Holds plain value types whose only behaviour is member-wise equality and their codec hook.
 * ProjectedLinkRoleRequirement is the outcome for one role, while LinkRoleCompositionFailure lists
 * what went wrong, each entry a variant over the conflict structs. Conflicts refer to roles,
 * consumers and adapters by text id and hold copies instead of pointers, so a failure does not
 * depend on the lifetime of the inputs it was built from.
 */
#pragma once
// Link roles: the connection roles a project defines, which link kinds each
// accepts and whether a binding is required, the contributions consumers make
// to them, and the conflicts that keep those contributions from composing.
// Only written.

#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"

PLORIMETH_ENUM(LinkRoleBindingPolicy, required, optional);

struct LinkRoleDefinition {
    std::string role_id;
    // Absent and empty text are different values: equality tells them apart, and absence is
    // written as null.
    std::optional<std::string> display_presentation_id;
    friend bool operator==(const LinkRoleDefinition&, const LinkRoleDefinition&) = default;
    PLORIMETH_CODEC_TYPE(LinkRoleDefinition);
};

struct ProjectedLinkRoleRequirement {
    LinkRoleDefinition role_definition;
    // A list, not a set: equality counts order and repeats, so {a, b} differs from {b, a}.
    std::vector<std::string> accepted_link_kinds;
    // A requirement whose policy is never set demands a binding.
    LinkRoleBindingPolicy binding_policy = LinkRoleBindingPolicy::required;
    friend bool operator==(const ProjectedLinkRoleRequirement&, const ProjectedLinkRoleRequirement&) = default;
    PLORIMETH_CODEC_TYPE(ProjectedLinkRoleRequirement);
};

// Carries no role id. The role comes from whatever holds the contribution, such as role_id in
// LinkRoleConflictIncompatibleAcceptedLinkKinds.
struct LinkRoleContribution {
    std::string consumer_id;
    std::string adapter_id;
    std::vector<std::string> accepted_link_kinds;
    LinkRoleBindingPolicy binding_policy = LinkRoleBindingPolicy::required;
    friend bool operator==(const LinkRoleContribution&, const LinkRoleContribution&) = default;
    PLORIMETH_CODEC_TYPE(LinkRoleContribution);
};

struct LinkRoleConflictDuplicateRoleDefinition {
    std::string role_id;
    friend bool operator==(const LinkRoleConflictDuplicateRoleDefinition&,
                           const LinkRoleConflictDuplicateRoleDefinition&) = default;
};
// With no consumer to name, the adapter identifies the source, and one conflict can cover several
// roles at once.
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
// The derived types add no members but stay distinct, so the variant can tell them apart and each
// gets its own tag. Equality comes from the base through a derived-to-base conversion.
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
    // Contributions are held whole, each with its consumer, kinds and policy, so a reader of the
    // conflict can see which sides disagree.
    std::vector<LinkRoleContribution> contributions;
    friend bool operator==(const LinkRoleConflictIncompatibleAcceptedLinkKinds&,
                           const LinkRoleConflictIncompatibleAcceptedLinkKinds&) = default;
};

struct LinkRoleCompositionConflict {
    // A default-built conflict holds the first alternative with an empty role_id. Equality
    // compares the alternative before the members, so an unknown-role and an empty-kinds conflict
    // with the same three ids are unequal.
    std::variant<LinkRoleConflictDuplicateRoleDefinition, LinkRoleConflictMissingConsumerIdentity,
                 LinkRoleConflictUnknownRoleDefinition, LinkRoleConflictEmptyAcceptedLinkKinds,
                 LinkRoleConflictDuplicateAcceptedLinkKind, LinkRoleConflictDuplicateConsumerConstraint,
                 LinkRoleConflictIncompatibleAcceptedLinkKinds>
        value;
    friend bool operator==(const LinkRoleCompositionConflict&, const LinkRoleCompositionConflict&) = default;
    PLORIMETH_CODEC_TYPE(LinkRoleCompositionConflict);
};

struct LinkRoleCompositionFailure {
    // The type does not rule out an empty list.
    std::vector<LinkRoleCompositionConflict> conflicts;
    friend bool operator==(const LinkRoleCompositionFailure&, const LinkRoleCompositionFailure&) = default;
    PLORIMETH_CODEC_TYPE(LinkRoleCompositionFailure);
};
