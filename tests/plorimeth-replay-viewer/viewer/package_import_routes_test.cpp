// Packages as the page posts them, to both routes that import one: opening
// a recording ("replay/open") and saving it to the library ("library").
// What each answers for a package with one damaged stream, and that a
// refused package is named the same way, by its own entries, on both.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "plorimeth-replay-viewer/viewer/worker.h"
#include "protocol/stored/stored_document.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tools/recording_fixture/recording_fixture.h"
#include "zip_builder.h"
#include "tests/support/sanitizer.h"

namespace {

namespace fs = std::filesystem;
using viewer::ViewerRequest;
using viewer::ViewerResponse;

// A package's entries in archive order, "recording.json" among them.
using Entries = std::vector<std::pair<std::string, std::string>>;

Entries read_entries(const std::string& package) {
    Entries entries;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
    zip_t* archive = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
    EXPECT_NE(archive, nullptr);
    if (!archive) return entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        std::string bytes;
        char buffer[65536];
        for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(file);
        entries.emplace_back(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0), std::move(bytes));
    }
    zip_discard(archive);
    return entries;
}

// The entries as a package again, with every files element made truthful
// for the entry of its path.
std::string write_entries(const Entries& entries) {
    std::vector<viewer_test::ZipEntry> zipped;
    for (const auto& [name, bytes] : entries) {
        std::string content = bytes;
        if (name == "recording.json") {
            auto package = stored::read_recording_package_document(bytes);
            EXPECT_TRUE(package) << package.error().to_string();
            for (auto& file : package->files)
                for (const auto& [other, other_bytes] : entries)
                    if (other == file.path) {
                        file.size = other_bytes.size();
                        file.sha256 = recording_fixture::sha256_hex(other_bytes);
                    }
            content = recording_exchange::write_recording_package_text(*package);
        }
        zipped.push_back({name, std::move(content), true});
    }
    return viewer_test::build_zip(zipped);
}

class PackageImportRoutes : public testing::Test {
protected:
    // A recording of a 5000-frame sample stream (two chunks of frames) and,
    // unless `samples_only`, a camera stream, exported as a package; `damage`
    // runs on its stored files first, so the package's digests are honest.
    std::string package(bool samples_only, const std::function<void(const fs::path& sample_folder)>& damage = {},
                        std::uint64_t frames_per_chunk = 4096) {
        const fs::path storage = root / ("storage-" + std::to_string(made_++));
        recording_fixture::RecordingFixtureSpec spec;
        recording_fixture::SampleStreamSpec samples;
        samples.frame_count = 5000;
        samples.frames_per_chunk = frames_per_chunk;
        spec.sample_streams.push_back(samples);
        if (!samples_only) spec.raster_streams.push_back({});
        auto built = recording_fixture::write_recording_fixture(storage, spec);
        EXPECT_TRUE(built) << built.error();
        if (damage) damage(stream_artifact::sample_stream_artifact_folder(storage, built->artifact_ids.front()));
        const fs::path file = storage / "recording.rcrd";
        auto exported = recording_fixture::export_recording_fixture(storage, built->capture_id, file);
        EXPECT_TRUE(exported) << exported.error();
        return test_support::read_file(file);
    }

    std::vector<ViewerResponse> serve(std::vector<ViewerRequest> requests) {
        return viewer::serve_request_sequence("", {}, library, false, std::move(requests));
    }

    viewer_test::TestFolder root;
    fs::path library = root / "Plorimeth Replay" / "Library";
    int made_ = 0;
};

// Flips the service complement of the first frame of the second chunk.
void flip_a_frame(const fs::path& sample_folder) {
    const fs::path chunk = sample_folder / "frames" / "chunk-000001.bin";
    std::string bytes = test_support::read_file(chunk);
    bytes[1] = static_cast<char>(bytes[1] ^ 0x01);
    viewer_test::write_file(chunk, bytes);
}

const std::string kFlippedFrame =
    "sample-stream artifact admission failed at artifacts/sample-000000000001/frames/chunk-000001.bin: "
    "InvalidServiceInverse { frame_index: 4096, service: 0, inverse: 254 }";

std::string read_request(std::string_view operation, std::string_view record) {
    return "{\"" + std::string(operation) + "\":" + std::string(record) + "}";
}

