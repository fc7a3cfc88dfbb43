/*
 * Builds a small recording library and package archives for tests, and reads them back for
 * comparison. build_library writes a catalog with one capture, a sample artifact, an event
 * artifact and an observation store, and returns the same state in memory; Library::reload
 * refreshes that state from disk. read_package splits an archive into metadata and entries, which
 * a test can change or trim with keep_only_artifact and write again with write_package. That goes
 * through write_raw_package, which also takes hand-made entries and metadata text. The helpers
 * report trouble through gtest macros, so they belong inside a running test.
 */
#include "exchange_fixture.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <fstream>
#include <sstream>

#include "observation-core/recording_exchange/package_format.h"
#include "protocol/codec/codec.h"
#include "protocol/stored/packed_chunk_index.h"
#include "protocol/stored/packed_frame_index.h"
#include "protocol/stored/stored_document.h"

namespace exchange_test {

// Gathers file contents under their paths so that two states of a folder can be compared. A
// missing root gives the same empty result as an empty folder, and empty subfolders leave no
// trace.
Snapshot snapshot(const fs::path& root) {
    Snapshot out;
    if (!fs::exists(root)) return out;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        // Has to come before the test for regular files, which follows links and would read the
        // target's bytes as if they were the link's own.
        if (it->is_symlink()) {
            out[fs::relative(it->path(), root).generic_string()] = "<link>";
        } else if (it->is_regular_file()) {
            out[fs::relative(it->path(), root).generic_string()] = read_file(it->path());
        }
    }
    return out;
}

namespace {

// The descriptor length and the payload counts are fixed figures shared by both kinds and are not
// measured from the artifact's files. The URI root must end in a slash, as the id is appended
// directly.
RuntimeStreamArtifactManifest base_manifest(std::string id, std::string capture_id, RuntimeStreamArtifactKind kind,
                                            std::string format_id, std::uint16_t version, std::string uri_root) {
    RuntimeStreamArtifactManifest m;
    m.artifact_id = std::move(id);
    m.capture_id = std::move(capture_id);
    m.artifact_kind = kind;
    m.format_id = std::move(format_id);
    m.format_version = version;
    // Uses the member because the id parameter has already been moved from. It must be set before
    // the descriptor URI below, which dereferences it.
    m.artifact_uri = uri_root + m.artifact_id;
    m.descriptor_ref.descriptor_summary = "summary";
    m.descriptor_ref.descriptor_byte_len = 10;
    m.descriptor_ref.descriptor_uri = *m.artifact_uri + "/descriptor.json";
    m.payload_summary.unit_vocabulary = "frames";
    m.payload_summary.unit_count = 3;
    m.payload_summary.byte_count = 12;
    m.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
    m.retention_class = RuntimeStreamArtifactRetentionClass::RawRetained;
    m.integrity_status.value = RuntimeStreamArtifactIntegrityStatusNotChecked{};
    return m;
}

// Both revisions get a text unlike the form that format_artifact_revision_text gives, so a
// recomputed revision can be told from one that was carried over.
RuntimeStreamCaptureLogicalTrack track(std::string id, RuntimeStreamArtifactKind kind, std::string artifact_id) {
    RuntimeStreamCaptureLogicalTrack t;
    t.track_id = std::move(id);
    t.stream_kind = kind;
    t.content_revision = "old-revision";
    RuntimeStreamCaptureTrackGeneration g;
    g.generation_id = "generation-0";
    g.artifact_id = std::move(artifact_id);
    g.content_revision = "old-revision";
    t.generations.push_back(std::move(g));
    return t;
}

}  // namespace

RuntimeStreamArtifactManifest sample_manifest(std::string id, std::string capture_id) {
    return base_manifest(std::move(id), std::move(capture_id), RuntimeStreamArtifactKind::SampleStream, "sample-stream",
                         2, "artifact://sample-streams/");
}

RuntimeStreamArtifactManifest event_manifest(std::string id, std::string capture_id) {
    return base_manifest(std::move(id), std::move(capture_id), RuntimeStreamArtifactKind::EventStream, "event-stream",
                         1, "artifact://event-streams/");
}

