/*
 * Writes the shipped sample packages once, imports them into fresh libraries and checks their
 * content with the stream core's own validators and decoders. Tests on the shared fixture go from
 * package to import to artifact folder, and from there to sample frames or event chunks. Sample
 * streams are joined into one byte string and read by frame and offset, while event streams are
 * cut into chunks by the offsets in their index. The raster test also feeds the packets in order
 * to a VP8 decoder. A last test, outside the fixture, checks that malformed recordings are
 * refused.
 */
#include "tools/sample_recordings/sample_recordings.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <vpx/vp8dx.h>
#include <vpx/vpx_decoder.h>

#include <cmath>
#include <cstring>
#include <set>

#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/raster_views.h"
#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/observation_store.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/event_stream/scene_documents.h"
#include "observation-core/spatial/spatial_views.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/stored/packed_frame_index.h"

namespace {

namespace fs = std::filesystem;
using namespace sample_recordings;

// The file must exist and be readable, because the result is dereferenced at once.
std::string read(const fs::path& p) { return *recording_exchange::read_whole_file(p); }

// The span shares the memory of `s`, so the text must stay alive and unchanged while the span is
// in use.
std::span<const std::uint8_t> bytes_of(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// The shipped packages, written once, then each imported into a library of
// its own as the viewer's Save would.
class ShippedRecordings : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, so the packages are written a single time and
    // the tests only read them.
    static void SetUpTestSuite() {
        dir_ = new fs::path(fs::temp_directory_path() / ("shipped-recordings-" + std::to_string(::getpid())));
        fs::remove_all(*dir_);
        auto written = write_shipped_recordings(*dir_ / "out", *dir_);
        ASSERT_TRUE(written) << written.error();
        // The comparison is by position, so the order in which the packages are reported counts as
        // well as their names.
        EXPECT_EQ(*written, (std::vector<std::string>{kSpatialFile, kMixedFile, kRasterFile, kSceneFile}));
    }
    static void TearDownTestSuite() {
        // The import libraries are made under the same folder, so this removes them together with
        // the packages.
        fs::remove_all(*dir_);
        delete dir_;
    }

    struct Imported {
        recording_storage::RecordingStorage storage;
        recording_exchange::ImportResult result;
        // Gives the first artifact of the catalog. The import must have succeeded, since an empty
        // order has no front.
        const RuntimeStreamArtifactManifest& only_artifact() const {
            return result.catalog.artifacts.at(result.catalog.artifact_order.front());
        }
    };

    static Imported import(const char* file) {
        const fs::path library = *dir_ / ("library-" + std::string(file));
        // More than one test imports the same package, and each must start from an empty library;
        // otherwise the counts and ids would depend on which tests ran before.
        fs::remove_all(library);
        fs::create_directories(library);
        auto storage = recording_storage::open_recording_storage_from_path(library);
        auto result = recording_exchange::import_recording_package(
            storage, stream_artifact::new_stream_artifact_catalog(), recording_storage::new_empty_observation_store(),
            *dir_ / "out" / file);
        EXPECT_TRUE(result) << file << ": " << result.error().to_string();
        // After a failed import the failure is already recorded, and the caller gets an empty
        // result. Tests must check its content before calling only_artifact().
        return {storage, result ? std::move(*result) : recording_exchange::ImportResult{}};
    }

    // Sample streams and event streams are stored in different folders, so the kind in the
    // manifest picks the path. Any kind other than SampleStream is looked up as an event stream.
    static fs::path artifact_folder(const Imported& imported) {
        const auto& m = imported.only_artifact();
        return m.artifact_kind == RuntimeStreamArtifactKind::SampleStream
                   ? stream_artifact::sample_stream_artifact_folder(imported.storage.root(), m.artifact_id)
                   : stream_artifact::event_stream_artifact_folder(imported.storage.root(), m.artifact_id);
    }

    // Set before the first test and deleted after the last, so it is valid only while tests of
    // this suite run. It is static because the suite's set-up and tear-down functions are static.
    static inline fs::path* dir_ = nullptr;
};

TEST_F(ShippedRecordings, EachPackageImportsAsOneCompleteArtifact) {
    const struct {
        const char* file;
        RuntimeStreamArtifactKind kind;
        const char* name;
    } cases[] = {
        {kSpatialFile, RuntimeStreamArtifactKind::SampleStream, "Spatial"},
        {kMixedFile, RuntimeStreamArtifactKind::SampleStream, "Mixed samples"},
        {kRasterFile, RuntimeStreamArtifactKind::EventStream, "Raster"},
        {kSceneFile, RuntimeStreamArtifactKind::EventStream, "Scene"},
    };
    for (const auto& c : cases) {
        // Adds the package name to the failures below, which share the same lines for four
        // packages.
        SCOPED_TRACE(c.file);
        const auto imported = import(c.file);
        // The size is asserted before the first capture is read, so a failed import ends the test
        // here instead of reading an empty list.
        ASSERT_EQ(imported.result.catalog.captures.size(), 1u);
        EXPECT_EQ(imported.result.catalog.captures[0].name, c.name);
        ASSERT_EQ(imported.result.catalog.artifact_order.size(), 1u);
        const auto& m = imported.only_artifact();
        EXPECT_EQ(m.artifact_kind, c.kind);
        // Goes beyond the manifest: the files the import put into the library must match what the
        // manifest says of them.
        auto files = recording_exchange::verify_stream_artifact_files(imported.storage, m);
        EXPECT_TRUE(files) << files.error().to_string();
        // The track revisions were brought up to the rewritten manifest.
        EXPECT_EQ(imported.result.catalog.captures[0].logical_tracks.at(0).content_revision,
                  stream_artifact::format_artifact_revision_text(m));
        EXPECT_FALSE(imported.result.store.records.empty());
    }
}

struct SampleFrames {
    ProtocolSampleStreamDescriptor descriptor;
    std::string body;  // every frame, in order
    // Bytes from the start of one frame to the next. It stays 0 when the index can't be read, and
    // must not be divided by then.
    std::size_t frame_size = 0;
};

// Joins the chunk bodies in index order, so frame k starts at k * frame_size whichever chunk it
// came from. On a failed read it records the failure and returns what it has so far, which may be
// an empty body.
SampleFrames sample_frames(const fs::path& folder) {
    SampleFrames out;
    auto d = read_wire_descriptor_document(read(folder / "descriptor.json"));
    EXPECT_TRUE(d) << d.error().to_string();
    if (d) out.descriptor = *d;
    auto index =
        codec::read_json_text<RuntimeSampleStreamPackedFrameIndex>(read(folder / "frames" / "packed-index.json"));
    EXPECT_TRUE(index);
    if (!index) return out;
    out.frame_size = index->frame_size_bytes;
    // The file names in the index are relative to the artifact folder, not to its frames
    // subfolder.
    for (const auto& chunk : index->chunks) out.body += read(folder / chunk.body_file);
    return out;
}

// Copies with memcpy because values need not be aligned: a 4-byte count at offset 2 of a frame
// can't be read through a cast pointer. The bytes are taken in the order of the machine, and
// `offset` includes the 2 bytes that precede the first channel. There is no range check, so the
// frame must exist.
template <class T> T sample_at(const SampleFrames& f, std::size_t frame, std::size_t offset) {
    T v;
    std::memcpy(&v, f.body.data() + frame * f.frame_size + offset, sizeof v);
    return v;
}

TEST_F(ShippedRecordings, SpatialCarriesItsModelPoseAndStabilizerChannels) {
    const auto imported = import(kSpatialFile);
    const fs::path folder = artifact_folder(imported);
    const auto frames = sample_frames(folder);
    std::vector<std::string> ids;
    for (const auto& c : frames.descriptor.channels) ids.push_back(std::string(c.id));
    EXPECT_EQ(ids, (std::vector<std::string>{"pose_x", "pose_y", "pose_z", "pose_w", "stab_yaw", "stab_setpoint"}));
    // These validators return the problem they found, so std::nullopt means that the descriptor
    // passed.
    EXPECT_EQ(validate_sample_stream_views(frames.descriptor), std::nullopt);

    ASSERT_EQ(frames.descriptor.views.size(), 1u);
    const auto& model = frames.descriptor.views[0].model;
    EXPECT_EQ(validate_model_descriptor(model), std::nullopt);
    const std::string glb = read(folder / "model.glb");
    // Length and hash tie the descriptor to the very bytes of the model file, and the manifest
    // must retain the same description. A changed model needs all three brought up to date.
    EXPECT_EQ(model.byte_len, glb.size());
    EXPECT_EQ(model.sha256, sha256_hex(glb));
    EXPECT_EQ(imported.only_artifact().retained_model, model);
    EXPECT_EQ(validate_glb_container(bytes_of(glb)), std::nullopt);
    // The loader gets its own copy of the bytes, so `glb` is still there for the search below.
    auto loaded = load_observation_model(model, std::vector<std::uint8_t>(glb.begin(), glb.end()));
    EXPECT_TRUE(loaded.model) << loaded.message;
    // Self-contained: the one buffer is the embedded chunk.
    EXPECT_EQ(glb.find("\"uri\""), std::string::npos);

    // Every pose is a unit quaternion, and the pose turns over the recording.
    ASSERT_EQ(frames.body.size() % frames.frame_size, 0u);
    // The assertion before this makes sure the body is a whole number of frames, so the division
    // drops nothing.
    const std::size_t count = frames.body.size() / frames.frame_size;
    std::set<std::int16_t> yaw_raw;
    for (std::size_t k = 0; k < count; ++k) {
        double norm = 0;
        // The four pose channels are 16-bit values at offsets 2, 4, 6 and 8, with 32767 standing
        // for 1.0. Raw values 0, 0, 0 and 32767 give a squared length of exactly 1; the tolerance
        // leaves room for rounding to whole steps.
        for (std::size_t c = 0; c < 4; ++c)
            norm += std::pow(sample_at<std::int16_t>(frames, k, 2 + 2 * c) / 32767.0, 2);
        EXPECT_NEAR(norm, 1.0, 0.001) << "frame " << k;
        // Offset 2 + 2 * 4 = 10 is the fifth channel, stab_yaw.
        yaw_raw.insert(sample_at<std::int16_t>(frames, k, 2 + 2 * 4));
    }
    // A still recording would leave one distinct value in the set. More than a quarter as many
    // values as frames shows that the yaw really moves.
    EXPECT_GT(yaw_raw.size(), count / 4);
}

TEST_F(ShippedRecordings, MixedSamplesCountAndCycleThroughCurrentCases) {
    const auto imported = import(kMixedFile);
    const auto frames = sample_frames(artifact_folder(imported));
    ASSERT_EQ(frames.descriptor.channels.size(), 2u);
    const auto& encoder = frames.descriptor.channels[0];
    const auto& current = frames.descriptor.channels[1];
    EXPECT_EQ(encoder.unit, "count");
    // Equal numerator and denominator make a scale of one, so the stored numbers are the counts
    // themselves.
    EXPECT_EQ(encoder.scale.num, encoder.scale.den);
    EXPECT_EQ(std::string(current.id), "current");
    EXPECT_EQ(current.unit, "A");
    EXPECT_EQ(current.sample_type, ProtocolSampleStreamSampleType::f32);
    EXPECT_EQ(frames.descriptor.timebase.samples_per_second, (ProtocolSampleStreamRateRational{50, 1}));
    // Six frames are two rounds of the three cases: 1.5, not a number, and 0.
    for (std::size_t k = 0; k < 6; ++k) {
        // The 32-bit count follows the 2 leading bytes, and the float follows the count at offset
        // 2 + 4 = 6. Frame 3 must hold 100003.
        EXPECT_EQ(sample_at<std::int32_t>(frames, k, 2), 100000 + static_cast<std::int32_t>(k));
        const float a = sample_at<float>(frames, k, 6);
        if (k % 3 == 1) {
            // NaN is unequal even to itself, so EXPECT_EQ could never pass here.
            EXPECT_TRUE(std::isnan(a)) << "frame " << k;
        } else {
            EXPECT_EQ(a, k % 3 == 0 ? 1.5f : 0.0f) << "frame " << k;
        }
    }
}

// The stored descriptor, and the stream core's validated form of it.
std::pair<std::optional<ProtocolEventStreamDescriptor>, std::optional<ValidatedEventStreamDescriptor>> event_descriptor(
    const fs::path& folder) {
    auto descriptor = codec::read_json_text<ProtocolEventStreamDescriptor>(read(folder / "descriptor.json"));
    EXPECT_TRUE(descriptor);
    // Without a descriptor both halves stay empty. If only the validation fails, the first half is
    // still filled, so callers must test both.
    if (!descriptor) return {};
    // The stored protocol form is converted to the core's own form first, because validation works
    // on the latter.
    auto validated = validate_event_stream_descriptor(convert_event_stream_descriptor_from_protocol(*descriptor));
    EXPECT_TRUE(validated) << debug_text(validated.error());
    if (!validated) return {*descriptor, std::nullopt};
    return {*descriptor, *validated};
}

// Rebuilds a chunk from its index entry and the slice of the body file it points to. The sequence,
// count and times come from the index, and the decoder needs them beside the bytes. The range from
// body_offset to body_offset + body_len must lie inside `body`.
EventChunk stored_chunk(const RuntimeEventStreamPackedChunkRef& ref, const std::string& body) {
    EventChunk chunk;
    chunk.body.assign(body.begin() + ref.body_offset, body.begin() + ref.body_offset + ref.body_len);
    chunk.sequence = ref.metadata.sequence;
    chunk.record_count = ref.metadata.record_count;
    chunk.base_timestamp = ref.metadata.base_timestamp;
    chunk.first_timestamp_delta = ref.metadata.first_timestamp_delta;
    chunk.last_timestamp_delta = ref.metadata.last_timestamp_delta;
    return chunk;
}

// Checks the chain from the stored index to decoded pixels. The packets must be decoded in order
// by one decoder, since a VP8 frame that is not a key frame builds on the frames before it.
TEST_F(ShippedRecordings, RasterPacketsDecodeFromAKeyFrameToAColourfulPicture) {
    const auto imported = import(kRasterFile);
    const fs::path folder = artifact_folder(imported);
    const auto [descriptor, validated] = event_descriptor(folder);
    ASSERT_TRUE(descriptor && validated);
    auto views = validate_raster_views(*validated);
    EXPECT_TRUE(views) << debug_text(views.error());
    ASSERT_EQ(descriptor->views.size(), 1u);
    EXPECT_EQ(descriptor->views[0].codec, "vp8");

    auto index = stream_artifact::read_gzip_event_chunk_index(read(folder / "chunks" / "packed-index.json.gz"));
    ASSERT_TRUE(index) << index.error();
    ASSERT_FALSE(index->chunks.empty());
    const std::string body = read(folder / "chunks" / "body-000000.bin");

    vpx_codec_ctx_t decoder;
    ASSERT_EQ(vpx_codec_dec_init(&decoder, vpx_codec_vp8_dx(), nullptr, 0), VPX_CODEC_OK);
    // Empty until the first packet has been seen, which lets the checks below tell the first
    // packet from later ones.
    std::optional<std::uint64_t> previous;
    std::size_t last_colours = 0;
    for (const auto& ref : index->chunks) {
        ASSERT_TRUE(ref.raster);
        const auto& r = *ref.raster;
        // A decoder can't start from a frame that depends on earlier ones, so the first packet has
        // to be a key frame.
        EXPECT_TRUE(previous || r.key) << "the first packet must be a key frame";
        // Reads as an implication: if the packet is a key frame, its dependencies start at itself.
        // Other packets pass without a check here.
        EXPECT_TRUE(!r.key || r.dependency_start_sequence == r.sequence);
        // The times must rise strictly; two packets with the same time fail.
        EXPECT_TRUE(!previous || r.timestamp_us > *previous);
        previous = r.timestamp_us;

        // The stored chunk decodes as one sequenced event carrying the packet.
        auto events = decode_event_chunk_body(*validated, std::nullopt, stored_chunk(ref, body));
        ASSERT_TRUE(events) << debug_text(events.error());
        ASSERT_EQ(events->size(), 1u);
        const auto& event = events->front();
        // The sequence, time and size in the index must agree with the decoded event, because a
        // reader may pick a packet by the index before it opens the body.
        EXPECT_EQ(event.sequence, r.sequence);
        EXPECT_EQ(event.timestamp, r.timestamp_us);
        ASSERT_EQ(event.payload.size(), r.payload_bytes);

        ASSERT_EQ(
            vpx_codec_decode(&decoder, event.payload.data(), static_cast<unsigned>(event.payload.size()), nullptr, 0),
            VPX_CODEC_OK);
        // A null iterator asks for the first picture of the packet just decoded. The image belongs
        // to the decoder and is good only until the next decode call, so the colours are collected
        // at once.
        vpx_codec_iter_t iter = nullptr;
        vpx_image_t* img = vpx_codec_get_frame(&decoder, &iter);
        ASSERT_NE(img, nullptr);
        std::set<std::uint32_t> colours;
        // Looks at every fourth pixel in both directions. The two colour planes have half the
        // width and height, so the pixel at x = 8, y = 4 takes its colour from column 4, row 2.
        // The three bytes are packed into one number, which makes equal colours fall together in
        // the set.
        for (unsigned y = 0; y < img->d_h; y += 4)
            for (unsigned x = 0; x < img->d_w; x += 4)
                colours.insert(img->planes[0][y * img->stride[0] + x] << 16 |
                               img->planes[1][(y / 2) * img->stride[1] + x / 2] << 8 |
                               img->planes[2][(y / 2) * img->stride[2] + x / 2]);
        // Overwritten for each packet, so the check after the loop judges the last picture, the
        // one that depends on the whole sequence having decoded well.
        last_colours = colours.size();
        EXPECT_EQ(img->d_w, descriptor->views[0].coded_width);
    }
    vpx_codec_destroy(&decoder);
    EXPECT_GE(last_colours, 10u);
}

// Checks each scene frame as a document of its own against the one scene view of the descriptor.
TEST_F(ShippedRecordings, SceneFramesAreValidDocumentsOfTheirView) {
    const auto imported = import(kSceneFile);
    const fs::path folder = artifact_folder(imported);
    const auto [descriptor, validated] = event_descriptor(folder);
    ASSERT_TRUE(descriptor && validated);
    auto views = validate_scene_views(*validated);
    ASSERT_TRUE(views) << debug_text(views.error());
    ASSERT_EQ(descriptor->scene_views.size(), 1u);
    auto index = stream_artifact::read_gzip_event_chunk_index(read(folder / "chunks" / "packed-index.json.gz"));
    ASSERT_TRUE(index) << index.error();
    const std::string body = read(folder / "chunks" / "body-000000.bin");
    std::set<std::string> documents;
    for (const auto& ref : index->chunks) {
        ASSERT_TRUE(ref.raster);
        // Each scene frame is a key frame that depends on nothing but itself, so a reader can
        // start at any of them.
        EXPECT_TRUE(ref.raster->key);
        EXPECT_EQ(ref.raster->dependency_start_sequence, ref.raster->sequence);
        auto events = decode_event_chunk_body(*validated, std::nullopt, stored_chunk(ref, body));
        ASSERT_TRUE(events) << debug_text(events.error());
        ASSERT_EQ(events->size(), 1u);
        const auto& payload = events->front().payload;
        auto ok = validate_scene_frame_document(descriptor->scene_views[0], {payload.data(), payload.size()});
        EXPECT_TRUE(ok) << debug_text(ok.error());
        // The set keeps equal documents once, so its size matches the number of chunks only if no
        // two frames are the same.
        documents.emplace(reinterpret_cast<const char*>(payload.data()), payload.size());
    }
    EXPECT_EQ(documents.size(), index->chunks.size()) << "the point moves from frame to frame";
}

// Covers two recordings that must be refused: one with no frames at all, and one whose fourth
// frame lacks its last element while the others are whole.
TEST(SampleRecordings, RefusesARecordingWithoutFramesOrWithShortFrames) {
    const fs::path root = fs::temp_directory_path() / ("sample-recordings-refusals-" + std::to_string(::getpid()));
    fs::remove_all(root);
    SampleRecording empty = mixed_sample_recording();
    empty.frames.clear();
    SampleRecording short_frame = mixed_sample_recording();
    short_frame.frames[3].pop_back();
    for (const auto* r : {&empty, &short_frame}) {
        auto ok = write_sample_recording(root, *r, root / "out.rcrd");
        EXPECT_FALSE(ok);
        // A refusal must also leave no package behind, since a file at the destination could be
        // taken for a finished one.
        EXPECT_FALSE(fs::exists(root / "out.rcrd"));
    }
    fs::remove_all(root);
}

}  // namespace