const std::string kCursorRead = read_request(
    "read_observation_replay_sample_frame_at_cursor",
    R"({"replay":{"replay_id":"capture-000000000001"},"sample_artifact_id":"sample-000000000001","cursor_us":1000,)"
    R"("channel_ids":["ch0"]})");
const std::string kEventWindowRead = read_request(
    "inspect_observation_replay_window",
    R"({"replay":{"replay_id":"capture-000000000001"},"sample_bounds":null,"event_bounds":{"record_count_limit":10,)"
    R"("start_timestamp":null,"end_timestamp":null,"start_chunk_sequence":null,"end_chunk_sequence":null,)"
    R"("event_kind_indexes":[],"source_indexes":[],"byte_limit":null}})");

std::string failure_code(const ViewerResponse& response) {
    static const std::regex code(R"re("failure":\{"code":"([a-z_]+)")re");
    std::smatch found;
    return std::regex_search(response.body, found, code) ? found[1].str() : "";
}

// One bad frame costs the recording only that stream: the camera is still
// viewed, and the sample stream's reads fail with their own code.  Only a
// recording with nothing left to view is refused, naming the frame's file.
TEST_F(PackageImportRoutes, OneStreamsBadFrameDoesNotRefuseTheRecording) {
    const std::string beside_camera = package(false, flip_a_frame);
    const auto answers = serve({{"POST", "/replay/open", {}, beside_camera},
                                {"POST", "/replay/read/1", {}, kCursorRead},
                                {"POST", "/replay/read/1", {}, kEventWindowRead},
                                {"POST", "/library", {}, beside_camera}});
    ASSERT_EQ(answers[0].status, 200) << answers[0].body;
    EXPECT_EQ(answers[1].status, 200) << answers[1].body;
    EXPECT_EQ(failure_code(answers[1]), "observation_replay_saved_data_corrupt") << answers[1].body;
    EXPECT_EQ(answers[2].status, 200) << answers[2].body;
    EXPECT_EQ(failure_code(answers[2]), "") << answers[2].body;
    EXPECT_NE(answers[2].body.find("\"event_dump\":{"), std::string::npos) << answers[2].body;
    EXPECT_EQ(answers[3].status, 200) << answers[3].body;
    EXPECT_EQ(answers[3].body, "{\"id\":\"capture-000000000001\"}");

    // The same recording intact reads the sample stream.
    const auto intact =
        serve({{"POST", "/replay/open", {}, package(false)}, {"POST", "/replay/read/1", {}, kCursorRead}});
    EXPECT_EQ(intact[1].status, 200);
    EXPECT_EQ(failure_code(intact[1]), "") << intact[1].body;

    const std::string alone = package(true, flip_a_frame);
    const auto refused = serve({{"POST", "/replay/open", {}, alone}, {"POST", "/library", {}, alone}});
    for (const ViewerResponse& answer : refused) {
        EXPECT_EQ(answer.status, 400);
        EXPECT_EQ(answer.body, kFlippedFrame);
    }
}

// Recordings opened one after another in one worker: each answers its own
// token while the folders of those before it are removed behind it, and the
// worker's end, as the viewer's closing, leaves no session folder.
TEST_F(PackageImportRoutes, OpensOneAfterAnotherLeaveNoSessionFolderOnceTheWorkerEnds) {
    const std::string posted = package(true, {}, 64);
    std::vector<ViewerRequest> requests;
    for (int token = 1; token <= 4; ++token) {
        requests.push_back({"POST", "/replay/open", {}, posted});
        requests.push_back({"POST", "/replay/read/" + std::to_string(token), {}, kCursorRead});
    }
    const auto answers = serve(std::move(requests));
    ASSERT_EQ(answers.size(), 8u);
    for (std::size_t i = 0; i < answers.size(); i += 2) {
        EXPECT_EQ(answers[i].status, 200) << answers[i].body;
        EXPECT_TRUE(answers[i].body.ends_with(",\"token\":" + std::to_string(i / 2 + 1) + "}")) << answers[i].body;
        EXPECT_EQ(answers[i + 1].status, 200) << answers[i + 1].body;
        EXPECT_EQ(failure_code(answers[i + 1]), "") << answers[i + 1].body;
    }
    EXPECT_EQ(viewer_test::folder_listing(root / "Plorimeth Replay" / "Sessions"), "");
}

