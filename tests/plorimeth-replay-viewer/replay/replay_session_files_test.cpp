// What an open recording answers once its files change under it: a read
// answers what is on disk, or the failure that disk holds (the one the
// description answers), never what an earlier read kept; and a frame damaged
// after the open, near the end of the recording, is still found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <thread>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "observation-core/recording_storage/catalog.h"
#include "plorimeth-replay-viewer/replay/replay_session.h"
#include "protocol/codec/codec.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

namespace fs = std::filesystem;
using codec::JsonValue;

// Three chunk files of 8 channels at 10 kHz, large enough to be mapped, one
// of them a state channel that drives behavior lanes (so that the
// description reads every frame), and a marker a millisecond.
constexpr std::uint64_t kChunkFrames = 65536;
constexpr std::uint64_t kFrames = 2 * kChunkFrames + 1000;
constexpr std::uint64_t kFrameSize = 2 + 2 * 8;
constexpr std::uint64_t kEndUs = kFrames * 100;

std::string package_bytes(const viewer_test::TestFolder& folder, std::uint64_t frames = kFrames,
                          std::uint64_t frames_per_chunk = kChunkFrames) {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    samples.rate_hz = 10000;
    samples.frames_per_chunk = frames_per_chunk;
    for (int c = 0; c < 7; ++c)
        samples.channels.push_back({"ch" + std::to_string(c), "Channel " + std::to_string(c), "V",
                                    ProtocolSampleStreamSampleType::i16, 1, 1000});
    // The fixture's own state channel, with its lanes.
    samples.channels.push_back(recording_fixture::complete_recording_fixture_spec().sample_streams[1].channels[1]);
    samples.values.assign(frames, std::vector<double>(8));
    for (std::uint64_t k = 0; k < frames; ++k) {
        for (int c = 0; c < 7; ++c) samples.values[k][c] = static_cast<double>((k * 7 + c) % 2000) / 1000.0;
        samples.values[k][7] = static_cast<double>(k / 2500 % 3);
    }
    spec.sample_streams.push_back(samples);
    spec.event_streams.push_back({});
    auto built = recording_fixture::write_recording_fixture(folder / "library", spec);
    EXPECT_TRUE(built) << built.error();
    const fs::path package = folder / "recording.rcrd";
    auto exported = recording_fixture::export_recording_fixture(folder / "library", built->capture_id, package);
    EXPECT_TRUE(exported) << exported.error();
    return test_support::read_file(package);
}

// One viewer session with the package open, asked as the page asks.
class OpenRecording : public testing::Test {
protected:
    void SetUp() override {
        body = package_bytes(folder);
        open();
    }
    // The same recording in `frames` frames, `per_chunk` to a file, opened.
    void open_shaped(std::uint64_t frames, std::uint64_t per_chunk) {
        body = package_bytes(folder, frames, per_chunk);
        open();
    }
    // Opens the package (again), in place of what the session held.
    void open(const std::string& sessions = "Sessions") {
        auto opened = viewer::open_replay_session(session, folder / sessions, body);
        ASSERT_TRUE(opened) << opened.error();
        auto answer = codec::parse_json(*opened);
        ASSERT_TRUE(answer);
        replay_id = *answer->find("replay")->find("replay_id")->as_string();
        artifact_id = *answer->find("sampleTracks")->as_array()->front().find("artifactId")->as_string();
        const fs::path root = session.open->session_folder.path();
        frames = stream_artifact::sample_stream_artifact_folder(root, artifact_id) / "frames";
        for (const auto& entry : fs::directory_iterator(root / "replays" / "event-streams")) events = entry.path();
    }

    JsonValue read(const std::string& body) {
        auto text = viewer::read_replay_session(session, std::to_string(session.recording_token_counter), body);
        EXPECT_TRUE(text) << text.error();
        auto value = codec::parse_json(text ? *text : std::string("null"));
        EXPECT_TRUE(value);
        return value ? std::move(*value) : JsonValue();
    }
    // The failure code of an answer, or "" when it is no failure.
    std::string failure_code(const JsonValue& answer) {
        const JsonValue* failure = answer.find("failure");
        return failure ? *failure->find("code")->as_string() : std::string();
    }

