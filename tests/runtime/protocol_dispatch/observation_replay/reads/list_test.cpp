// The list read: the recordings of the library, and the repair it offers.
#include <gtest/gtest.h>

#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_requests.h"

namespace {

using namespace replay_fixture;
using codec::JsonValue;

TEST(ReplayEntry, ListsTheRecording) {
    TempRecording recording(default_spec());
    auto runtime = recording.runtime();
    const JsonValue list = at(answer(runtime, list_request()), "observation_replay_list");
    const auto& replays = *at(list, "replays").as_array();
    ASSERT_EQ(replays.size(), 1u);
    EXPECT_EQ(*at(replays[0], "replay_id").as_string(), "cap-1");
    EXPECT_EQ(list.find("next_cursor"), nullptr);
    EXPECT_EQ(*at(list, "subsystem_health").as_string(), "healthy");
}

}  // namespace