// Each refused package is named by the entry at fault, inside the package,
// in one text on both routes: never by a folder of the library, of the
// import's staging or of a session, nor by an id the import gave it.
TEST_F(PackageImportRoutes, ARefusalNamesTheEntryInsideThePackageOnBothRoutes) {
    const std::string good = package(false);
    const std::string chunk = "artifacts/sample-000000000001/frames/chunk-000001.bin";
    const std::string index = "artifacts/sample-000000000001/frames/packed-index.json";
    using Edit = std::function<void(Entries&)>;
    const auto set = [](std::string name, std::string bytes) -> Edit {
        return [name, bytes](Entries& entries) {
            for (auto& [n, b] : entries)
                if (n == name) b = bytes;
        };
    };
    const auto drop = [](std::string name) -> Edit {
        return [name](Entries& entries) { std::erase_if(entries, [&](const auto& e) { return e.first == name; }); };
    };
    const auto rename = [](std::string from, std::string to) -> Edit {
        return [from, to](Entries& entries) {
            for (auto& [n, b] : entries)
                if (n == from) n = to;
        };
    };
    struct Case {
        const char* name;
        Edit edit;
        std::string refusal;
    };
    std::string shorter;
    for (const auto& [n, b] : read_entries(good))
        if (n == chunk) shorter = b.substr(0, b.size() - 1);
    const Case cases[] = {
        {"body shorter than its index", set(chunk, shorter),
         "sample-stream packed frame body is truncated at " + chunk},
        {"frame index that is no JSON", set(index, "{not json"),
         "sample-stream packed frame index is invalid at " + index + ": key must be a string at line 1 column 2"},
        {"line break in an entry name", rename(chunk, "artifacts/sample-000000000001/frames/chunk-\n.bin"),
         "unlisted package entry: artifacts/sample-000000000001/frames/chunk-\\u000a.bin"},
        {"no recording.json", drop("recording.json"), "no recording.json in the package"},
        {"an unlisted entry beside every listed one",
         [](Entries& entries) { entries.emplace_back("artifacts/sample-000000000001/extra.bin", "x"); },
         "package entry list does not match manifest: artifacts/sample-000000000001/extra.bin"},
        {"a listed entry missing", drop(chunk), "package entry list does not match manifest: " + chunk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entries entries = read_entries(good);
        c.edit(entries);
        const std::string posted = write_entries(entries);
        const auto answers = serve({{"POST", "/replay/open", {}, posted}, {"POST", "/library", {}, posted}});
        for (const ViewerResponse& answer : answers) {
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.body, c.refusal);
        }
    }
    // A zip that holds no recording at all is told apart from one that is no zip.
    const std::string readme = viewer_test::build_zip({{"readme.txt", "not a recording", true}});
    const auto answers = serve({{"POST", "/replay/open", {}, readme}, {"POST", "/library", {}, readme}});
    for (const ViewerResponse& answer : answers) EXPECT_EQ(answer.body, "no recording.json in the package");
}

// A file given on the command line that is no package says what it is: the
// input route reads it (or names why it cannot), and both importing routes
// refuse its bytes with the same text.  Only a file that starts as a ZIP
// archive but has no end is left to the ZIP reader's own words.
TEST_F(PackageImportRoutes, AFileThatIsNoPackageIsNamedForWhatItIs) {
    const std::string good = package(true);
    struct Case {
        const char* name;
        std::optional<std::string> bytes;  // none: the file does not exist
        std::string refusal;
    };
    const Case cases[] = {
        {"missing.rcrd", std::nullopt, "No such file or directory"},
        {"empty.rcrd", "", "the file is empty"},
        {"text.rcrd", "just text\n", "the file is not a recording package (not a ZIP archive)"},
        {"short.rcrd", "PK", "the file is not a recording package (not a ZIP archive)"},
        {"cut.rcrd", good.substr(0, good.size() / 2), "Not a zip archive"},
        {"no-end.rcrd", good.substr(0, good.size() - 1), "Not a zip archive"},
    };
    std::vector<fs::path> inputs;
    for (const Case& c : cases) {
        inputs.push_back(root / "inputs" / c.name);
        if (c.bytes) viewer_test::write_file(inputs.back(), *c.bytes);
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto read = viewer::serve_request_sequence("", inputs, library, false,
                                                         {{"GET", "/sample/" + std::to_string(i), {}, ""}});
        if (!c.bytes) {
            EXPECT_EQ(read.at(0).status, 400);
            EXPECT_EQ(read.at(0).body, c.refusal);
            continue;
        }
        EXPECT_EQ(read.at(0).status, 200);
        EXPECT_EQ(read.at(0).body, *c.bytes);
        const auto answers = serve({{"POST", "/replay/open", {}, *c.bytes}, {"POST", "/library", {}, *c.bytes}});
        for (const ViewerResponse& answer : answers) {
            EXPECT_EQ(answer.status, 400);
            EXPECT_EQ(answer.body, c.refusal);
        }
    }
}

