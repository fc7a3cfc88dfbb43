// The list read: the recordings of the library, and the repair it offers.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/reads/dangling_records.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

// The library under the default spec holds one capture, so the listing returns a single entry.
// With nothing left to page to, "next_cursor" is absent from the object, which is why find() is
// compared with nullptr instead of reading a null value.
TEST(ReplayEntry, ListsTheRecording) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    // Held by value, because the answer document it is taken from is a temporary that ends with
    // this statement.
    const JsonValue list = at(answer(runtime, list_request()), "observation_replay_list");
    const auto& replays = *at(list, "replays").as_array();
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(*at(replays[0], "replay_id").as_string(), "cap-1");
    EXPECT_EQ(list.find("next_cursor"), nullptr);
    EXPECT_EQ(*at(list, "subsystem_health").as_string(), "healthy");
}

}  // namespace

// The repair the listing offers from the preview.
namespace {

using namespace replay_fixture;
using namespace observation_replay;

// Ties the listing to the repair preview: a store that still loads but has grown large makes the
// listing offer a repair and give the reason as a diagnostic.
TEST(ReplayListing, OffersTheRepairThatThePreviewFinds) {
    TempRecording recording(default_spec());
    // The store is written before the runtime is opened over the folder. 7000000 lands where the
    // store is reported as approaching its bound; the repair tests use 9000000 for a store already
    // past it.
    write_store_with_dangling_records(recording, 7000000);
    auto runtime = recording.runtime();
    const auto list = at(answer(runtime, R"({"list_observation_replays":{"max_replays":null,"cursor":null}})"),
                         "observation_replay_list");
    const auto& repair_offer = at(list, "repair");
    EXPECT_EQ(at(repair_offer, "available"), codec::JsonValue(true));
    // The diagnostic is looked up by code, so others may stand beside it in any order. The flag
    // makes a missing diagnostic fail the test; without it a loop that matched nothing would pass.
    bool found = false;
    for (const auto& d : *at(list, "diagnostics").as_array())
        if (*at(d, "code").as_string() == "observation_replay_publication_records_approaching_size_bound") {
            found = true;
            EXPECT_EQ(*at(d, "message").as_string(),
                      "observation replay publication records are approaching the bounded startup load; repair can "
                      "compact before restart");
        }
    EXPECT_TRUE(found);
}

// A problem already noted on the context replaces the normal listing: the recording on disk is
// readable, yet no replays are listed and the health is degraded.
TEST(ReplayListing, APendingRepairProblemIsTheWholeAnswer) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    // The context is built by hand, since the pending problem has to be set on it before the
    // request is dispatched.
    auto context = new_replay_request_context(runtime.storage, runtime.publication_store);
    context.pending_repair_problem =
        PendingRepairProblem{"observation_replay_publication_records_load_bounded", "too big"};
    auto request = parse_protocol_request_body(R"({"list_observation_replays":{"max_replays":null,"cursor":null}})");
    ASSERT_TRUE(request);
    const auto answered = dispatch_observation_replay_request(context, std::move(*request));
    ASSERT_TRUE(answered);
    std::string text;
    // The answer is written out and parsed again, so the checks below see the JSON a client would
    // receive and not the in-memory response.
    ASSERT_TRUE(write_protocol_response_payload(*answered, text));
    auto value = codec::parse_json(text);
    ASSERT_TRUE(value);
    const auto& list = at(*value, "observation_replay_list");
    EXPECT_TRUE(at(list, "replays").as_array()->empty());
    EXPECT_EQ(*at(list, "subsystem_health").as_string(), "degraded");
    ASSERT_EQ(at(list, "diagnostics").as_array()->size(), 1u);
    // Nothing to compact: the preview finds no repair.
    EXPECT_EQ(at(at(list, "repair"), "available"), codec::JsonValue(false));
}

}  // namespace
