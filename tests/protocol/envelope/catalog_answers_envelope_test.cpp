// The catalog answers and the failure that carries an observation problem,
// through the response envelope: each body is written under its kind's key
// by its own record, and the text and value forms hold the same document.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/answer_cases.h"

namespace {

using test_support::answer_of;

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
        {K::project_catalog_archive, [=] { return answer_of<K::project_catalog_archive>(archive); },
         R"({"archive_revision":"a1","archived_entries":[{"kind":"build_variant","entry_id":"dbg"}]})"},
        {K::observation_adapter_catalog_projection,
         [=] { return answer_of<K::observation_adapter_catalog_projection>(projection); }, projection_json},
        {K::observation_adapter_selection_applied,
         [=] { return answer_of<K::observation_adapter_selection_applied>(applied); },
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
        SCOPED_TRACE(kProtocolResponseKindNames[static_cast<std::size_t>(c.kind)]);
        test_support::expect_answer(c.make(), c.kind, c.body);
    }
}

}  // namespace