// The package of a recording of every stream kind (four sample streams, of
// which the second is recorded in windows, then markers, behavior lanes, a
// camera and a scene), exported by the system.
std::string every_stream_package(const fs::path& storage, const recording_fixture::RecordingFixtureSpec& spec) {
    auto built = recording_fixture::write_recording_fixture(storage, spec);
    EXPECT_TRUE(built) << built.error();
    const fs::path file = storage / "recording.rcrd";
    auto exported = recording_fixture::export_recording_fixture(storage, built->capture_id, file);
    EXPECT_TRUE(exported) << exported.error();
    return test_support::read_file(file);
}

using Edit = std::function<void(Entries&)>;

Edit edit_entry(std::string name, std::function<void(std::string&)> change) {
    return [name, change](Entries& entries) {
        for (auto& [n, b] : entries)
            if (n == name) change(b);
    };
}

// The package no longer marks the artifact readable.
Edit unmark(std::string artifact_id) {
    return edit_entry("recording.json", [artifact_id](std::string& bytes) {
        auto package = stored::read_recording_package_document(bytes);
        ASSERT_TRUE(package) << package.error().to_string();
        for (auto& artifact : package->artifacts)
            if (artifact.manifest.artifact_id == artifact_id) artifact.shallow_valid = false;
        bytes = recording_exchange::write_recording_package_text(*package);
    });
}

// The frame index claims 64 MiB for its first chunk.
Edit claim_a_large_first_chunk(std::string artifact_id) {
    return edit_entry("artifacts/" + artifact_id + "/frames/packed-index.json", [](std::string& index) {
        const std::size_t at = index.find("\"body_len\":");
        ASSERT_NE(at, std::string::npos);
        index.replace(at, index.find(',', at) - at, "\"body_len\":67108864");
    });
}

Edit flip_the_first_frame(std::string body) {
    return edit_entry(std::move(body), [](std::string& b) { b[1] = static_cast<char>(b[1] ^ 0x01); });
}

Edit cut_a_byte(std::string body) {
    return edit_entry(std::move(body), [](std::string& b) { b.pop_back(); });
}

// The chunk's bytes replaced by others of the same length, which decode to
// no event.
Edit garble(std::string body) {
    return edit_entry(std::move(body), [](std::string& b) {
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 37 + 11);
    });
}

