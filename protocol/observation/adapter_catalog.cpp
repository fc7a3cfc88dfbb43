/*
 * Ties the catalog records to their wire keys and picks, key by key, what happens to an absent or
 * empty member. The projection nests entries, selection and discovery, and the answer to a
 * selection nests a whole projection. Each record lists its keys in the order of the struct's
 * members.
 */
#include "protocol/observation/adapter_catalog.h"

#include "protocol/codec/declare.h"

namespace {
constexpr auto omit = codec::WriteRule::omit_absent;
// Used for plain vectors, which have no absent state: an empty one leaves out its key, so a client
// cannot tell an empty list from one never filled.
constexpr auto omit_empty = codec::WriteRule::omit_empty;
}  // namespace

// kind is not checked against the two optional references, so whoever fills the record has to set
// the one that fits.
PLORIMETH_RECORD(ProtocolObservationAdapterLaunchMechanism, required("kind", &T::kind),
                 optional("command_reference", &T::command_reference, omit),
                 optional("launch_adapter_id", &T::launch_adapter_id, omit));

PLORIMETH_RECORD(ProtocolObservationAdapterProvenance, optional("source_path", &T::source_path, omit),
                 optional("package_identity", &T::package_identity, omit),
                 optional("source_revision", &T::source_revision, omit),
                 optional("source_dirty_tracked", &T::source_dirty_tracked, omit),
                 optional("generated_by", &T::generated_by, omit));

PLORIMETH_RECORD(ProtocolObservationAdapterCatalogDiagnostic, required("code", &T::code),
                 required("message", &T::message), optional("source_identity", &T::source_identity, omit),
                 optional("declaration_identity", &T::declaration_identity, omit),
                 optional("backend_id", &T::backend_id, omit), defaulted("backend_ids", &T::backend_ids, omit_empty));

// The two compatibility members stay at the head of the list, as the header promises. Of the five
// lists here only actions vanishes when empty; the observation, window, trigger and safety lists
// are written as [].
PLORIMETH_RECORD(ProtocolObservationAdapterCatalogEntry,
                 optional("current_build_compatibility_assessment", &T::current_build_compatibility_assessment, omit),
                 optional("compatibility_caution", &T::compatibility_caution, omit),
                 required("backend_id", &T::backend_id), required("adapter_id", &T::adapter_id),
                 optional("capability_id", &T::capability_id, omit), required("display_name", &T::display_name),
                 optional("target_family_id", &T::target_family_id, omit),
                 required("declaration_source", &T::declaration_source), required("trust_class", &T::trust_class),
                 required("approval_state", &T::approval_state), required("selectable", &T::selectable),
                 required("availability", &T::availability),
                 optional("non_selectable_reason", &T::non_selectable_reason, omit),
                 required("observation_kinds", &T::observation_kinds),
                 required("supported_window_kinds", &T::supported_window_kinds),
                 required("supported_trigger_roles", &T::supported_trigger_roles),
                 required("safety_limits", &T::safety_limits),
                 optional("payload_schema_ref", &T::payload_schema_ref, omit),
                 required("verify_feeding_requested", &T::verify_feeding_requested),
                 required("launch_mechanism", &T::launch_mechanism), required("provenance", &T::provenance),
                 defaulted("actions", &T::actions, omit_empty), optional("compatibility", &T::compatibility, omit),
                 optional("compatibility_assessment", &T::compatibility_assessment, omit));

// A selection with no member set is written as {"diagnostics":[]}: neither backend id is required,
// and the list is kept even when empty.
PLORIMETH_RECORD(ProtocolObservationAdapterSelection,
                 optional("compatibility_caution", &T::compatibility_caution, omit),
                 optional("selected_backend_id", &T::selected_backend_id, omit),
                 optional("effective_default_backend_id", &T::effective_default_backend_id, omit),
                 required("diagnostics", &T::diagnostics));

PLORIMETH_RECORD(ProtocolObservationAdapterDiscoveryState, required("last_refresh_status", &T::last_refresh_status),
                 required("diagnostics", &T::diagnostics));

// The first key goes without the omit rule, so an unset build variant is written as
// "current_build_variant_id":null. Adding the rule would take the key away from clients that look
// for it first.
PLORIMETH_RECORD(ProtocolObservationAdapterCatalogProjection,
                 optional("current_build_variant_id", &T::current_build_variant_id),
                 required("catalog_revision", &T::catalog_revision), required("entries", &T::entries),
                 required("selection", &T::selection), required("discovery", &T::discovery));

// All four keys are required, so the full projection goes out even when no_change is true.
PLORIMETH_RECORD(ProtocolObservationAdapterSelectionApplied, required("selected_backend_id", &T::selected_backend_id),
                 required("selection_kind", &T::selection_kind), required("no_change", &T::no_change),
                 required("projection", &T::projection));
