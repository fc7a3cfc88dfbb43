/*
 * Models the adapter catalog as plain value types that nest: a projection owns its entries, one
 * selection and one discovery state, and an applied selection owns a full projection. Entries in
 * turn hold a launch mechanism, a provenance and action descriptors. The selection refers to
 * backends by id string, not by pointer or index. Each struct declares its codec here and its keys
 * elsewhere: a new member must be added to both, or equality would compare it while the output
 * lacked it.
 */
#pragma once
// The catalog of observation adapters for the current build variant: the
// entries, which one is selected and which would be used by default, and how
// the last discovery of adapters went; and the answer to applying a
// selection.  Only written: no component of this program builds a catalog.
//
// Optional members are left out when absent, except the build variant of
// the projection, which is written as null so that a client always finds it
// first.  Lists are always written, except an entry's actions and a
// diagnostic's backend ids, which are left out when empty.

#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/observation/adapter_action.h"
#include "protocol/observation/catalog_archive.h"
#include "protocol/presentation/compatibility.h"
#include "protocol/presentation/presentation_records.h"

PLORIMETH_ENUM(ProtocolObservationAdapterApprovalState, approved, pending, rejected, local_only);
PLORIMETH_ENUM(ProtocolObservationAdapterCatalogEntryAvailability, default_candidate, opt_in_only, non_selectable);
PLORIMETH_ENUM(ProtocolObservationAdapterDiscoveryRefreshStatus, never_refreshed, succeeded, empty, failed);
// Its one enumerator shares the name rejected with the approval state, but the types are separate:
// setting one does not set the other.
PLORIMETH_ENUM(ProtocolObservationAdapterCatalogNonSelectableReason, rejected);
// default is a C++ keyword, hence the trailing underscore.
PLORIMETH_ENUM(ProtocolObservationAdapterSelectionKind, default_, opt_in);
PLORIMETH_ENUM(ProtocolObservationAdapterLaunchMechanismKind, command_reference, adapter_id);

struct ProtocolObservationAdapterLaunchMechanism {
    ProtocolObservationAdapterLaunchMechanismKind kind =
        ProtocolObservationAdapterLaunchMechanismKind::command_reference;
    std::optional<std::string> command_reference;
    std::optional<std::string> launch_adapter_id;
    friend bool operator==(const ProtocolObservationAdapterLaunchMechanism&,
                           const ProtocolObservationAdapterLaunchMechanism&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterLaunchMechanism);
};

// Every member may be absent; a provenance without any is written as {}.
struct ProtocolObservationAdapterProvenance {
    std::optional<std::string> source_path;
    std::optional<std::string> package_identity;
    std::optional<std::string> source_revision;
    // Three states: unset leaves the key out, while false and true are both written, so an unset
    // flag stays distinct from false.
    std::optional<bool> source_dirty_tracked;
    std::optional<std::string> generated_by;
    friend bool operator==(const ProtocolObservationAdapterProvenance&,
                           const ProtocolObservationAdapterProvenance&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterProvenance);
};

struct ProtocolObservationAdapterCatalogDiagnostic {
    std::string code;
    std::string message;
    std::optional<std::string> source_identity;
    std::optional<std::string> declaration_identity;
    std::optional<std::string> backend_id;
    // A separate key from backend_id above; neither is filled from the other.
    std::vector<std::string> backend_ids;
    friend bool operator==(const ProtocolObservationAdapterCatalogDiagnostic&,
                           const ProtocolObservationAdapterCatalogDiagnostic&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterCatalogDiagnostic);
};