// One read of each stream of the recording of every stream kind, as the page
// reads it: a sample stream's frame under a cursor, an event stream's
// overlay, the camera's first page and the scene's frame.  Each is named by
// its artifact id.
std::vector<std::pair<std::string, std::string>> every_stream_read(std::uint64_t revision) {
    const std::string replay = R"("replay":{"replay_id":"capture-000000000001"})";
    const std::string revised = replay + R"(,"replay_revision":)" + std::to_string(revision);
    std::vector<std::pair<std::string, std::string>> reads;
    for (int i = 1; i <= 4; ++i) {
        const std::string id = "sample-00000000000" + std::to_string(i);
        reads.emplace_back(id, read_request("read_observation_replay_sample_frame_at_cursor",
                                            "{" + replay + R"(,"sample_artifact_id":")" + id +
                                                R"(","cursor_us":1000,"channel_ids":[]})"));
    }
    for (const char* id : {"event-000000000005", "event-000000000006"})
        reads.emplace_back(
            id, read_request("project_observation_replay_plorimeth_event_overlay",
                             "{" + replay + R"(,"event_artifact_id":")" + id +
                                 R"(","viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,)"
                                 R"("visible_end_us":10000000,"plot_pixel_width":400,"plot_pixel_height":100,)"
                                 R"("device_pixel_ratio":1.0,"display_scale":{"autoscale":true,"y_min":null,)"
                                 R"("y_max":null},"quality":"live"},"filter":{},"bounds":{}})"));
    reads.emplace_back(
        "event-000000000007",
        read_request("read_observation_replay_raster_prefix",
                     "{" + revised +
                         R"(,"event_artifact_id":"event-000000000007","view_id":"cam","cursor_us":100000,)"
                         R"("request_generation":1,"after_sequence":null,"max_payload_bytes":262144})"));
    reads.emplace_back("event-000000000008",
                       read_request("read_observation_replay_scene_frame",
                                    "{" + revised +
                                        R"(,"event_artifact_id":"event-000000000008","view_id":"scene",)"
                                        R"("cursor_us":100000,"request_generation":1})"));
    return reads;
}

// Opens the package and reads every stream of it; whether the open was
// described, and each read's failure code by artifact id (empty: it read).
struct OpenedRecording {
    int status = 0;
    std::string body;
    bool described = false;
    std::map<std::string, std::string> failures;
};

OpenedRecording open_and_read_every_stream(const fs::path& library, const std::string& package) {
    std::vector<ViewerRequest> requests = {{"POST", "/replay/open", {}, package}};
    // Every generation is one revision of the recording: eight streams.
    const auto reads = every_stream_read(8);
    for (const auto& [id, body] : reads) requests.push_back({"POST", "/replay/read/1", {}, body});
    const auto answers = viewer::serve_request_sequence("", {}, library, false, std::move(requests));
    OpenedRecording out;
    out.status = answers.at(0).status;
    out.body = answers.at(0).body;
    out.described = out.status == 200 && out.body.find("\"description\":{\"failure\"") == std::string::npos &&
                    out.body.find("\"description\":{\"observation_replay_description\"") != std::string::npos;
    for (std::size_t i = 0; i < reads.size(); ++i) out.failures[reads[i].first] = failure_code(answers.at(i + 1));
    return out;
}