    std::string replay() const { return R"({"replay_id":")" + replay_id + R"("})"; }
    std::string describe() const { return R"({"describe_observation_replay":{"replay":)" + replay() + "}}"; }
    std::string viewport(std::uint64_t start, std::uint64_t end, std::uint32_t width = 800) const {
        return R"("viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":)" +
               std::to_string(start) + R"(,"visible_end_us":)" + std::to_string(end) + R"(,"plot_pixel_width":)" +
               std::to_string(width) +
               R"(,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
               R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"})";
    }
    std::string view(std::uint64_t start, std::uint64_t end, std::uint32_t width = 800) const {
        return R"({"project_observation_replay_plorimeth_view":{"replay":)" + replay() + R"(,"sample_artifact_id":")" +
               artifact_id + R"(",)" + viewport(start, end, width) + "}}";
    }
    std::string cursor(std::uint64_t at) const {
        return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":)" + replay() +
               R"(,"sample_artifact_id":")" + artifact_id + R"(","cursor_us":)" + std::to_string(at) +
               R"(,"channel_ids":["ch0"]}})";
    }
    std::string overlay(std::uint64_t start, std::uint64_t end) const {
        return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":)" + replay() + "," +
               viewport(start, end) + "}}";
    }
    std::vector<fs::path> frame_files() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(frames))
            if (entry.path().extension() == ".bin") files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        return files;
    }

    viewer_test::TestFolder folder;
    std::string body;
    viewer::ReplaySession session;
    std::string replay_id;
    std::string artifact_id;
    fs::path frames;
    fs::path events;
};

bool holds(const JsonValue& answer, std::string_view text) {
    return codec::to_json_text(answer).find(text) != std::string::npos;
}

TEST_F(OpenRecording, ARewrittenDescriptorIsReadAgain) {
    const JsonValue before = read(overlay(0, 5000));
    ASSERT_EQ(failure_code(before), "");
    ASSERT_TRUE(holds(before, R"("Marker")"));
    const fs::path descriptor = events / "descriptor.json";
    std::string text = test_support::read_file(descriptor);
    const std::size_t at = text.find(R"("Marker")");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 8, R"("Renamed marker")");
    viewer_test::write_file(descriptor, text);

    for (const auto& [name, body] :
         {std::pair{"the same window", overlay(0, 5000)}, std::pair{"a new window", overlay(1000, 8000)}}) {
        SCOPED_TRACE(name);
        const JsonValue after = read(body);
        EXPECT_EQ(failure_code(after), "");
        EXPECT_TRUE(holds(after, R"("Renamed marker")"));
        EXPECT_FALSE(holds(after, R"("Marker")"));
    }
}

// Every frame file cut to nothing, or rewritten at its own size: the views
// and cursor reads answered before fail as the description does (each read
// with its own failure code, all for the same cause), asked again or anew.
TEST_F(OpenRecording, ChangedFrameFilesFailAsTheDescriptionDoes) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> change;
        std::string cause;  // what every failure names
    };
    const Case cases[] = {
        {"cut to nothing", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); },
         "chunk-000000.bin: sample-stream packed frame body is shorter than its index"},
        {"rewritten at the same size",
         [](const fs::path& p) {
             const auto size = fs::file_size(p);
             std::ofstream(p, std::ios::binary | std::ios::trunc) << std::string(size, '\x5a');
         },
         "InvalidServiceInverse { frame_index: 0, service: 90, inverse: 90 }"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        ASSERT_EQ(failure_code(read(view(0, kEndUs))), "");
        ASSERT_EQ(failure_code(read(cursor(kEndUs / 2))), "");
        for (const auto& file : frame_files()) c.change(file);

        const JsonValue described = read(describe());
        ASSERT_NE(failure_code(described), "");
        ASSERT_TRUE(holds(described, c.cause)) << codec::to_json_text(described).substr(0, 600);
        for (const auto& [name, body] :
             {std::pair{"the same view", view(0, kEndUs)}, std::pair{"a new window", view(1000, kEndUs / 3)},
              std::pair{"a new width", view(0, kEndUs, 640)}, std::pair{"the same cursor", cursor(kEndUs / 2)},
              std::pair{"a new cursor", cursor(kEndUs / 5)}}) {
            SCOPED_TRACE(name);
            const JsonValue answer = read(body);
            EXPECT_NE(failure_code(answer), "");
            EXPECT_TRUE(holds(answer, c.cause)) << codec::to_json_text(answer).substr(0, 600);
        }
    }
}