ProtocolObservationRecord artifact_reference_record(std::string record_id, std::string session_id, std::string token,
                                                    std::string artifact_id, std::string uri) {
    ProtocolObservationRecord r;
    r.record_id = std::move(record_id);
    r.session_id = std::move(session_id);
    r.ordering_token = std::move(token);
    r.record_kind = ProtocolObservationRecordKind::artifact_reference;
    ProtocolObservationArtifactReference ref;
    ref.artifact_id = std::move(artifact_id);
    ref.uri = std::move(uri);
    r.payload.value = ref;
    return r;
}

// Replaces the lane id, the events and the segments, so whatever a caller added to those lists
// before is lost. Set frame_count first: the segment covers frames 0 up to that count, and the
// index check refuses a range over part of the lane.
void set_continuous_model(RuntimeSampleStreamPackedFrameIndex& index) {
    index.sample_lane_id = "sample-lane-000000000000";
    index.recording_events = {
        {"recording-local-event-000000000000", 1000, "recording.start", "runtime.continuous_recording", std::nullopt},
        {"recording-local-event-000000000001", 2000, "recording.stop", "runtime.continuous_recording", std::nullopt}};
    RuntimeSampleStreamRecordingSegmentIndexEntry segment;
    segment.segment_id = "segment-000000000000";
    segment.lane_range_refs.push_back({"sample-lane-000000000000", 0, index.frame_count});
    // The segment's times and event ids repeat those of the start and stop events above. They must
    // be changed together; an end of 1999 against a stop at 2000 is refused.
    segment.absolute_start_time_us = 1000;
    segment.absolute_end_time_us = 2000;
    segment.start_event_id = "recording-local-event-000000000000";
    segment.end_event_id = "recording-local-event-000000000001";
    segment.capture_policy_id = "continuous";
    segment.close_reason_id = "stop";
    index.segments = {segment};
}

// Maps paths relative to the artifact folder to file contents, ready to be written. The numbers
// agree across the files: 3 frames of 4 bytes make the chunk length of 12 and the 12 byte body,
// and the descriptor gives the same frame size.
std::map<std::string, std::string> sample_artifact_files() {
    RuntimeSampleStreamPackedFrameIndex index;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.sample_lane_id = "sample-lane-000000000000";
    index.frame_size_bytes = 4;
    index.frame_count = 3;
    index.chunk_max_bytes = 64;
    index.chunks.push_back({"frames/chunk-0.bin", 0, 3, 12, "none"});
    set_continuous_model(index);
    // The body is built with an explicit length because it contains zero bytes; without it the
    // string would end at the first one.
    return {
        {"descriptor.json",
         R"({"format_id":"sample-stream","format_version":2,"series_start_time":"t0",)"
         R"("timebase":{"samples_per_second":{"numerator":100,"denominator":1}},"frame_size_bytes":4,)"
         R"("channels":[{"id":"a","name":"A","unit":"V","sample_type":"i16","scale":{"num":1,"den":1}}]})"},
        {"frames/packed-index.json", codec::write_json_text(index)},
        {"frames/chunk-0.bin", std::string("\x00\xff\x01\x00\x00\xff\x02\x00\x00\xff\x03\x00", 12)},
    };
}

std::map<std::string, std::string> event_artifact_files() {
    // The 4 in the metadata, body_len and the size of the body below must stay equal. The index is
    // compressed further down, as the artifact check refuses a plain one.
    const std::string index =
        R"({"format_id":"runtime.event_stream_packed_chunks","format_version":2,"chunk_max_bytes":64,"chunks":[)"
        R"({"metadata":["event_batch",16,0,1,4,0,0,0,0,["not_present",null]],"body_file":"chunks/body-0.bin",)"
        R"("body_offset":0,"body_len":4,"codec":"none"}]})";
    // One marker at time 0 that carries two bytes: a stream the replay's
    // reads take, as the import requires of a readable artifact.
    return {
        {"descriptor.json",
         R"({"format_id":"event-stream","format_version":1,"producer_id":"p",)"
         R"("timebase":{"timestamp_unit":"us","origin":"session_start"},)"
         R"("event_kinds":[{"index":0,"id":"marker","display_label":"Marker","source_policy":"none",)"
         R"("payload_layout":{"fixed_bytes":{"size":2}},"presence_bitset_bits":0}],)"
         R"("sources":[],"event_flags":[]})"},
        {"chunks/packed-index.json.gz", gzip(index)},
        {"chunks/body-0.bin", std::string("\0\0cd", 4)},
    };
}