// A recording the library keeps is one its open can show.  A package is
// refused, on both routes and naming the entry at fault, exactly when the
// open's description would fail: when a stream the replay reads to describe
// the recording fails where it is read (the frame index that the replay
// clock is read from, the stream the recording is described by, whose frames
// the description lays out in windows or counts states from, the event
// stream whose events it describes).  Every other damaged stream is kept:
// saved, exported and opened again, the recording is described, the damaged
// stream's reads fail with their own code, and every other stream reads.
// Kept whole: a table of cases; its rows read best side by side.
TEST_F(PackageImportRoutes, ARecordingIsRefusedExactlyWhenItsOpenCouldNotBeDescribed) {
    const std::string continuous = "artifacts/sample-000000000001/";
    const std::string rolling = "artifacts/sample-000000000002/";
    const std::string triggered = "artifacts/sample-000000000003/";
    const std::string own = "artifacts/sample-000000000004/";
    using Spec = recording_fixture::RecordingFixtureSpec;
    // The continuous stream maps a channel to behavior lanes of its own.
    const auto continuous_feeds_lanes = [](Spec& spec) {
        auto& samples = spec.sample_streams[0];
        samples.channels = spec.sample_streams[1].channels;
        samples.values = spec.sample_streams[1].values;
    };
    // The stream the recording is described by is the one recorded in a
    // rolling window, whose state channel drives behavior lanes.
    const auto own_is_rolling = [](Spec& spec) { std::swap(spec.sample_streams[1], spec.sample_streams[3]); };
    // Every sample stream recorded in one stopped rolling window, and none
    // feeding behavior lanes: the windows give the replay its clock, which
    // lays out its axis without reading a frame.
    const auto every_stream_one_window = [](Spec& spec) {
        for (auto& samples : spec.sample_streams) samples.policy = recording_fixture::CapturePolicy::rolling_window;
        spec.sample_streams[1].channels.clear();
        spec.sample_streams[1].values.clear();
    };
    const auto unmarked_large_claim = [](std::string artifact_id) -> Edit {
        return [artifact_id](Entries& e) {
            unmark(artifact_id)(e);
            claim_a_large_first_chunk(artifact_id)(e);
        };
    };
    const auto index_claim = [](const std::string& folder) {
        return "stream artifact payload index file is invalid at " + folder +
               "frames/packed-index.json: sample-stream packed frame chunk is invalid";
    };
    const std::string frame_zero = ": InvalidServiceInverse { frame_index: 0, service: 0, inverse: 254 }";
    struct Case {
        const char* name;
        std::function<void(Spec&)> spec;  // none: the recording as the fixture makes it
        Edit edit;
        std::string refusal;  // empty: kept
        std::string damaged;  // the artifact whose reads fail when kept
        std::string damaged_read = "observation_replay_saved_data_corrupt";
    };
    const Case cases[] = {
        {"one bad frame of the stream recorded in a rolling window, which feeds behavior lanes",
         {},
         flip_the_first_frame(rolling + "frames/chunk-000000.bin"),
         "",
         "sample-000000000002"},
        {"one bad frame of the triggered stream",
         {},
         flip_the_first_frame(triggered + "frames/chunk-000000.bin"),
         "",
         "sample-000000000003"},
        {"one bad frame of a continuous stream that feeds behavior lanes", continuous_feeds_lanes,
         flip_the_first_frame(continuous + "frames/chunk-000000.bin"), "", "sample-000000000001"},
        {"one bad frame of the continuous stream",
         {},
         flip_the_first_frame(continuous + "frames/chunk-000000.bin"),
         "",
         "sample-000000000001"},
        {"one bad frame of the stream the recording is described by, laid out by the replay's clock",
         every_stream_one_window, flip_the_first_frame(own + "frames/chunk-000000.bin"), "", "sample-000000000004"},
        {"the rolling stream's index claiming a 64 MiB first chunk",
         {},
         unmarked_large_claim("sample-000000000002"),
         "",
         "sample-000000000002"},
        {"the triggered stream's index claiming a 64 MiB first chunk",
         {},
         unmarked_large_claim("sample-000000000003"),
         "",
         "sample-000000000003"},
        {"a stream not marked readable whose body is short",
         {},
         [&](Entries& e) {
             unmark("sample-000000000001")(e);
             cut_a_byte(continuous + "frames/chunk-000000.bin")(e);
         },
         // None of its bodies is kept.
         "",
         "sample-000000000001",
         "observation_replay_saved_data_missing"},
        {"a damaged body of the markers",
         {},
         garble("artifacts/event-000000000005/chunks/body-000000.bin"),
         "",
         "event-000000000005"},
        {"a damaged body of the behavior events",
         {},
         garble("artifacts/event-000000000006/chunks/body-000000.bin"),
         "",
         "event-000000000006"},
        {"a damaged chunk of the camera",
         {},
         garble("artifacts/event-000000000007/chunks/body-000000.bin"),
         "",
         "event-000000000007"},
        // Refused: the description reads what is damaged.
        {"the index of the stream the recording is described by claiming a 64 MiB first chunk",
         {},
         unmarked_large_claim("sample-000000000004"),
         index_claim(own),
         ""},
        {"the index the replay clock is read from claiming a 64 MiB first chunk",
         {},
         unmarked_large_claim("sample-000000000001"),
         index_claim(continuous),
         ""},
        {"one bad frame of the stream the recording is described by, recorded in a rolling window", own_is_rolling,
         flip_the_first_frame(own + "frames/chunk-000000.bin"),
         "sample-stream artifact admission failed at " + own + "frames/chunk-000000.bin" + frame_zero, ""},
        {"a damaged body of the scene, whose events the recording is described by",
         {},
         garble("artifacts/event-000000000008/chunks/body-000000.bin"),
         "event-stream artifact admission failed at artifacts/event-000000000008/chunks/body-000000.bin: "
         "MalformedChunkBody { reason: \"UnknownEventKindIndex { index: 48 }\" }",
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Spec spec = recording_fixture::complete_recording_fixture_spec();
        if (c.spec) c.spec(spec);
        Entries entries = read_entries(every_stream_package(root / ("storage-" + std::to_string(made_++)), spec));
        c.edit(entries);
        const std::string posted = write_entries(entries);
        library = root / ("library-" + std::to_string(made_++));
        if (!c.refusal.empty()) {
            const auto answers = serve({{"POST", "/replay/open", {}, posted}, {"POST", "/library", {}, posted}});
            for (const ViewerResponse& answer : answers) {
                EXPECT_EQ(answer.status, 400);
                EXPECT_EQ(answer.body, c.refusal);
            }
            continue;
        }
        const auto expect_kept = [&](const OpenedRecording& opened) {
            ASSERT_EQ(opened.status, 200) << opened.body.substr(0, 600);
            EXPECT_TRUE(opened.described) << opened.body.substr(0, 600);
            for (const auto& [id, failure] : opened.failures) {
                SCOPED_TRACE(id);
                if (id == c.damaged)
                    EXPECT_EQ(failure, c.damaged_read);
                else
                    EXPECT_EQ(failure, "");
            }
        };
        expect_kept(open_and_read_every_stream(library, posted));
        const auto saved = serve({{"POST", "/library", {}, posted}, {"GET", "/library/capture-000000000001", {}, {}}});
        EXPECT_EQ(saved[0].status, 200) << saved[0].body;
        EXPECT_EQ(saved[1].status, 200) << saved[1].body;
        if (saved[1].status == 200) expect_kept(open_and_read_every_stream(library, saved[1].body));
    }
}

// Serves the requests in a child process that may open only `spare` more
// descriptors than it holds; gives each answer's status and body.
std::vector<std::string> serve_with_spare_descriptors(const fs::path& library, std::vector<ViewerRequest> requests,
                                                      int spare) {
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return {"pipe failed"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipe_fds[0]);
        const rlim_t limit = static_cast<rlim_t>(test_support::open_descriptors() + spare);
        const rlimit lowered{limit, limit};
        std::string out = ::setrlimit(RLIMIT_NOFILE, &lowered) == 0 ? "" : "setrlimit failed\n";
        for (const ViewerResponse& answer : viewer::serve_request_sequence("", {}, library, false, std::move(requests)))
            out += std::to_string(answer.status) + " " + answer.body + "\n";
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(pipe_fds[1], out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<std::string> answers;
    for (std::size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
        answers.push_back(out.substr(start, end - start));
    return answers;
}

// A package of many files is copied on several threads, each holding a few
// descriptors.  With fewer to spare the import copies on fewer threads, down
// to one; with too few for one it fails naming the cause, and its rollback,
// which needs few descriptors of its own, leaves nothing to recover.
TEST_F(PackageImportRoutes, FewDescriptorsToSpareMeanFewerCopyingThreads) {
    if (test_support::kVptrCheckNeedsDescriptors) GTEST_SKIP() << test_support::kVptrCheckSkipReason;
    const std::string many_files = package(true, {}, 16);  // 313 frame files
    for (const int spare : {1, 2, 3, 4, 5, 6, 8, 12, 16}) {
        SCOPED_TRACE("spare descriptors: " + std::to_string(spare));
        const fs::path own_library = root / ("library-" + std::to_string(spare));
        const auto answers = serve_with_spare_descriptors(
            own_library, {{"POST", "/replay/open", {}, many_files}, {"POST", "/library", {}, many_files}}, spare);
        ASSERT_EQ(answers.size(), 2u);
        for (const std::string& answer : answers) {
            // Enough for one copying thread and the library's own files.
            if (spare >= 6) {
                EXPECT_EQ(answer.substr(0, 4), "200 ") << answer;
            } else if (!answer.starts_with("200 ")) {
                EXPECT_EQ(answer, "400 Too many open files");
            }
        }
        EXPECT_FALSE(fs::exists(own_library / "replays" / "recording-import"));
        if (answers[1] != "200 {\"id\":\"capture-000000000001\"}") {
            EXPECT_FALSE(fs::exists(own_library / "replays" / "catalog.json"));
        }
    }
}

}  // namespace
