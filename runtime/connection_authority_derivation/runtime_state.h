#pragma once
// What a resident owner knows about the device connections of one project
// scope, and the locks under which snapshot reads and the owner share it.
//
// Lock order, always: `state_lock` (shared for reads, exclusive for the
// owner's updates), then `stamp_lock`, then the registry's lock.  Every read
// holds `state_lock` shared for its whole length, so the owner can never
// change a map under a reader; the two inner locks serialise what reads may
// themselves change (the stamp) or what the registry's own writers touch.

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <variant>
#include <vector>

#include "protocol/connection_authority/assignment.h"
#include "protocol/connection_authority/discovery_trust.h"
#include "protocol/connection_authority/presentation.h"
#include "protocol/connection_authority/roles.h"
#include "protocol/connection_authority/session_lease.h"
#include "protocol/connection_authority/snapshot.h"

using ConnectionSnapshotDigest = std::array<std::uint8_t, 32>;

// Guarded by `ConnectionAuthorityRuntime::stamp_lock`.
struct ConnectionSnapshotStampState {
    // Absent: the revision is exhausted and stays so.
    std::optional<std::uint64_t> publication_revision;
    // Absent: no owner instance publishes.
    std::optional<std::string> owner_instance_id;
    // The digest of the last content that moved the revision.
    std::optional<ConnectionSnapshotDigest> last_snapshot_digest;
    friend bool operator==(const ConnectionSnapshotStampState&, const ConnectionSnapshotStampState&) = default;
};

struct ConnectionReceiptPresentationIds {
    std::string assigned_receipt_id;
    std::string cleared_receipt_id;
    std::string recovered_receipt_id;
};

struct ConnectionConfiguredRole {
    std::string role_id;
};

// The saved connection configuration; only what the derivations read.
struct ConnectionSavedConfiguration {
    std::vector<ConnectionConfiguredRole> configured_roles;
    std::vector<ConnectionRequirement> requirements;
    std::vector<ConnectionDiscoverySource> discovery_sources;
    std::vector<ConnectionPeer> peers;
    std::vector<ConnectionEndpoint> endpoints;
    std::optional<ConnectionReceiptPresentationIds> receipt_presentation_ids;
};

struct ConnectionOverviewPresentationIds {
    std::string other_configured_heading_id;
    std::string unassigned_heading_id;
};

struct ConnectionReadinessPresentationIds {
    std::string no_requirements_id;
    std::string ordinary_idle_id;
    std::string in_use_id;
    std::string incomplete_id;
    std::string waiting_id;
    std::string attention_id;
    std::string mismatch_id;
    std::string recovery_id;
    std::string unavailable_id;
    // Present: stage-selection guidance is built under this id.
    std::optional<std::string> guidance_id;
    std::string same_serial_id;
    std::string different_serial_id;
    std::string no_serial_id;
};

// What became of a role's saved selection against current discovery.
struct BindingServedRequirementIdsUnknown {};
struct BindingServedRequirementIdsMissing {};
struct BindingServedRequirementIdsFound {
    // Ascending byte order.
    std::vector<std::string> requirement_ids;
};
struct BindingServedRequirementIds {
    using Unknown = BindingServedRequirementIdsUnknown;
    using Missing = BindingServedRequirementIdsMissing;
    using Found = BindingServedRequirementIdsFound;
    std::variant<Unknown, Missing, Found> value;
};
struct BindingResolution {
    BindingServedRequirementIds served_requirement_ids;
    std::uint64_t presence_code = 0;
    std::vector<ConnectionEndpointLocator> locators;
};

// Per role: the presentation identifiers of its presence, activities,
// consumer applicability, status and receipts.
struct ConnectionRolePresentationSet {
    std::string selected_applicability_id;
    std::string alternative_applicability_id;
    std::string detected_presence_id;
    std::string reported_presence_id;
    std::string not_detected_presence_id;
    std::string unknown_presence_id;
    // One per ConnectionConsumerActivityState, in its declaration order.
    std::array<std::string, 6> activity_ids;
    bool report_confirms_presence = false;
    std::string assigned_receipt_id;
    std::string cleared_receipt_id;
    std::string detection_status_id;
    std::string fallback_status_id;
};

// An access claim: three texts naming who holds which access.
using ConnectionAccessClaim = std::array<std::string, 3>;

struct ConnectionEndpointObservationEntry {
    std::string endpoint_id;
    ConnectionEndpointObservationState observation;
};

struct ConnectionSourceScanState {
    std::uint64_t state_code = 0;
    bool flag = false;
};

struct ConnectionClaimReport {
    bool reported_absent = false;
};

