// The enumerations of the adapter catalog and the project catalog archive:
// every variant writes its wire name in declaration order, in the text and
// the value form, and reads back from it.  The names are typed out here,
// independently of the declarations they check.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/observation/adapter_catalog.h"

namespace {

// The lambdas behind the three functions hide the enumeration type, so rows for different types
// fit in one vector and one loop checks them. An index into names doubles as the enumerator's
// numeric value.
struct EnumRow {
    const char* type;
    std::vector<std::string> names;
    std::function<std::string(std::size_t)> text;
    std::function<std::string(std::size_t)> value_text;
    // Gives the enumerator's number in decimal, or the error message when the text is refused, so
    // a single string comparison covers both results.
    std::function<std::string(const std::string&)> read;
};

// Casting the index to E ties the list to declaration order: for the approval states, index 2 must
// write and read as rejected. This holds only while the enumerators count up from zero without
// gaps.
template <class E> EnumRow row(const char* type, std::vector<std::string> names) {
    return {type, std::move(names), [](std::size_t i) { return codec::write_json_text(static_cast<E>(i)); },
            [](std::size_t i) { return codec::to_json_text(codec::write_json_value(static_cast<E>(i))); },
            [](const std::string& text) {
                auto r = codec::read_json_text<E>(text);
                return r ? std::to_string(static_cast<std::size_t>(*r)) : r.error().message;
            }};
}

std::vector<EnumRow> rows() {
    return {
        row<ProtocolObservationAdapterApprovalState>("ProtocolObservationAdapterApprovalState",
                                                     {"approved", "pending", "rejected", "local_only"}),
        row<ProtocolObservationAdapterCatalogEntryAvailability>("ProtocolObservationAdapterCatalogEntryAvailability",
                                                                {"default_candidate", "opt_in_only", "non_selectable"}),
        row<ProtocolObservationAdapterDiscoveryRefreshStatus>("ProtocolObservationAdapterDiscoveryRefreshStatus",
                                                              {"never_refreshed", "succeeded", "empty", "failed"}),
        row<ProtocolObservationAdapterCatalogNonSelectableReason>(
            "ProtocolObservationAdapterCatalogNonSelectableReason", {"rejected"}),
        row<ProtocolObservationAdapterSelectionKind>("ProtocolObservationAdapterSelectionKind", {"default", "opt_in"}),
        row<ProtocolObservationAdapterLaunchMechanismKind>("ProtocolObservationAdapterLaunchMechanismKind",
                                                           {"command_reference", "adapter_id"}),
        row<ProtocolCatalogArchiveKind>("ProtocolCatalogArchiveKind",
                                        {"build_variant", "observation_adapter", "flash_adapter", "verify_adapter"}),
    };
}

TEST(CatalogEnumerations, EveryVariantWritesAndReadsItsWireNameInDeclarationOrder) {
    for (const auto& r : rows()) {
        SCOPED_TRACE(r.type);
        // The typed list sets the bound, so a new enumerator is checked once its name is added to
        // its row at the same place.
        for (std::size_t i = 0; i < r.names.size(); ++i) {
            const std::string quoted = "\"" + r.names[i] + "\"";
            EXPECT_EQ(r.text(i), quoted);
            EXPECT_EQ(r.value_text(i), quoted);
            EXPECT_EQ(r.read(quoted), std::to_string(i));
        }
        // One letter added to the last name must stop it from matching: local_onlyx may not read
        // as 3. This catches a reader that accepts a mere prefix.
        EXPECT_NE(r.read("\"" + r.names.back() + "x\""), std::to_string(r.names.size() - 1));
    }
}

}  // namespace
