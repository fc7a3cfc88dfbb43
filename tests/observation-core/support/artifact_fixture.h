/*
 * Lets a test build a recording storage on disk and open artifacts from it. The fixture class owns
 * the temporary folder, the storage opened on it and an in-memory catalog; the artifact struct
 * collects an event stream's descriptor, index and body in memory and writes them out as files. A
 * test adds a catalog entry, fills an artifact, writes it into that entry's folder and then opens
 * it by id. Nothing reaches the disk before the write, so the parts can be altered freely until
 * then.
 */
#pragma once
// A recording storage in a temporary folder with artifacts built in code:
// catalog entries, descriptor documents, gzip indexes and packed bodies.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "observation-core/recording_storage/recording_workers.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/stream_artifact/opened_artifact.h"
#include "protocol/codec/codec.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/stored/behavior_state_index.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/stored/packed_chunk_index.h"
#include "tests/observation-core/event_stream/event_stream_fixtures.h"
#include "tests/support/files.h"

namespace artifact_fixtures {

namespace fs = std::filesystem;
using namespace stream_artifact;
using Bytes = std::vector<std::uint8_t>;

using test_support::gzip;
using test_support::write_file;

inline std::string text_of(const RuntimeStreamArtifactError& e) { return e.to_string(); }

// Tests derive from this class and reach its members directly, so a catalog entry can be altered
// between adding and opening it.
class TempStorage : public ::testing::Test {
protected:
    void SetUp() override { storage_ = recording_storage::open_recording_storage_from_path(root_); }
    // The folder goes with the fixture, once the cleanup worker is done with it.
    void TearDown() override {
        recording_storage::wait_for_recording_worker(recording_storage::RecordingWorker::cleanup);
    }

    // A finalized, unchecked artifact with its own URI; its folder is created.
    RuntimeStreamArtifactManifest& add_artifact(const std::string& id, RuntimeStreamArtifactKind kind,
                                                bool make_folder = true) {
        // Use a new id for each call: a repeated one replaces the manifest but is appended to
        // artifact_order a second time.
        RuntimeStreamArtifactManifest m;
        m.artifact_id = id;
        m.capture_id = "capture-000000000001";
        m.artifact_kind = kind;
        m.format_id = kind == RuntimeStreamArtifactKind::EventStream ? "event-stream" : "sample-stream";
        m.format_version = 1;
        m.artifact_uri = std::string(kind == RuntimeStreamArtifactKind::EventStream ? "artifact://event-streams/"
                                                                                    : "artifact://sample-streams/") +
                         id;
        m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
        catalog_.artifact_order.push_back(id);
        // The returned reference is to the entry inside the catalog, not to the local m, so later
        // edits by the test are what open passes on.
        auto& stored = catalog_.artifacts[id] = m;
        // With make_folder false the catalog lists an artifact that has no folder on disk.
        if (make_folder) fs::create_directories(folder(stored));
        return stored;
    }
    fs::path folder(const RuntimeStreamArtifactManifest& m) const {
        return root_ / "replays" /
               (m.artifact_kind == RuntimeStreamArtifactKind::EventStream ? "event-streams" : "sample-streams") /
               m.artifact_id;
    }
    RuntimeOpenedStreamArtifact open(const std::string& id) {
        auto opened = open_stream_artifact(storage_, catalog_, id);
        // The error text is recorded before value() is called, so a failed open still shows its
        // reason. Use this only for artifacts expected to open.
        EXPECT_TRUE(opened.has_value()) << (opened ? "" : opened.error().to_string());
        return std::move(opened.value());
    }

    // Must be declared before root_, whose initializer reads its path. Members are destroyed in
    // reverse order, so the storage is also gone before the folder object is.
    test_support::TempFolder folder_{"stream-artifact"};
    fs::path root_ = folder_.path;
    recording_storage::RecordingStorage storage_;
    RuntimeStreamArtifactCatalog catalog_;
};

// The files of one event-stream artifact, written by `write`.
struct EventArtifact {
    ProtocolEventStreamDescriptor descriptor;
    // Left unset, no behavior-timeline.json is written; states works the same way for its own
    // file.
    std::optional<std::vector<ProtocolBehaviorTimelineEventMapping>> mappings;
    RuntimeEventStreamPackedChunkIndex index;
    std::string body;  // "chunks/body.bin"
    std::optional<RuntimeEventStreamBehaviorStateIndex> states;

    explicit EventArtifact(EventStreamDescriptor d) {
        descriptor = convert_validated_event_stream_descriptor_to_protocol(fixtures::validated(std::move(d)));
        index.format_id = "runtime.event_stream_packed_chunks";
        index.format_version = 2;
        index.chunk_max_bytes = 65536;
    }

    // Appends the bytes to the shared body and records where they lie. first and last go into
    // delta fields, so give them relative to base. Use the returned reference before adding
    // another chunk, as growing the list may move its elements.
    RuntimeEventStreamPackedChunkRef& add_chunk(const Bytes& bytes, std::uint64_t base, std::uint64_t count,
                                                std::uint64_t first, std::uint64_t last, std::uint64_t sequence) {
        RuntimeEventStreamPackedChunkRef ref;
        ref.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
        ref.metadata.chunk_kind_code = 16;
        ref.metadata.sequence = sequence;
        ref.metadata.record_count = count;
        ref.metadata.body_len = bytes.size();
        ref.metadata.base_timestamp = base;
        ref.metadata.first_timestamp_delta = first;
        ref.metadata.last_timestamp_delta = last;
        ref.body_file = "chunks/body.bin";
        // Has to be read before the append below, while the size is still the start of this chunk.
        // Chunks of 10 and 5 bytes get offsets 0 and 10.
        ref.body_offset = body.size();
        ref.body_len = bytes.size();
        ref.codec = "none";
        body.append(bytes.begin(), bytes.end());
        index.chunks.push_back(ref);
        return index.chunks.back();
    }

    // Snapshots with empty states at every boundary, as a stream with no
    // state open anywhere stores them.
    void add_empty_states() {
        RuntimeEventStreamBehaviorStateIndex s;
        s.format_id = "runtime.event_stream_behavior_state_snapshots";
        s.format_version = 2;
        // n chunks have n + 1 boundaries, counting the one after the last chunk. With sequences 7
        // and 8 the snapshots are 0 with 7, 1 with 8, and 2 with no next sequence. Call this after
        // the last add_chunk, because later chunks are not picked up.
        for (std::size_t j = 0; j <= index.chunks.size(); ++j) {
            RuntimeEventStreamBehaviorStateBoundarySnapshot b;
            b.boundary_chunk_index = j;
            if (j < index.chunks.size()) b.next_chunk_sequence = index.chunks[j].metadata.sequence;
            s.boundary_snapshots.push_back(b);
        }
        states = s;
    }

    void write(const fs::path& folder) const {
        write_file(folder / "descriptor.json", codec::write_json_text(descriptor));
        if (mappings) write_file(folder / "behavior-timeline.json", codec::write_json_text(*mappings));
        write_file(folder / "chunks" / "packed-index.json.gz", gzip(codec::write_json_text(index)));
        // This path must match the body_file that add_chunk stores in each reference.
        write_file(folder / "chunks" / "body.bin", body);
        if (states)
            write_file(folder / "chunks" / "behavior-state-index.json.gz", gzip(codec::write_json_text(*states)));
    }
};

}  // namespace artifact_fixtures
