/*
 * Runs find_replay_stream_artifact_by_id over a table of small artifact lists and checks which
 * entry comes back. Entries with equal ids carry different uris, so the uri reveals which of them
 * was chosen.
 */
#include "protocol/replay/replay_artifact_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

ProtocolObservationReplayArtifact entry(const std::string& id, const std::string& uri) {
    ProtocolObservationReplayArtifact a;
    a.artifact.artifact_id = Identifier(id);
    a.artifact.uri = uri;
    return a;
}

TEST(ReplayArtifactLookup, FirstExactMatchInListOrder) {
    const std::vector<ProtocolObservationReplayArtifact> list = {entry("samples", "first"), entry("events", "second"),
                                                                 entry("samples", "third")};
    struct Case {
        const char* name;
        std::vector<ProtocolObservationReplayArtifact> entries;
        std::string id;
        // A null uri means that no match is expected.
        const char* uri;
    };
    // "samples" occurs twice, and "first" must win over "third". The near misses differ by case, a
    // trailing space or a missing letter, so trimming, case folding or prefix matching would fail.
    const Case cases[] = {
        {"first of two equal ids", list, "samples", "first"},
        {"later entry", list, "events", "second"},
        {"letter case differs", list, "Samples", nullptr},
        {"trailing space", list, "samples ", nullptr},
        {"prefix only", list, "sample", nullptr},
        {"empty list", {}, "samples", nullptr},
    };
    for (const auto& c : cases) {
        auto found = find_replay_stream_artifact_by_id(c.entries, c.id);
        if (c.uri) {
            ASSERT_TRUE(found) << c.name;
            EXPECT_EQ(found->artifact.uri, c.uri) << c.name;
        } else {
            EXPECT_FALSE(found) << c.name;
        }
    }
}

}  // namespace
