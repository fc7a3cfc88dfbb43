/*
 * Gives tests a recording storage on disk and a catalog they fill in memory. SetUp opens the
 * storage under a temporary root and allocates a capture; add registers manifests and creates
 * folders, but the catalog itself reaches the disk only through persist or write_catalog_text. A
 * test that reads the catalog back from disk therefore calls one of those first, after its add
 * calls.
 */
#pragma once
// A recording storage in a fresh temporary folder with a catalog of stream
// artifacts written in code, each artifact with its folder unless told not to.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"
#include "tests/support/files.h"

namespace handler_fixture {

namespace fs = std::filesystem;

inline RuntimeStreamArtifactManifest artifact(std::string id, RuntimeStreamArtifactKind kind) {
    RuntimeStreamArtifactManifest m;
    // Built before id is moved into artifact_id below, since the moved-from string could no longer
    // be relied on.
    m.artifact_uri = std::string(kind == RuntimeStreamArtifactKind::EventStream ? "artifact://event-streams/"
                                                                                : "artifact://sample-streams/") +
                     id;
    m.artifact_id = std::move(id);
    m.capture_id = "capture-000000000001";
    m.artifact_kind = kind;
    m.format_id = kind == RuntimeStreamArtifactKind::EventStream ? "event-stream" : "sample-stream";
    m.format_version = 1;
    m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
    return m;
}

class StorageFixture : public ::testing::Test {
protected:
    void SetUp() override {
        storage_ = recording_storage::open_recording_storage_from_path(root_);
        catalog_ = stream_artifact::new_stream_artifact_catalog();
        stream_artifact::allocate_capture_record(catalog_, std::nullopt, std::nullopt);
    }

    // Adds the artifact to the catalog and, when asked, creates its folder.
    fs::path add(RuntimeStreamArtifactManifest manifest, bool with_folder = true) {
        // Stays empty, and is returned so, when no folder can be derived from the manifest.
        fs::path folder;
        if (auto f = stream_artifact::stream_artifact_folder(root_, manifest)) {
            folder = *f;
            if (with_folder) fs::create_directories(folder);
        }
        catalog_.artifact_order.push_back(manifest.artifact_id);
        catalog_.next_artifact_sequence += 1;
        // Moved in last, because the lines above still read artifact_id.
        catalog_.artifacts.emplace(manifest.artifact_id, std::move(manifest));
        return folder;
    }
    void persist() {
        auto written = stream_artifact::persist_stream_artifact_catalog(storage_, catalog_);
        ASSERT_TRUE(written) << written.error().to_string();
    }
    // Writes any text in place of a catalog, so a test can store what persist would not produce.
    // The parent folders may not exist yet.
    void write_catalog_text(const std::string& text) {
        const auto path = stream_artifact::stream_artifact_catalog_path(root_);
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }

    test_support::TempFolder folder_{"replay-handlers"};
    // Must follow folder_: members are initialized in declaration order, and root_ takes its path.
    fs::path root_ = folder_.path;
    recording_storage::RecordingStorage storage_ = recording_storage::open_recording_storage("");
    stream_artifact::RuntimeStreamArtifactCatalog catalog_;
};

}  // namespace handler_fixture