// Loads the catalog first and then the store. A catalog that fails to load ends the function with
// both members unchanged; a store that fails to load leaves the new catalog beside the old store.
// A store file that does not exist counts as an empty store and not as a failure.
void Library::reload() {
    auto c = stream_artifact::load_stream_artifact_catalog(storage);
    ASSERT_TRUE(c) << c.error().to_string();
    catalog = std::move(*c);
    const auto path = recording_storage::observation_store_path(storage.root());
    if (fs::exists(path)) {
        auto s = recording_storage::load_observation_store(path);
        ASSERT_TRUE(s);
        store = std::move(*s);
    } else {
        store = recording_storage::new_empty_observation_store();
    }
}

// Uses EXPECT macros since gtest's ASSERT macros need a function returning void. Everything is
// written below the given root.
Library build_library(const fs::path& root) {
    Library lib{recording_storage::open_recording_storage_from_path(root), {}, {}};
    auto& catalog = lib.catalog;
    // These equal the highest numbers in use: the capture has sequence 1, and the artifact ids end
    // in 1 and 2.
    catalog.next_capture_sequence = 1;
    catalog.next_artifact_sequence = 2;
    RuntimeStreamCaptureRecord capture;
    capture.capture_id = kCaptureId;
    capture.sequence = 1;
    capture.workflow_run_id = "run-1";
    capture.name = "Bench run";
    capture.recorded_at = "2026-01-02T03:04:05Z";
    capture.folder_id = "folder-1";
    capture.prepared_artifact_count = 2;
    capture.finalized_artifact_count = 2;
    capture.logical_tracks.push_back(track("track-samples", RuntimeStreamArtifactKind::SampleStream, kSampleId));
    capture.logical_tracks.push_back(track("track-events", RuntimeStreamArtifactKind::EventStream, kEventId));
    catalog.captures.push_back(capture);
    // The list keeps the order of the artifacts, while the map finds them by id. Both need an
    // entry for an artifact.
    for (auto m : {sample_manifest(kSampleId, kCaptureId), event_manifest(kEventId, kCaptureId)}) {
        catalog.artifact_order.push_back(m.artifact_id);
        catalog.artifacts.emplace(m.artifact_id, m);
    }
    // The event artifact points at the sample artifact.
    RuntimeStreamArtifactCorrelationReference ref;
    ref.relation_kind = RuntimeStreamArtifactCorrelationRelationKind::CorrelatesWithByTimebase;
    ref.target_kind = RuntimeStreamArtifactCorrelationTargetKind::StreamArtifact;
    ref.target_id = kSampleId;
    ref.target_uri = std::string("artifact://sample-streams/") + kSampleId;
    // Added after the manifests are in the map, because at() throws for an unknown id, and before
    // the catalog is saved, so that the disk holds it too.
    catalog.artifacts.at(kEventId).correlation_refs.push_back(ref);

    EXPECT_TRUE(stream_artifact::persist_stream_artifact_catalog(lib.storage, catalog));
    for (const auto& [rel, bytes] : sample_artifact_files())
        write_file(stream_artifact::sample_stream_artifact_folder(root, kSampleId) / rel, bytes);
    for (const auto& [rel, bytes] : event_artifact_files())
        write_file(stream_artifact::event_stream_artifact_folder(root, kEventId) / rel, bytes);

    std::vector<ProtocolObservationRecord> records;
    // The one record here that names no artifact, beside two that do. It lets a test see how
    // records without an artifact reference are treated.
    ProtocolObservationRecord lifecycle;
    lifecycle.record_id = "life-1";
    lifecycle.session_id = "session-a";
    lifecycle.ordering_token = "001";
    lifecycle.record_kind = ProtocolObservationRecordKind::lifecycle;
    lifecycle.payload.value =
        ProtocolObservationLifecycleRecord{"session-a", ProtocolObservationLifecycleState::running, {}};
    records.push_back(lifecycle);
    records.push_back(artifact_reference_record("ref-1", "session-a", "002", kSampleId,
                                                std::string("artifact://sample-streams/") + kSampleId));
    // Uses token 001 again, which session-a has already used, so tokens here repeat between
    // sessions.
    records.push_back(artifact_reference_record("ref-2", "session-b", "001", kEventId,
                                                std::string("artifact://event-streams/") + kEventId));
    auto store = recording_storage::rebuild_observation_store(records);
    EXPECT_TRUE(store);
    lib.store = std::move(*store);
    // The store file's folder has to exist before the file can be saved in it.
    fs::create_directories(recording_storage::observation_store_path(root).parent_path());
    EXPECT_TRUE(recording_storage::save_observation_store(lib.store, recording_storage::observation_store_path(root)));
    return lib;
}

