// The catalog answers and the failure that carries an observation problem,
// through the response envelope: each body is written under its kind's key
// by its own record, and the text and value forms hold the same document.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/envelope/response_payload.h"

namespace {

template <ProtocolResponseKind K, class Body> ProtocolResponsePayload answer(Body body) {
    return ProtocolResponsePayload(std::in_place_index<static_cast<std::size_t>(K)>, std::move(body));
}

struct Case {
    ProtocolResponseKind kind;
    std::function<ProtocolResponsePayload()> make;
    std::string body;
};

std::vector<Case> cases() {
    using K = ProtocolResponseKind;
    ProtocolProjectCatalogArchive archive{"a1", {{ProtocolCatalogArchiveKind::build_variant, Identifier("dbg")}}};
    ProtocolObservationAdapterCatalogProjection projection;
    projection.catalog_revision = "r1";
    ProtocolObservationAdapterSelectionApplied applied{"be", ProtocolObservationAdapterSelectionKind::opt_in, false,
                                                       projection};
    ProtocolFailure failure;
    failure.code = "observation_live_failed";
    failure.message = "the adapter stopped";
    failure.observation_problem = ProtocolObservationProblem{};
    failure.observation_problem->code = "adapter_exited";
    failure.observation_problem->attempt_id = Identifier("att");
    failure.observation_problem->technical_detail = "exit 3";
    const std::string projection_json =
        R"({"current_build_variant_id":null,"catalog_revision":"r1","entries":[],"selection":{"diagnostics":[]},)"
        R"("discovery":{"last_refresh_status":"never_refreshed","diagnostics":[]}})";
    return {
        {K::project_catalog_archive, [=] { return answer<K::project_catalog_archive>(archive); },
         R"({"archive_revision":"a1","archived_entries":[{"kind":"build_variant","entry_id":"dbg"}]})"},
        {K::observation_adapter_catalog_projection,
         [=] { return answer<K::observation_adapter_catalog_projection>(projection); }, projection_json},
        {K::observation_adapter_selection_applied,
         [=] { return answer<K::observation_adapter_selection_applied>(applied); },
         R"({"selected_backend_id":"be","selection_kind":"opt_in","no_change":false,"projection":)" + projection_json +
             "}"},
        {K::failure, [=] { return protocol_failure_response(failure); },
         R"({"code":"observation_live_failed","message":"the adapter stopped","explanation":null,)"
         R"("observation_problem":{"code":"adapter_exited","phase":"launch","attempt_id":"att","presentation":)"
         R"({"headline":{},"explanation":{},"consequence":{},"recovery":{}},"technical_detail":"exit 3",)"
         R"("recording_retained":false}})"},
    };
}

TEST(CatalogAnswers, WrittenUnderTheirKindInBothForms) {
    for (const auto& c : cases()) {
        const std::string name(kProtocolResponseKindNames[static_cast<std::size_t>(c.kind)]);
        SCOPED_TRACE(name);
        const ProtocolResponsePayload a = c.make();
        EXPECT_EQ(protocol_response_payload_kind_name(a), name);
        std::string text;
        ASSERT_TRUE(write_protocol_response_payload(a, text));
        EXPECT_EQ(text, "{\"" + name + "\":" + c.body + "}");
        const auto tree = serialize_protocol_response_payload_to_value(a);
        ASSERT_TRUE(tree);
        const auto parsed = codec::parse_json(text);
        ASSERT_TRUE(parsed);
        EXPECT_TRUE(*tree == *parsed) << codec::to_json_text(*tree);
    }
}

}  // namespace