// A read that fails on a file of the session names the file by its place
// in the session, never by where the session folder lies, whatever its path
// holds: a debugging form escapes a quote and a backslash once, and the
// answer's JSON escapes them again.
TEST_F(OpenRecording, AReadFailureNamesTheFileInsideTheSession) {
    open("Sessions \"quoted\" \\ folder");
    const std::string session_folder = session.open->session_folder.path().string();
    for (const auto& file : frame_files()) ASSERT_EQ(::truncate(file.c_str(), 0), 0);
    const std::string chunk = "replays/sample-streams/" + artifact_id + "/frames/chunk-000000.bin";
    for (const auto& [name, request] : {std::pair{"description", describe()}, std::pair{"view", view(0, kEndUs)},
                                        std::pair{"cursor", cursor(kEndUs / 2)}}) {
        SCOPED_TRACE(name);
        auto text = viewer::read_replay_session(session, std::to_string(session.recording_token_counter), request);
        ASSERT_TRUE(text) << text.error();
        auto answer = codec::parse_json(*text);
        ASSERT_TRUE(answer);
        EXPECT_NE(failure_code(*answer), "");
        EXPECT_NE(text->find(chunk), std::string::npos) << text->substr(0, 1200);
        for (const std::string& machine :
             {folder.path.string(), session_folder, std::string("quoted"), std::string("/tmp"), std::string("/.tmp")})
            EXPECT_EQ(text->find(machine), std::string::npos) << machine << " in " << text->substr(0, 1200);
    }
}

// One frame near the end given a complement that does not match its service
// byte, after the open checked every frame: the next read checks that file
// again and refuses the recording, even with the file's modification time
// set back.
TEST_F(OpenRecording, AFrameDamagedAfterTheOpenIsFound) {
    for (const bool times_kept : {false, true}) {
        SCOPED_TRACE(times_kept ? "modification time set back" : "as written");
        open();
        ASSERT_EQ(failure_code(read(cursor(0))), "");
        const fs::path last = frame_files().back();
        struct stat before {};
        ASSERT_EQ(::stat(last.c_str(), &before), 0);
        const int fd = ::open(last.c_str(), O_WRONLY);
        ASSERT_GE(fd, 0);
        const char bad = 0x00;  // service 0 wants 0xFF
        ASSERT_EQ(::pwrite(fd, &bad, 1, static_cast<off_t>(999 * kFrameSize + 1)), 1);
        ::close(fd);
        if (times_kept) {
            const struct timespec times[2] = {before.st_atim, before.st_mtim};
            ASSERT_EQ(::utimensat(AT_FDCWD, last.c_str(), times, 0), 0);
        }
        const JsonValue answer = read(cursor(0));
        EXPECT_NE(failure_code(answer), "");
        EXPECT_TRUE(holds(answer, "InvalidServiceInverse { frame_index: " + std::to_string(kFrames - 1)))
            << codec::to_json_text(answer).substr(0, 600);
    }
}

// Gives `file` a second name outside the session, so that a change made
// through it is one the session's change watch cannot see.
fs::path outside_link(const viewer_test::TestFolder& folder, const fs::path& file) {
    fs::create_directories(folder / "outside");
    const fs::path link = folder / "outside" / file.filename();
    fs::remove(link);
    fs::create_hard_link(file, link);
    return link;
}