// Keeps the entries in archive order. recording.json is decoded into the metadata and is not
// listed among them; if it is absent or does not decode, the metadata keeps its default value.
PackageParts read_package(const fs::path& path) {
    PackageParts parts;
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &err);
    EXPECT_NE(za, nullptr);
    if (!za) return parts;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        const std::string name = zip_get_name(za, static_cast<zip_uint64_t>(i), 0);
        zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
        std::string bytes;
        char buf[65536];
        // zip_fread gives the number of bytes read and 0 at the end of the entry, so larger
        // entries are gathered in pieces of up to 64 KiB.
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<std::size_t>(n));
        zip_fclose(f);
        if (name == "recording.json") {
            auto package = stored::read_recording_package_document(bytes);
            EXPECT_TRUE(package) << package.error().to_string();
            if (package) parts.metadata = std::move(*package);
        } else {
            parts.entries.emplace_back(name, std::move(bytes));
        }
    }
    // Closes the archive without writing anything back.
    zip_discard(za);
    return parts;
}

// Writes the entries in the given order and the metadata last. Empty metadata leaves
// recording.json out, which gives a package without one. Names must differ, because zip_file_add
// refuses a name already in the archive.
void write_raw_package(const fs::path& path, const std::vector<RawEntry>& entries, const std::string& metadata) {
    int err = 0;
    // Truncation discards the contents of an archive already at this path.
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    auto add = [&](const std::string& name, const std::string& bytes, std::optional<unsigned> mode, bool bzip2) {
        // With the last argument 0, libzip neither copies nor frees the bytes. They are read at
        // zip_close, so they must outlive this lambda; it takes them by reference from the
        // caller's entries and metadata.
        zip_source_t* src = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
        const zip_int64_t i = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0) << name;
        // Unix attributes hold the file mode in the upper 16 bits. A symbolic link's mode 0120777,
        // which is 0xA1FF, becomes 0xA1FF0000.
        if (mode) zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(i), 0, ZIP_OPSYS_UNIX, *mode << 16);
        // Gives an entry a compression method other than deflate, for tests that need one.
        if (bzip2) {
            ASSERT_EQ(zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_BZIP2, 9), 0) << name;
        }
    };
    for (const auto& e : entries) add(e.name, e.bytes, e.unix_mode, e.bzip2);
    if (!metadata.empty()) add("recording.json", metadata, std::nullopt, false);
    // The archive is written here, so write errors show up at this call. The handle stays valid
    // when closing fails, which is when the message is evaluated.
    ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

