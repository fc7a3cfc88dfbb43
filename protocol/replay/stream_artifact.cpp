/*
 * Binds the artifact identity and the maintenance request and answer to their wire keys. Members a
 * client may leave out of the identity, policy and request are declared as defaulted; absent
 * members of the answer are optional with omit_absent, so their keys disappear instead of turning
 * to null. A reader of the answer must therefore test for the key and not for null.
 */
#include "protocol/replay/stream_artifact.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// With all three members defaulted, an identity that names nothing can still be read, so code that
// uses it must handle that case.
PLORIMETH_RECORD(ProtocolStreamArtifactIdentity, defaulted("artifact_uri", &T::artifact_uri),
                 defaulted("artifact_id", &T::artifact_id), defaulted("substrate_kind", &T::substrate_kind));

// The two limits may be left out, but the cleanup flag and the check depth must be stated, so
// neither is chosen silently for the client.
PLORIMETH_RECORD(ProtocolStreamArtifactMaintenancePolicy,
                 defaulted("max_finalized_artifact_count", &T::max_finalized_artifact_count),
                 defaulted("max_finalized_payload_bytes", &T::max_finalized_payload_bytes),
                 required("cleanup_stale_temporary", &T::cleanup_stale_temporary),
                 required("health_check_depth", &T::health_check_depth));

// The policy is required even if it sets no limit.
PLORIMETH_RECORD(ProtocolStreamArtifactMaintenanceRequest, required("policy", &T::policy),
                 defaulted("client_reason_label", &T::client_reason_label), defaulted("max_entries", &T::max_entries));

// Counts of 0 are written too, so each summary has the same nine keys.
PLORIMETH_RECORD(ProtocolStreamArtifactMaintenanceSummary, required("catalog_record_count", &T::catalog_record_count),
                 required("health_checked_count", &T::health_checked_count),
                 required("unhealthy_marked_count", &T::unhealthy_marked_count),
                 required("selected_for_cleanup_count", &T::selected_for_cleanup_count),
                 required("cleanup_completed_count", &T::cleanup_completed_count),
                 required("cleanup_failed_count", &T::cleanup_failed_count),
                 required("evicted_finalized_count", &T::evicted_finalized_count),
                 required("cleaned_temporary_count", &T::cleaned_temporary_count),
                 required("cascaded_derived_cache_count", &T::cascaded_derived_cache_count));

// Four members can be left out, so an entry has 7 to 11 keys.
PLORIMETH_RECORD(ProtocolStreamArtifactMaintenanceEntry, required("artifact_id", &T::artifact_id),
                 optional("artifact_uri", &T::artifact_uri, WriteRule::omit_absent),
                 required("artifact_kind", &T::artifact_kind), required("action_kind", &T::action_kind),
                 required("status", &T::status), required("reason", &T::reason),
                 optional("diagnostic", &T::diagnostic, WriteRule::omit_absent),
                 required("before_publication_state", &T::before_publication_state),
                 optional("after_publication_state", &T::after_publication_state, WriteRule::omit_absent),
                 required("before_integrity_status", &T::before_integrity_status),
                 optional("after_integrity_status", &T::after_integrity_status, WriteRule::omit_absent));

// The failure key is present only when there is a failure; summary and entries are written in
// either case.
PLORIMETH_RECORD(ProtocolStreamArtifactMaintenance, required("summary", &T::summary), required("entries", &T::entries),
                 required("entries_truncated", &T::entries_truncated), required("diagnostics", &T::diagnostics),
                 optional("failure", &T::failure, WriteRule::omit_absent));
