#include "runtime/connection_authority_derivation/receipts.h"

#include <string_view>
#include <variant>

namespace {

bool sized(std::string_view text, std::size_t low, std::size_t high) {
    return text.size() >= low && text.size() <= high;
}

bool id_sized(std::string_view text) { return sized(text, 1, 128); }

using Outcome = ConnectionAssignmentReceiptOutcome;

}  // namespace

bool connection_receipt_query_valid(const ConnectionAssignmentReceiptQuery& query) {
    const auto& fence = query.control.effect_fence;
    if (!id_sized(query.command_id) || !id_sized(fence.scope.project_id) || !id_sized(fence.catalog_revision_id))
        return false;
    if (fence.scope.selector && !id_sized(*fence.scope.selector)) return false;
    if (!sized(fence.action_id, 1, 2048) || !sized(fence.control_id, 1, 2048)) return false;
    const auto& operation = query.control.operation.value;
    if (const auto* assign = std::get_if<ConnectionAuthorityAssignmentControlOperation::AssignEndpoint>(&operation)) {
        if (!id_sized(assign->assignment_id) || !id_sized(assign->role_id) || !id_sized(assign->endpoint_id) ||
            !id_sized(assign->endpoint_identity_generation_id))
            return false;
        const auto& ids = assign->requirement_ids;
        if (ids.empty() || ids.size() > 64) return false;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!id_sized(ids[i])) return false;
            if (i > 0 && !(std::string_view(ids[i - 1]) < std::string_view(ids[i]))) return false;
        }
    } else if (const auto* clear =
                   std::get_if<ConnectionAuthorityAssignmentControlOperation::ClearAssignment>(&operation)) {
        if (!id_sized(clear->assignment_id) || !id_sized(clear->role_id) || !id_sized(clear->endpoint_id)) return false;
    } else {
        const auto& recover =
            std::get<ConnectionAuthorityAssignmentControlOperation::RecoverAssignmentAuthority>(operation);
        if (std::string_view(recover.recovery_id).size() > 2048 ||
            std::string_view(recover.canonical_incident_identity_digest).size() > 2048)
            return false;
    }
    return true;
}

std::optional<ConnectionPresentationReference> connection_receipt_presentation(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthorityAssignmentControlResult& result) {
    using R = ConnectionAuthorityAssignmentControlResult;
    enum class Kind { assigned, cleared, recovered } kind = Kind::recovered;
    std::optional<std::string> role;
    auto role_of_clear = [&](const std::string& assignment_id) -> std::optional<std::string> {
        for (const auto& [sequence, stored] : runtime.assignment_control_results) {
            const auto* clear = std::get_if<ConnectionAuthorityAssignmentControlOperation::ClearAssignment>(
                &stored.control.operation.value);
            if (clear && clear->assignment_id == assignment_id) return std::string(clear->role_id);
        }
        return std::nullopt;
    };
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, R::Assigned> || std::is_same_v<T, R::ExistingAssigned>) {
                kind = Kind::assigned;
                role = value.assignment.role_id;
            } else if constexpr (std::is_same_v<T, R::Cleared> || std::is_same_v<T, R::ExistingCleared>) {
                kind = Kind::cleared;
                role = role_of_clear(std::string(value.assignment_id));
            }
        },
        result.value);
    if (!runtime.connection_configuration) return std::nullopt;
    if (role) {
        auto set = runtime.role_presentation_sets.find(*role);
        if (set != runtime.role_presentation_sets.end())
            return ConnectionPresentationReference{
                kind == Kind::assigned ? set->second.assigned_receipt_id : set->second.cleared_receipt_id, {}};
    }
    const auto& ids = runtime.connection_configuration->receipt_presentation_ids;
    if (!ids) return std::nullopt;
    switch (kind) {
        case Kind::assigned: return ConnectionPresentationReference{ids->assigned_receipt_id, {}};
        case Kind::cleared: return ConnectionPresentationReference{ids->cleared_receipt_id, {}};
        case Kind::recovered: return ConnectionPresentationReference{ids->recovered_receipt_id, {}};
    }
    return std::nullopt;
}

ConnectionAssignmentReceipt evaluate_connection_receipt_query(const ConnectionAuthorityRuntime& runtime,
                                                              const ConnectionAssignmentReceiptQuery& query) {
    ConnectionAssignmentReceipt receipt{query, {Outcome::Unavailable{}}, std::nullopt};
    const auto& fence = query.control.effect_fence;
    if (!(fence.scope == runtime.base_snapshot.scope) || !connection_receipt_query_valid(query)) return receipt;
    for (const auto& [sequence, stored] : runtime.assignment_control_results) {
        if (stored.command_id != std::string_view(query.command_id)) continue;
        if (stored.control.effect_fence == fence && stored.control.operation == query.control.operation) {
            receipt.outcome = {Outcome::Accepted{stored.result}};
            receipt.outcome_presentation = connection_receipt_presentation(runtime, stored.result);
        } else {
            receipt.outcome = {Outcome::IdentityConflict{}};
        }
        return receipt;
    }
    if (runtime.assignment_control_results.contains(fence.expected_next_assignment_control_sequence)) {
        receipt.outcome = {Outcome::IdentityConflict{}};
        return receipt;
    }
    if (runtime.pending_assignment_controls) {
        for (const auto& pending : *runtime.pending_assignment_controls) {
            if (pending.command_id == std::string_view(query.command_id) ||
                pending.sequence == fence.expected_next_assignment_control_sequence) {
                receipt.outcome = {Outcome::Disputed{}};
                return receipt;
            }
        }
    }
    return receipt;
}