// Compares position by position, so order counts as well as content. It checks what the archive's
// directory says of an entry and then the bytes that come out of it.
void expect_deflated_entries(const fs::path& path, const std::vector<std::pair<std::string, std::string>>& entries) {
    int err = 0;
    // The extra flag makes libzip run stricter consistency checks while opening, so a damaged
    // structure fails at this point.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &err);
    ASSERT_NE(za, nullptr) << "not a readable archive, error " << err;
    EXPECT_EQ(zip_get_num_entries(za, 0), static_cast<zip_int64_t>(entries.size()));
    // Bounded by both counts, so a differing number of entries is reported above without reading
    // past the shorter side.
    for (std::size_t i = 0; i < entries.size() && i < static_cast<std::size_t>(zip_get_num_entries(za, 0)); ++i) {
        const auto& [name, bytes] = entries[i];
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, i, 0, &st), 0) << zip_strerror(za);
        EXPECT_EQ(st.name, name) << "entry " << i;
        EXPECT_EQ(st.comp_method, ZIP_CM_DEFLATE) << name;
        EXPECT_EQ(st.size, bytes.size()) << name;
        EXPECT_EQ(st.crc, crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size())) << name;
        // The reader inflates the stored stream and fails at its end when the
        // CRC-32 or the size differs.
        zip_file_t* f = zip_fopen_index(za, i, 0);
        ASSERT_NE(f, nullptr) << name << ": " << zip_strerror(za);
        std::string inflated;
        char buf[65536];
        // Declared outside the loop so that its last value can be checked: 0 means the end was
        // reached, while a negative value means that reading failed.
        zip_int64_t n = 0;
        while ((n = zip_fread(f, buf, sizeof buf)) > 0) inflated.append(buf, static_cast<std::size_t>(n));
        EXPECT_EQ(n, 0) << name << ": " << zip_file_strerror(f);
        zip_fclose(f);
        // Comparing inside EXPECT_TRUE keeps a failure message short, where EXPECT_EQ would print
        // both contents.
        EXPECT_TRUE(inflated == bytes) << name << " inflates to other bytes";
    }
    zip_discard(za);
}

// Replaces the text wherever it occurs, which covers an archive entry's name in both its local
// header and the central directory. Equal lengths keep the offsets stored in the archive valid.
// The searched text must not be empty, as the search would then stay in one place.
void patch_file(const fs::path& path, std::string_view from, std::string_view to) {
    ASSERT_EQ(from.size(), to.size());
    std::string bytes = read_file(path);
    // Continues after the replaced bytes, so a replacement that contains the searched text is not
    // matched again.
    for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
    write_file(path, bytes);
}

// Writes back what read_package returned. The metadata is taken as given: nothing here adjusts its
// file list to entries that a test has changed.
void write_package(const fs::path& path, const PackageParts& parts) {
    std::vector<RawEntry> entries;
    for (const auto& [name, bytes] : parts.entries) entries.push_back({name, bytes, std::nullopt});
    write_raw_package(path, entries, recording_exchange::write_recording_package_text(parts.metadata));
}

// Trims the entries and the matching lists in the metadata together, so the package still
// describes what it holds. Correlation references inside the kept manifest are left alone and may
// point at an artifact that was removed.
void keep_only_artifact(PackageParts& parts, const std::string& artifact_id) {
    // The closing slash stops an id from matching a longer one that starts the same way, such as
    // event-1 and event-10.
    const std::string folder = "artifacts/" + artifact_id + "/";
    std::erase_if(parts.entries, [&](const auto& e) { return !e.first.starts_with(folder); });
    Package& m = parts.metadata;
    std::erase_if(m.files, [&](const PackageFile& f) { return !f.path.starts_with(folder); });
    std::erase_if(m.artifacts, [&](const PackageArtifact& a) { return a.manifest.artifact_id != artifact_id; });
    // Generations go first, so that the next step can drop the tracks left with none.
    for (auto& track : m.capture.logical_tracks)
        std::erase_if(track.generations, [&](const auto& g) { return g.artifact_id != artifact_id; });
    std::erase_if(m.capture.logical_tracks, [](const auto& t) { return t.generations.empty(); });
    // Records with another kind of payload, such as lifecycle records, give a null pointer here
    // and are removed as well.
    std::erase_if(m.publications, [&](const ProtocolObservationRecord& r) {
        const auto* ref = std::get_if<ProtocolObservationArtifactReference>(&r.payload.value);
        return !ref || ref->artifact_id != artifact_id;
    });
}

}  // namespace exchange_test
