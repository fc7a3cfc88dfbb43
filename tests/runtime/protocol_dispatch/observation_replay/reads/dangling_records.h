#pragma once
// A publication store that the repair finds work in, for the repair read's
// tests and the list read's, which offers that repair.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "observation-core/recording_storage/observation_store.h"
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

namespace replay_fixture {

// A store file padded with dangling records (their artifacts are not in the
// catalog) up to about `bytes`.
inline void write_store_with_dangling_records(TempRecording& recording, std::size_t bytes) {
    std::vector<ProtocolObservationRecord> records = recording.store.records;
    const std::string padding(4000, 'x');
    for (std::size_t i = 0; records.size() * 4200 < bytes; ++i) {
        ProtocolObservationRecord r = records.front();
        r.record_id = "dangling-" + std::to_string(i);
        r.ordering_token = OrderingToken("t" + std::to_string(100000 + i));
        auto& ref = std::get<ProtocolObservationArtifactReference>(r.payload.value);
        ref.artifact_id = "gone-" + std::to_string(i) + padding;
        ref.uri = "artifact://sample-streams/gone-" + std::to_string(i);
        records.push_back(std::move(r));
    }
    auto store = recording_storage::rebuild_observation_store(std::move(records));
    ASSERT_TRUE(store);
    const auto path = recording_storage::observation_store_path(recording.root());
    std::filesystem::create_directories(path.parent_path());
    ASSERT_TRUE(recording_storage::save_observation_store(*store, path));
}

}  // namespace replay_fixture
