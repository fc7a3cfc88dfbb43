/*
 * Checks which catalog entries open_stream_artifact accepts, and the exact error text for each
 * refusal. Every case starts from an emptied catalog and replay folder, adds one sample artifact,
 * changes its manifest or its folder, then opens it by id. A final lookup asks for an id that the
 * catalog does not hold.
 */
#include "observation-core/stream_artifact/opened_artifact.h"

#include <functional>

#include "tests/observation-core/support/artifact_fixture.h"

namespace {

using namespace artifact_fixtures;
using Kind = RuntimeStreamArtifactKind;

class OpenedArtifactTest : public TempStorage {};

TEST_F(OpenedArtifactTest, OpensOnlyFinalizedHealthyArtifactsWithTheirFolder) {
    const std::string id = "sample-000000000002";
    struct Case {
        const char* name;
        std::function<void(RuntimeStreamArtifactManifest&, const fs::path&)> change;
        std::string message;  // empty: opens
    };
    const fs::path folder_path = root_ / "replays" / "sample-streams" / id;
    // An artifact uri must match the artifact's own uri in full: another id and a mere trailing
    // slash are refused with the same text, while an absent uri has a text of its own.
    const Case cases[] = {
        {"own uri", [](auto&, auto&) {}, ""},
        {"other id", [](auto& m, auto&) { m.artifact_uri = "artifact://sample-streams/sample-000000000003"; },
         "stream artifact " + id + " has non-runtime-owned artifact uri artifact://sample-streams/sample-000000000003"},
        {"trailing slash", [&](auto& m, auto&) { m.artifact_uri = "artifact://sample-streams/" + id + "/"; },
         "stream artifact " + id + " has non-runtime-owned artifact uri artifact://sample-streams/" + id + "/"},
        {"no uri", [](auto& m, auto&) { m.artifact_uri.reset(); },
         "stream artifact " + id + " has no runtime-owned artifact uri"},
        {"derived json", [](auto& m, auto&) { m.artifact_kind = Kind::DerivedJson; },
         "stream artifact " + id + " has unsupported kind derived_json"},
        {"folder deleted", [](auto&, const fs::path& f) { fs::remove_all(f); },
         "stream artifact " + id + " descriptor file is missing at " + folder_path.string()},
        {"folder is a file",
         [](auto&, const fs::path& f) {
             // The folder has to go first, because a regular file cannot be created where a
             // directory stands.
             fs::remove_all(f);
             write_file(f, "x");
         },
         "stream artifact " + id + " descriptor file is unreadable at " + folder_path.string() +
             ": stream artifact storage path is not a directory"},
        {"checksum mismatch",
         [](auto& m, auto&) { m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumMismatch{}; },
         "stream artifact " + id + " is not healthy: checksum_mismatch"},
        {"pending cleanup",
         [](auto& m, auto&) { m.publication_state.value = RuntimeStreamArtifactPublicationStatePendingCleanup{"x"}; },
         "stream artifact " + id + " is not finalized: pending_cleanup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the catalog and the files are reset, since an earlier case may have deleted the
        // folder or put a file in its place.
        catalog_ = {};
        fs::remove_all(root_ / "replays");
        // The reference points at the entry inside catalog_, so whatever the case changes through
        // it is what the open call sees.
        auto& m = add_artifact(id, Kind::SampleStream);
        c.change(m, folder_path);
        auto opened = open_stream_artifact(storage_, catalog_, id);
        if (c.message.empty()) {
            ASSERT_TRUE(opened.has_value()) << opened.error().to_string();
            EXPECT_EQ(opened->folder, folder_path);
            EXPECT_EQ(opened->artifact_id, id);
            EXPECT_EQ(opened->read_cache, storage_.read_cache());
            EXPECT_EQ(opened->holds.locks.size(), 1u);
        } else {
            ASSERT_FALSE(opened.has_value());
            EXPECT_EQ(opened.error().to_string(), c.message);
        }
    }
    // The catalog still holds the last case's entry under another id, so this failure comes from
    // the lookup and not from an empty catalog.
    auto unknown = open_stream_artifact(storage_, catalog_, "sample-000000000009");
    ASSERT_FALSE(unknown.has_value());
    EXPECT_EQ(unknown.error().to_string(), "catalog error: unknown artifact id sample-000000000009");
}

}  // namespace