// Writes `bytes` over the start of the file, in place.
void write_in_place(const fs::path& file, std::string_view bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

// A change no watch sees, made after a cursor read kept the recording (small
// or large, in few files or many): the next cursor read over the changed
// file fails naming it and its cause, and never answers what the file no
// longer holds nor a frame that fails its check; read again, the recording
// fails as its description does.
TEST_F(OpenRecording, AChangeNoWatchSeesFailsTheNextReadOfTheFile) {
    struct Shape {
        const char* what;
        std::uint64_t frames, per_chunk;
    };
    const Shape shapes[] = {{"a small recording", 3000, 512}, {"a large one in few files", kFrames, kChunkFrames}};
    struct Change {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string cause;
    };
    const Change changes[] = {
        {"cut to nothing", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); },
         "chunk-000000.bin: sample-stream packed frame body was cut short while the recording was open"},
        {"its first frame given a reserved service bit",
         [](const fs::path& p) { write_in_place(p, std::string("\x40\xBF", 2)); },
         "chunk-000000.bin: sample-stream packed frame body changed while the recording was open"},
    };
    for (const Shape& shape : shapes)
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(shape.what) + ", " + change.what);
            open_shaped(shape.frames, shape.per_chunk);
            ASSERT_EQ(failure_code(read(cursor(0))), "");
            change.make(outside_link(folder, frame_files().front()));
            const JsonValue answer = read(cursor(0));
            EXPECT_NE(failure_code(answer), "");
            EXPECT_TRUE(holds(answer, change.cause)) << codec::to_json_text(answer).substr(0, 600);
            // Each read with its own failure code.
            EXPECT_NE(failure_code(read(describe())), "");
            EXPECT_NE(failure_code(read(cursor(0))), "");
        }
}

// Channel ch0's buckets of a view answer: start, end, least and greatest
// value, for each bucket that holds samples.
struct PlottedBucket {
    std::uint64_t start_us, end_us;
    double y_min, y_max;
};
double number_of(const JsonValue& value) {
    return std::visit(
        [](const auto& v) -> double {
            if constexpr (std::is_arithmetic_v<std::decay_t<decltype(v)>>) return static_cast<double>(v);
            return std::nan("");
        },
        value.data);
}
std::vector<PlottedBucket> first_channel_buckets(const JsonValue& answer) {
    std::vector<PlottedBucket> out;
    const JsonValue* view = answer.find("observation_replay_plorimeth_view");
    const JsonValue* channels = view ? view->find("projection")->find("channels") : nullptr;
    if (!channels || !channels->as_array() || channels->as_array()->empty()) return out;
    for (const JsonValue& bucket : *channels->as_array()->front().find("buckets")->as_array())
        if (number_of(*bucket.find("sample_count")) > 0)
            out.push_back({static_cast<std::uint64_t>(number_of(*bucket.find("t_start_us"))),
                           static_cast<std::uint64_t>(number_of(*bucket.find("t_end_us"))),
                           number_of(*bucket.find("y_min")), number_of(*bucket.find("y_max"))});
    return out;
}

