// The enumerations of the live-session, ingestion, discovery and adapter
// session answers: every variant writes its wire name, in declaration order,
// in both the text and the value form.  The names are typed out here,
// independently of the declarations they check.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/observation/adapter_action.h"
#include "protocol/replay/live_crossings_discovery.h"
#include "protocol/replay/live_projection.h"
#include "protocol/replay/producer_ingestion_answers.h"
#include "protocol/replay/terminal_projection.h"

namespace {

// Checks the wire names of ten enumerations by writing each listed position in two ways and
// comparing the quoted words. The row template knows the enum type and hides it behind two
// functions from index to text, so rows for different types fit one vector and one test can walk
// them. Only writing is covered; nothing is read back.
struct EnumRow {
    const char* type;
    std::vector<std::string> names;
    std::function<std::string(std::size_t)> text;
    std::function<std::string(std::size_t)> value_text;
};

// E can't be deduced from the arguments, so the caller has to name it. The names must start at the
// enum's value 0 and leave no gaps, since an index is cast straight to E.
template <class E> EnumRow row(const char* type, std::vector<std::string> names) {
    // The lambdas capture nothing and depend only on E, so they stay valid after this function
    // returns.
    return {type, std::move(names), [](std::size_t i) { return codec::write_json_text(static_cast<E>(i)); },
            [](std::size_t i) { return codec::to_json_text(codec::write_json_value(static_cast<E>(i))); }};
}

// A name can stand at different positions in different enums: starting is index 1 of the recording
// state but index 0 of the lifecycle state. The lists are therefore not interchangeable, even
// where they share words.
std::vector<EnumRow> rows() {
    return {
        row<ProtocolObservationLiveConnectionState>(
            "ProtocolObservationLiveConnectionState",
            {"disconnected", "connecting", "connected", "disconnecting", "error"}),
        row<ProtocolObservationLiveRecordingState>("ProtocolObservationLiveRecordingState",
                                                   {"not_recording", "starting", "recording", "stopping", "failed"}),
        row<ProtocolObservationLiveLifecycleState>(
            "ProtocolObservationLiveLifecycleState",
            {"starting", "recording", "paused", "stopping", "stopped", "failed", "unavailable"}),
        row<ProtocolObservationLiveControlKind>("ProtocolObservationLiveControlKind",
                                                {"start_capture", "stop_capture", "save_capture"}),
        row<ProtocolAdapterSessionState>("ProtocolAdapterSessionState", {"inactive", "starting", "active", "failed"}),
        row<ProtocolAdapterDescriptionState>("ProtocolAdapterDescriptionState",
                                             {"not_selected", "pending", "ready", "unavailable"}),
        row<ProtocolObservationProducerLifecycleState>("ProtocolObservationProducerLifecycleState",
                                                       {"awaiting_descriptor", "active", "finished", "aborted"}),
        row<ProtocolConnectionDiscoveryRefreshState>("ProtocolConnectionDiscoveryRefreshState",
                                                     {"idle", "blocked", "running", "complete", "error"}),
        row<ProtocolObservationAdapterDeclarationSource>(
            "ProtocolObservationAdapterDeclarationSource",
            {"provider_shipped", "provider_package", "downstream_project", "agent_generated_local"}),
        row<ProtocolObservationAdapterTrustClass>(
            "ProtocolObservationAdapterTrustClass",
            {"provider_owned", "provider_declared", "downstream_declared", "agent_generated_local"}),
    };
}

TEST(LiveSessionEnumerations, EveryVariantWritesItsWireNameInDeclarationOrder) {
    // The returned vector lives until the loop ends, so the reference into it stays valid.
    for (const auto& r : rows()) {
        SCOPED_TRACE(r.type);
        // The typed list sets the bound, so only positions that have a name are cast to the enum.
        for (std::size_t i = 0; i < r.names.size(); ++i) {
            EXPECT_EQ(r.text(i), "\"" + r.names[i] + "\"");
            // A lone enum has no keys to sort, so the value form must print the same quoted word
            // as the text form.
            EXPECT_EQ(r.value_text(i), "\"" + r.names[i] + "\"");
        }
    }
}

}  // namespace
