/*
 * Ties the members of the link-role structs to the JSON keys they are written under, each record
 * being an ordered list of key and member pairs. Small records nest in larger ones: a definition
 * inside a projected requirement, contributions inside an incompatible-kinds conflict. Each
 * conflict type has its own field table, and the union then gives each a tag, so a failure comes
 * out as a list of tagged conflicts. Nothing here detects a conflict; the structs arrive filled
 * in.
 */
#include "protocol/device_binding/link_roles.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(LinkRoleDefinition, required("role_id", &T::role_id),
                 optional("display_presentation_id", &T::display_presentation_id));

PLORIMETH_RECORD(ProjectedLinkRoleRequirement, required("role_definition", &T::role_definition),
                 required("accepted_link_kinds", &T::accepted_link_kinds),
                 required("binding_policy", &T::binding_policy));

PLORIMETH_RECORD(LinkRoleContribution, required("consumer_id", &T::consumer_id), required("adapter_id", &T::adapter_id),
                 required("accepted_link_kinds", &T::accepted_link_kinds),
                 required("binding_policy", &T::binding_policy));

PLORIMETH_VARIANT_RECORD(LinkRoleConflictDuplicateRoleDefinition, required("role_id", &T::role_id));
PLORIMETH_VARIANT_RECORD(LinkRoleConflictMissingConsumerIdentity, required("adapter_id", &T::adapter_id),
                         required("role_ids", &T::role_ids));
// One field table for the conflicts derived from LinkRoleConflictConsumerRole. Naming an inherited
// member through T still yields a pointer to a member of the base, so each is cast to std::string
// T::* to make the table speak of T itself.
template <class T> struct ConsumerRoleConflictSpec {
    static constexpr auto fields =
        codec::fields(codec::required("consumer_id", static_cast<std::string T::*>(&T::consumer_id)),
                      codec::required("adapter_id", static_cast<std::string T::*>(&T::adapter_id)),
                      codec::required("role_id", static_cast<std::string T::*>(&T::role_id)));
};
// A specialization is chosen by exact type, so one written for the shared base would not serve the
// derived conflicts. Each names itself and inherits the fields.
template <>
struct codec::RecordSpec<LinkRoleConflictUnknownRoleDefinition>
    : ConsumerRoleConflictSpec<LinkRoleConflictUnknownRoleDefinition> {};
template <>
struct codec::RecordSpec<LinkRoleConflictEmptyAcceptedLinkKinds>
    : ConsumerRoleConflictSpec<LinkRoleConflictEmptyAcceptedLinkKinds> {};
template <>
struct codec::RecordSpec<LinkRoleConflictDuplicateConsumerConstraint>
    : ConsumerRoleConflictSpec<LinkRoleConflictDuplicateConsumerConstraint> {};
// This struct stands outside the shared base, so its three identifying keys are spelled out again
// ahead of link_kind.
PLORIMETH_VARIANT_RECORD(LinkRoleConflictDuplicateAcceptedLinkKind, required("consumer_id", &T::consumer_id),
                         required("adapter_id", &T::adapter_id), required("role_id", &T::role_id),
                         required("link_kind", &T::link_kind));
PLORIMETH_VARIANT_RECORD(LinkRoleConflictIncompatibleAcceptedLinkKinds, required("role_id", &T::role_id),
                         required("contributions", &T::contributions));

// The entries stand in the order of the alternatives of value, from DuplicateRoleDefinition at
// index 0 to IncompatibleAcceptedLinkKinds at index 6. Keep both lists in step when adding one.
PLORIMETH_UNION(LinkRoleCompositionConflict, "", fields_variant("duplicate_role_definition", "DuplicateRoleDefinition"),
                fields_variant("missing_consumer_identity", "MissingConsumerIdentity"),
                fields_variant("unknown_role_definition", "UnknownRoleDefinition"),
                fields_variant("empty_accepted_link_kinds", "EmptyAcceptedLinkKinds"),
                fields_variant("duplicate_accepted_link_kind", "DuplicateAcceptedLinkKind"),
                fields_variant("duplicate_consumer_constraint", "DuplicateConsumerConstraint"),
                fields_variant("incompatible_accepted_link_kinds", "IncompatibleAcceptedLinkKinds"));

PLORIMETH_RECORD(LinkRoleCompositionFailure, required("conflicts", &T::conflicts));
