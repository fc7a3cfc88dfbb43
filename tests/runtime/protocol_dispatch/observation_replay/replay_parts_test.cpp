/*
 * Tests the building blocks of a replay directly, without a recording on disk. Small builders make
 * manifests and track generations, which the track tests put into an in-memory catalog to see
 * which artifact a track resolves to. The other tests cover diagnostics for unknown track ids, the
 * duration computed from a frame count and rate, eviction and counting in the replay cache, and
 * the check on body file paths. The tests share no state, and several run tables of inputs with
 * expected results.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "runtime/protocol_dispatch/observation_replay/replay_resolution.h"
#include "runtime/protocol_dispatch/observation_replay/replay_tracks.h"
#include "observation-core/stream_artifact/sample_stream_access.h"
#include "runtime/protocol_dispatch/observation_replay_cache/replay_cache.h"

namespace {

using namespace observation_replay;
namespace rc = observation_replay_cache;
using Status = ProtocolObservationReplayTrackGenerationStatus;

// The two flags control what decides readability: without finalized the publication state keeps
// its default, and without a URI the artifact cannot be resolved even when finalized.
RuntimeStreamArtifactManifest manifest(std::string id, bool finalized, bool with_uri) {
    RuntimeStreamArtifactManifest m;
    m.artifact_id = id;
    m.capture_id = "cap";
    if (with_uri) m.artifact_uri = "artifact://sample-streams/" + id;
    m.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
    if (finalized) m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
    m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{1};
    return m;
}

// The defaults describe a first generation; a replacement passes the supersede role and the ids it
// takes over from.
RuntimeStreamCaptureTrackGeneration generation(
    std::string id, std::string artifact,
    RuntimeStreamCaptureTrackGenerationRole role = RuntimeStreamCaptureTrackGenerationRole::initial,
    std::vector<Identifier> supersedes = {}) {
    RuntimeStreamCaptureTrackGeneration g;
    g.generation_id = id;
    g.role = role;
    g.artifact_id = artifact;
    g.supersedes_generation_ids = std::move(supersedes);
    return g;
}

TEST(ReplayTracks, GenerationStatusesAndTheCurrentArtifact) {
    struct Case {
        std::string name;
        std::vector<RuntimeStreamArtifactManifest> manifests;
        std::vector<RuntimeStreamCaptureTrackGeneration> generations;
        std::vector<Status> statuses;
        // Empty when no generation of the track has a readable artifact.
        std::optional<std::string> artifact;
    };
    using Role = RuntimeStreamCaptureTrackGenerationRole;
    // A replacement takes over only once it is readable itself. While "b" is temporary, g1 stays
    // healthy and "a" remains current; when "b" is finalized, g1 turns superseded and "b" is
    // chosen. A finalized artifact without a URI is failed, while one absent from the catalog is
    // unavailable.
    const Case cases[] = {
        {"finalized and verified", {manifest("a", true, true)}, {generation("g1", "a")}, {Status::healthy}, "a"},
        {"finalized without uri",
         {manifest("a", true, false)},
         {generation("g1", "a")},
         {Status::failed},
         std::nullopt},
        {"not in the catalog", {}, {generation("g1", "a")}, {Status::unavailable}, std::nullopt},
        {"superseding artifact still temporary",
         {manifest("a", true, true), manifest("b", false, true)},
         {generation("g1", "a"), generation("g2", "b", Role::supersede, {"g1"})},
         {Status::healthy, Status::unavailable},
         "a"},
        {"superseding artifact readable",
         {manifest("a", true, true), manifest("b", true, true)},
         {generation("g1", "a"), generation("g2", "b", Role::supersede, {"g1"})},
         {Status::superseded, Status::healthy},
         "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stream_artifact::RuntimeStreamArtifactCatalog catalog;
        // Only the artifact map is filled; artifact_order stays empty, so the expected results
        // cannot depend on it.
        for (const auto& m : c.manifests) catalog.artifacts.emplace(m.artifact_id, m);
        RuntimeStreamCaptureLogicalTrack track;
        track.track_id = "t";
        track.stream_kind = RuntimeStreamArtifactKind::SampleStream;
        track.generations = c.generations;
        auto built = build_replay_track(catalog, track);
        ASSERT_TRUE(built);
        std::vector<Status> statuses;
        // Statuses are gathered in the order of the built generations, so the comparison also
        // fixes that order to the one in the track.
        for (const auto& g : built->backing_generations) statuses.push_back(g.status);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(built->artifact ? std::optional<std::string>(built->artifact->artifact_id.text()) : std::nullopt,
                  c.artifact);
    }
}

// The repeated id yields two equal diagnostics, one per request entry, and the known id yields
// none.
TEST(ReplayTracks, UnknownRequestedTrackIdsAreReportedEachTime) {
    ProtocolObservationReplayTrack known;
    known.track_id = "t1";
    std::vector<ProtocolDiagnostic> out;
    diagnose_unknown_track_ids({known}, {"t1", "nope", "nope"}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], out[1]);
    EXPECT_EQ(out[0].message, "observation replay source track 'nope' is not present");
}

// Duration is frames * 1000000 * den / num. 500 frames at 1000/1 last 500000 us, and one frame at
// 3/1 lasts 333333.3 us, which becomes 333334. Zero frames give 0, but a zero rate or a result too
// large for 64 bits gives no value.
TEST(ReplayClock, DurationOfAStoppedRollingWindow) {
    struct Case {
        std::uint64_t frames, num, den;
        std::optional<std::uint64_t> duration;
    };
    const Case cases[] = {
        {500, 1000, 1, 500000}, {1, 3, 1, 333334},  // rounded up
        {0, 1000, 1, 0},        {10, 0, 1, std::nullopt}, {UINT64_MAX, 1, UINT64_MAX, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.num) + "/" + std::to_string(c.den));
        EXPECT_EQ(sample_clock_duration_us(c.frames, c.num, c.den), c.duration);
    }
}

// The section holds two entries. Replacing a value does not renew its age, so "a" leaves before
// "b" although it was written later.
TEST(ReplayCache, SectionsEvictInOrderOfFirstInsertion) {
    rc::CacheSection<int> section(2, 7);
    section.insert("a", 1);
    section.insert("b", 2);
    section.insert("a", 3);  // replaced, keeps its age
    section.insert("c", 4);  // evicts "a", the oldest by first insertion
    EXPECT_EQ(section.find("a"), nullptr);
    ASSERT_NE(section.find("b"), nullptr);
    EXPECT_EQ(*section.find("c"), 4);
    EXPECT_EQ(section.size(), 2u);

    // Kept if present (value and age), else admitted as the newest.
    const auto [held, fresh] = section.insert_if_absent("b", 5);
    // The second member tells whether the value was stored. Here it was not, and the first member
    // points at the value already held, 2 instead of 5.
    EXPECT_FALSE(fresh);
    EXPECT_EQ(*held, 2);
    // The section holds "b" and "c" at this point. The refused insert did not renew "b", so it is
    // still the oldest.
    EXPECT_TRUE(section.insert_if_absent("d", 6).second);  // evicts "b"
    EXPECT_EQ(section.find("b"), nullptr);
    // Erasing has to remove the key's place in the age order too; a stale place for "c" could
    // upset the evictions that follow.
    section.erase_if([](int v) { return v == 4; });
    EXPECT_EQ(section.find("c"), nullptr);
    section.insert("e", 7);  // room left by the erase: nothing else leaves
    EXPECT_EQ(*section.find("d"), 6);
    EXPECT_EQ(*section.find("e"), 7);
    section.insert("f", 8);  // "d" is now the oldest
    EXPECT_EQ(section.find("d"), nullptr);
    EXPECT_EQ(section.size(), 2u);
}

// Calls the loader three times with one key: a failure, a success, and a loader that would fail if
// it ran.
TEST(ReplayCache, AFailedLoadStoresAndCountsNothing) {
    auto cache = rc::new_observation_replay_cache();
    const rc::ReplayCacheKey key{"r", "a", "u", "f"};
    auto failed = rc::get_or_load_replay_sample_data(
        *cache, key, [] { return std::expected<sample_stream::SampleStreamRecording, int>(std::unexpected(1)); });
    EXPECT_FALSE(failed);
    EXPECT_EQ(cache->sample_data.size(), 0u);
    // Both counters are unsigned, so a sum of zero means that each is zero, barring wraparound.
    EXPECT_EQ(cache->sample_data.counters.hits + cache->sample_data.counters.misses, 0u);
    auto loaded = rc::get_or_load_replay_sample_data(*cache, key, [] {
        return std::expected<sample_stream::SampleStreamRecording, int>(sample_stream::SampleStreamRecording{});
    });
    // This loader can only return an error, so success shows that the stored data was used.
    auto again = rc::get_or_load_replay_sample_data(
        *cache, key, [] { return std::expected<sample_stream::SampleStreamRecording, int>(std::unexpected(2)); });
    ASSERT_TRUE(loaded && again);
    EXPECT_EQ(*loaded, *again);
    // The failed first call is not counted as a miss, so only the successful load appears.
    EXPECT_EQ(cache->sample_data.counters.misses, 1u);
    EXPECT_EQ(cache->sample_data.counters.hits, 1u);
}

// Body file names come from the index as text. Accepted names are joined to the folder, and the
// others give no path: parent or current-directory parts, rooted or drive paths, empty parts, an
// empty name and an embedded NUL. The NUL case passes its length explicitly, since the plain
// literal would end after "a".
TEST(SampleArtifactReader, BodyPathsStayInsideTheArtifactFolder) {
    const std::filesystem::path folder = "/data/artifact";
    struct Case {
        std::string body_file;
        bool accepted;
    };
    const Case cases[] = {
        {"frames/body-0.bin", true},
        {"frames\\body-0.bin", true},
        {"../x.bin", false},
        {"frames/../../x", false},
        {"/etc/passwd", false},
        {"\\share\\x", false},
        {"C:/x.bin", false},
        {"frames//x", false},
        {"./x", false},
        {"", false},
        {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body_file);
        auto path = stream_artifact::confined_body_path(folder, c.body_file);
        EXPECT_EQ(path.has_value(), c.accepted);
        if (path) {
            // Both accepted spellings must give this same path, so a backslash counts as a
            // separator whatever the platform.
            EXPECT_EQ(*path, folder / "frames" / "body-0.bin");
        }
    }
}

}  // namespace
