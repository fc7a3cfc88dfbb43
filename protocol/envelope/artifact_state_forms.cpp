/*
 * Appends the printed form of an artifact's kind, publication state or integrity status to a
 * string the caller owns. A name is looked up by enumerator value or variant index, and the
 * alternatives with a reason or checksum count add it in braces. The result becomes part of the
 * replay cache key, so changing a name or even a space changes the keys.
 */
#include "protocol/envelope/artifact_state_forms.h"

#include <array>
#include <string_view>

namespace {

// Each alternative's printed name, in declaration order; a field, when the
// alternative has one, follows by the named-field rule.
constexpr std::array<std::string_view, 6> kPublicationStateNames = {"Temporary", "Finalized", "PendingCleanup",
                                                                    "Cleaned",   "Aborted",   "Rejected"};
// Looked up by variant index, so reordering the alternatives without this table would print wrong
// names.
constexpr std::array<std::string_view, 7> kIntegrityStatusNames = {
    "NotChecked", "ChecksumPresent",   "ChecksumVerified",  "ChecksumMismatch",
    "Truncated",  "DescriptorInvalid", "PayloadUnitInvalid"};
constexpr std::array<std::string_view, 4> kKindNames = {"EventStream", "SampleStream", "ObservationArtifact",
                                                        "DerivedJson"};

}  // namespace

void write_debugging_form(std::string& out, RuntimeStreamArtifactKind kind) {
    // Relies on the enumerators counting up from 0 in the order of the table.
    out += kKindNames[static_cast<std::size_t>(kind)];
}

void write_debugging_form(std::string& out, const RuntimeStreamArtifactPublicationState& state) {
    out += kPublicationStateNames[state.value.index()];
    std::visit(
        [&](const auto& alternative) {
            // Tests for the member at compile time, so a new alternative with a reason prints it
            // without a change here. PendingCleanup gives PendingCleanup { reason: "..." },
            // Finalized just its name.
            if constexpr (requires { alternative.reason; }) {
                out += " { reason: ";
                store::write_quoted_text(out, alternative.reason);
                out += " }";
            }
        },
        state.value);
}

void write_debugging_form(std::string& out, const RuntimeStreamArtifactIntegrityStatus& status) {
    out += kIntegrityStatusNames[status.value.index()];
    std::visit(
        [&](const auto& alternative) {
            if constexpr (requires { alternative.checksum_count; }) {
                out += " { checksum_count: ";
                out += std::to_string(alternative.checksum_count);
                out += " }";
            }
        },
        status.value);
}