// The two compatibility members of the current build lead the entry.
struct ProtocolObservationAdapterCatalogEntry {
    // Has the same type as compatibility_assessment at the end of the entry but is a separate
    // member under its own key, so filling one leaves the other unset.
    std::optional<ProtocolCompatibilityAssessment> current_build_compatibility_assessment;
    std::optional<ProtocolObservationAdapterCompatibilityCaution> compatibility_caution;
    std::string backend_id;
    std::string adapter_id;
    std::optional<std::string> capability_id;
    std::string display_name;
    std::optional<std::string> target_family_id;
    ProtocolObservationAdapterDeclarationSource declaration_source =
        ProtocolObservationAdapterDeclarationSource::provider_shipped;
    ProtocolObservationAdapterTrustClass trust_class = ProtocolObservationAdapterTrustClass::provider_owned;
    // A default-built entry starts as approved, provider_owned and default_candidate, yet with
    // selectable false. These are only starting values; a builder must set each of them to what
    // holds for the adapter.
    ProtocolObservationAdapterApprovalState approval_state = ProtocolObservationAdapterApprovalState::approved;
    bool selectable = false;
    ProtocolObservationAdapterCatalogEntryAvailability availability =
        ProtocolObservationAdapterCatalogEntryAvailability::default_candidate;
    // Nothing in the struct ties this to selectable or approval_state: a rejected entry has a
    // reason only when the builder sets one.
    std::optional<ProtocolObservationAdapterCatalogNonSelectableReason> non_selectable_reason;
    std::vector<std::string> observation_kinds;
    std::vector<std::string> supported_window_kinds;
    std::vector<std::string> supported_trigger_roles;
    std::vector<std::string> safety_limits;
    std::optional<std::string> payload_schema_ref;
    bool verify_feeding_requested = false;
    ProtocolObservationAdapterLaunchMechanism launch_mechanism;
    ProtocolObservationAdapterProvenance provenance;
    std::vector<ProtocolObservationAdapterActionDescriptor> actions;
    std::optional<CompatibilityDeclaration> compatibility;
    std::optional<ProtocolCompatibilityAssessment> compatibility_assessment;
    friend bool operator==(const ProtocolObservationAdapterCatalogEntry&,
                           const ProtocolObservationAdapterCatalogEntry&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterCatalogEntry);
};

struct ProtocolObservationAdapterSelection {
    std::optional<ProtocolObservationAdapterCompatibilityCaution> compatibility_caution;
    std::optional<std::string> selected_backend_id;
    // Held apart from selected_backend_id, so both can be set at once, to the same id or to
    // different ones. The struct does not check that either names a backend among the projection's
    // entries.
    std::optional<std::string> effective_default_backend_id;
    std::vector<ProtocolObservationAdapterCatalogDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationAdapterSelection&,
                           const ProtocolObservationAdapterSelection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterSelection);
};

struct ProtocolObservationAdapterDiscoveryState {
    ProtocolObservationAdapterDiscoveryRefreshStatus last_refresh_status =
        ProtocolObservationAdapterDiscoveryRefreshStatus::never_refreshed;
    // Separate from the selection's diagnostics, though of the same type; a problem that concerns
    // both has to be put in both lists.
    std::vector<ProtocolObservationAdapterCatalogDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationAdapterDiscoveryState&,
                           const ProtocolObservationAdapterDiscoveryState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterDiscoveryState);
};

struct ProtocolObservationAdapterCatalogProjection {
    std::optional<std::string> current_build_variant_id;
    std::string catalog_revision;
    // Equality compares vectors position by position, so two projections with the same entries in
    // another order are unequal.
    std::vector<ProtocolObservationAdapterCatalogEntry> entries;
    ProtocolObservationAdapterSelection selection;
    ProtocolObservationAdapterDiscoveryState discovery;
    friend bool operator==(const ProtocolObservationAdapterCatalogProjection&,
                           const ProtocolObservationAdapterCatalogProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterCatalogProjection);
};

struct ProtocolObservationAdapterSelectionApplied {
    // Not optional, unlike the selection's member of the same name: the answer carries this key
    // for default_ as well as for opt_in.
    std::string selected_backend_id;
    ProtocolObservationAdapterSelectionKind selection_kind = ProtocolObservationAdapterSelectionKind::default_;
    bool no_change = false;
    // Holds its own selected_backend_id inside selection, which is not filled from the one above.
    ProtocolObservationAdapterCatalogProjection projection;
    friend bool operator==(const ProtocolObservationAdapterSelectionApplied&,
                           const ProtocolObservationAdapterSelectionApplied&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterSelectionApplied);
};