// A change no watch sees, after views of the file were answered and kept:
// once a cursor read has found it, those views asked again, and a new window
// at the same zoom (whose tiles were kept), answer what the file holds now,
// or fail naming it, never the values it held before.
TEST_F(OpenRecording, AfterAReadFindsAChangeNoWatchSeesNoViewAnswersTheOldValues) {
    constexpr std::uint64_t kChunkEndUs = kChunkFrames * 100;  // the first file's frames end here
    // ch0 of every frame in the first file given a value the recording never
    // held (it held 0 to 1.999), its frames otherwise as they were.
    constexpr double kNewValue = 2.5;
    const auto rewrite_first_channel = [](const fs::path& link) {
        std::string bytes = test_support::read_file(link);
        const std::int16_t raw = 2500;
        for (std::size_t at = 0; at + kFrameSize <= bytes.size(); at += kFrameSize)
            std::memcpy(bytes.data() + at + 2, &raw, sizeof raw);
        write_in_place(link, bytes);
    };
    struct Change {
        const char* what;
        std::function<void(const fs::path&)> make;
        std::string cursor_cause;  // what the cursor that finds it names
        bool rewritten;            // else every later read fails naming the file
    };
    const Change changes[] = {
        {"rewritten in place with other values", rewrite_first_channel,
         "chunk-000000.bin: sample-stream packed frame body changed while the recording was open", true},
        {"cut to nothing", [](const fs::path& p) { ASSERT_EQ(::truncate(p.c_str(), 0), 0); },
         "chunk-000000.bin: sample-stream packed frame body was cut short while the recording was open", false},
    };
    const std::uint64_t span = kChunkEndUs / 2;
    const std::string narrow = view(0, span, 400), wide = view(0, kEndUs),
                      same_zoom = view(span / 4, span / 4 + span, 400);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        open();
        for (const std::string& body : {narrow, wide}) {
            const auto buckets = first_channel_buckets(read(body));
            ASSERT_FALSE(buckets.empty());
            for (const auto& b : buckets) ASSERT_LT(b.y_max, 2.0);
        }
        change.make(outside_link(folder, frame_files().front()));

        const JsonValue found = read(cursor(kChunkEndUs / 3));
        EXPECT_NE(failure_code(found), "");
        EXPECT_TRUE(holds(found, change.cursor_cause)) << codec::to_json_text(found).substr(0, 600);
        for (const auto& [name, body] :
             {std::pair{"the narrow view again", narrow}, std::pair{"the wide view again", wide},
              std::pair{"a new window at the narrow view's zoom", same_zoom}}) {
            SCOPED_TRACE(name);
            const JsonValue answer = read(body);
            if (!change.rewritten) {
                EXPECT_NE(failure_code(answer), "");
                EXPECT_TRUE(holds(answer, "chunk-000000.bin")) << codec::to_json_text(answer).substr(0, 600);
                continue;
            }
            ASSERT_EQ(failure_code(answer), "") << codec::to_json_text(answer).substr(0, 600);
            const auto buckets = first_channel_buckets(answer);
            ASSERT_FALSE(buckets.empty());
            // Buckets of the rewritten file plot only the new value, those
            // of the other files (which did not change) only old ones.
            std::size_t wrong = 0;
            std::string first_wrong;
            for (const auto& b : buckets) {
                const bool in_rewritten = b.end_us <= kChunkEndUs, past_it = b.start_us >= kChunkEndUs;
                if ((in_rewritten && (b.y_min != kNewValue || b.y_max != kNewValue)) || (past_it && b.y_max >= 2.0))
                    if (wrong++ == 0)
                        first_wrong = std::to_string(b.start_us) + ".." + std::to_string(b.end_us) + ": " +
                                      std::to_string(b.y_min) + " to " + std::to_string(b.y_max);
            }
            EXPECT_EQ(wrong, 0u) << "of " << buckets.size() << " buckets, the first " << first_wrong;
        }
    }
}

// Frames written over in place, again and again, through a link no watch
// sees, while cursor reads go on: a read answers the frames as they were or
// as they are, or fails, but never answers one that fails its check (the
// written frames carry a reserved service bit, which no answer may show).
TEST_F(OpenRecording, InPlaceWritesRacingCursorReadsNeverAnswerABadFrame) {
    open_shaped(20000, 4096);
    const fs::path file = frame_files().front();
    const std::string good = test_support::read_file(file);
    std::string bad = good;
    for (std::size_t at = 0; at + 1 < bad.size(); at += kFrameSize) {
        bad[at] = 0x40;
        bad[at + 1] = static_cast<char>(0xBF);
    }
    const fs::path link = outside_link(folder, file);
    std::atomic<bool> done{false};
    std::thread writer([&] {
        for (int turn = 0; !done.load(); ++turn) write_in_place(link, turn % 2 ? good : bad);
    });
    int answered = 0;
    for (int i = 0; i < 300; ++i) {
        const JsonValue answer = read(cursor(static_cast<std::uint64_t>(i % 40) * 10000));
        if (!failure_code(answer).empty()) continue;
        ++answered;
        const JsonValue* frame = answer.find("observation_replay_sample_frame_at_cursor")->find("frame");
        const auto* service = frame ? std::get_if<std::uint64_t>(&frame->find("service")->data) : nullptr;
        ASSERT_TRUE(service) << codec::to_json_text(answer).substr(0, 400);
        EXPECT_EQ(*service & 0xC0, 0u) << codec::to_json_text(answer).substr(0, 400);
    }
    done = true;
    writer.join();
    RecordProperty("answered", answered);
}

}  // namespace