struct ConnectionDiscoveryInventory {
    std::vector<ConnectionPeer> peers;
    std::vector<ConnectionEndpoint> endpoints;
    std::vector<ConnectionEndpointObservationEntry> endpoint_observations;
    std::map<std::string, ConnectionSourceScanState> source_scan_states;
    std::map<std::string, ConnectionAccessClaim> access_claims;
    std::map<std::string, std::uint64_t> endpoint_presence_codes;
    std::map<ConnectionAccessClaim, ConnectionClaimReport> claim_reports;
};

struct ConnectionPendingAssignmentControl {
    std::string command_id;
    std::uint64_t sequence = 0;
};

struct ConnectionRoleAssignmentRecord {
    std::optional<ConnectionAssignment> assignment;
    ConnectionPeer peer;
    ConnectionEndpoint endpoint;
    std::optional<ConnectionAccessClaim> access_claim;
};

struct ConnectionStoredAssignmentControlResult {
    std::string command_id;
    ConnectionAuthorityAssignmentControl control;
    ConnectionAuthorityAssignmentControlResult result;
};

struct ConnectionConsumerDemand {
    std::string consumer_id;
    std::string requirement_id;
};

struct ConnectionActiveConsumer {
    // 0 is the only state in which a consumer's demand is live.
    std::uint64_t state_code = 0;
};

struct ConnectionConsumerActivityRecord {
    std::string requirement_id;
    std::string consumer_id;
    std::string assignment_id;
    std::string endpoint_id;
    std::optional<ConnectionLeaseEffectFence> lease_fence;
    std::uint64_t assignment_revision = 0;
    ConnectionConsumerActivityState state{};
};

// The two maps of the registry; also the form in which a snapshot build
// keeps its private copy.
struct ConnectionConsumerActivityMaps {
    std::map<std::string, bool> requirement_selections;
    std::map<std::string, ConnectionConsumerActivityRecord> consumer_activities;
};

struct ConnectionConsumerActivityRegistry {
    mutable std::mutex lock;
    ConnectionConsumerActivityMaps maps;
};

struct ConnectionLeaseTableEntry {
    ConnectionLeaseKey key;
    ConnectionLease lease;
    std::uint64_t ownership_revision_at_grant = 0;
    std::uint64_t expires_at_tick = 0;
};

struct ConnectionSessionTableEntry {
    ConnectionSessionKey key;
    ConnectionSessionState state;
};

struct ConnectionSessionLeaseState {
    bool authority_owner_present = false;
    std::optional<ConnectionAuthorityOwnerKey> owner_key;
    std::uint64_t current_authority_tick = 0;
    // Keyed tables held as lists: the keys are nested records, and the
    // tables are small enough that a walk costs less than an ordering.
    std::vector<ConnectionSessionTableEntry> sessions;
    std::vector<ConnectionLeaseTableEntry> leases;
};

// The state lock: one shared_mutex, with a gate in front of it.  The
// library's shared_mutex lets new readers in while a writer waits, so a
// steady stream of snapshot reads could keep the owner out for ever; a writer
// holds the gate while it waits, which stops new readers until it is in.
class ConnectionAuthorityStateLock {
public:
    void lock() {
        std::lock_guard gate(gate_);
        state_.lock();
    }
    void unlock() { state_.unlock(); }
    void lock_shared() {
        { std::lock_guard gate(gate_); }
        state_.lock_shared();
    }
    void unlock_shared() { state_.unlock_shared(); }

private:
    std::mutex gate_;
    std::shared_mutex state_;
};

struct ConnectionAuthorityRuntime {
    std::optional<ConnectionAuthoritySnapshot> fixed_snapshot;
    ConnectionAuthoritySnapshot base_snapshot;
    std::optional<ConnectionSavedConfiguration> connection_configuration;
    std::optional<ConnectionOverviewPresentationIds> overview_presentation_ids;
    std::optional<ConnectionReadinessPresentationIds> readiness_presentation_ids;
    std::map<std::string, ConnectionRolePresentationSet> role_presentation_sets;
    ConnectionDiscoveryInventory discovery_inventory;
    std::optional<std::vector<ConnectionPendingAssignmentControl>> pending_assignment_controls;
    std::map<std::string, ConnectionRoleAssignmentRecord> role_assignments;
    std::map<std::uint64_t, ConnectionStoredAssignmentControlResult> assignment_control_results;
    std::map<std::string, ConnectionConsumerDemand> consumer_demands;
    std::map<std::string, ConnectionActiveConsumer> active_consumers;
    bool unassigned_overview_suppressed = false;
    ConnectionConsumerActivityRegistry consumer_activity_registry;
    ConnectionSessionLeaseState session_lease_state;
    // Reads change it, under `stamp_lock`, through a const runtime.
    mutable ConnectionSnapshotStampState stamp_state;

    mutable ConnectionAuthorityStateLock state_lock;
    mutable std::mutex stamp_lock;

    // The owner's one way to change the state: exclusive against every read.
    template <class Update> void update(Update&& change) {
        std::unique_lock hold(state_lock);
        change(*this);
    }
};
