/*
 * Writes a small recording to a temporary root and opens replay runtimes over it. The constructor
 * turns a spec into a descriptor, packed body files, a frame index, a catalog and a publication
 * store, all tied together by the same artifact id and capture id. The catalog, store and index
 * stay public, so a test can change them, call write_catalog or write_index to update the files,
 * and then ask for a runtime. Setup problems throw std::logic_error, which ends the test instead
 * of letting it go on with half a recording.
 */
#include "tests/runtime/protocol_dispatch/observation_replay/replay_fixture.h"

#include <bit>
#include <fstream>
#include <stdexcept>

#include "observation-core/recording_storage/catalog.h"
#include "protocol/codec/codec.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/sample_stream/descriptor.h"

namespace replay_fixture {

namespace {

using sample_stream::SampleChannelDescriptor;
using sample_stream::SampleChannelKind;
using sample_stream::SampleType;

// The id doubles as the name, and fields not set here keep the descriptor's defaults.
SampleChannelDescriptor channel(std::string id, SampleType type) {
    SampleChannelDescriptor c;
    c.id = id;
    c.name = id;
    c.unit = "u";
    c.sample_type = type;
    return c;
}

using test_support::write_file;

// Appends the raw sample with its lowest byte first, as many bytes as the type is wide. An I16 of
// -2 becomes 0xFFFE and is written as FE FF. The value must fit the type, because converting an
// out-of-range double to an integer is undefined.
void append_sample(std::string& out, SampleType type, double v) {
    std::uint32_t bits = 0;
    switch (type) {
        case SampleType::I16: bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); break;
        case SampleType::U16: bits = static_cast<std::uint16_t>(v); break;
        case SampleType::I32: bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(v)); break;
        case SampleType::F32: bits = std::bit_cast<std::uint32_t>(static_cast<float>(v)); break;
    }
    for (std::uint64_t k = 0; k < sample_stream::sample_type_width(type); ++k)
        out.push_back(static_cast<char>(bits >> (8 * k)));
}

}  // namespace

// Values are raw, before scaling: frame k holds 2k for "a", 100 - k for "b" and 1 for "mode". With
// the scale of 1/2, "a" therefore reads as k, so frame 4 stores 8 and means 4.
RecordingSpec default_spec() {
    RecordingSpec spec;
    auto a = channel("a", SampleType::I16);
    a.scale_num = 1;
    a.scale_den = 2;
    auto b = channel("b", SampleType::I16);
    auto mode = channel("mode", SampleType::I16);
    // The state value 1 set here is the one the lane below selects, and the frames hold 1
    // throughout, so the lane is meant for a state that is present in the data.
    mode.kind = SampleChannelKind::State;
    mode.sample_waveform = false;
    mode.state_values = {{1, "on"}};
    sample_stream::SampleBehaviorTimelineMapping mapping;
    mapping.group_id = "modes";
    mapping.group_name = "Modes";
    sample_stream::SampleBehaviorTimelineLane on;
    on.lane_id = "mode-on";
    on.name = "On";
    on.value = 1;
    mapping.lanes = {on};
    mode.behavior_timeline = mapping;
    // This order is also the order of the values in each frame; the two lists must be changed
    // together.
    spec.channels = {a, b, mode};
    for (int k = 0; k < 10; ++k)
        spec.frames.push_back({static_cast<std::uint8_t>(k == 3 ? 0x08 : 0x00), {2.0 * k, 100.0 - k, 1}});
    return spec;
}

// The steps build on each other: the projected descriptor gives the frame size for the index, the
// frame count gives the end time for the events, segment and capture, and the manifest gives the
// id and URI that the publication record repeats.
TempRecording::TempRecording(const RecordingSpec& spec) {
    sample_stream::SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "2024-01-01T00:00:00Z";
    d.channels = spec.channels;
    d.rate_numerator = spec.rate_numerator;
    d.rate_denominator = spec.rate_denominator;
    // The projection can refuse a descriptor, so a spec it does not accept throws here before
    // anything is written. It also supplies frame_size_bytes, used for the index below.
    auto projected = sample_stream::project_sample_stream_descriptor(d);
    if (!projected) throw std::logic_error(debugging_form(projected.error()));
    std::string descriptor_text;
    write_protocol_sample_stream_descriptor(*projected, descriptor_text);
    write_file(sample_folder() / "descriptor.json", descriptor_text);

    const std::uint64_t frame_size = projected->frame_size_bytes;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.sample_lane_id = "sample-lane-000000000000";
    index.frame_size_bytes = frame_size;
    index.frame_count = spec.frames.size();
    index.chunk_max_bytes = frame_size * spec.frames_per_chunk;
    // With ten frames and four per chunk, first takes the values 0, 4 and 8, giving bodies of 4, 4
    // and 2 frames. frames_per_chunk must be above zero, or first would not advance.
    for (std::size_t first = 0, n = 0; first < spec.frames.size(); first += spec.frames_per_chunk, ++n) {
        std::string body;
        const std::size_t last = std::min(spec.frames.size(), first + spec.frames_per_chunk);
        for (std::size_t k = first; k < last; ++k) {
            body.push_back(static_cast<char>(spec.frames[k].service));
            // The service byte is followed by its bitwise complement: 0x08 is stored as 08 F7, and
            // 0x00 as 00 FF.
            body.push_back(static_cast<char>(spec.frames[k].service ^ 0xFF));
            // A frame with fewer values than there are channels throws std::out_of_range from
            // at(); surplus values are ignored.
            for (std::size_t c = 0; c < spec.channels.size(); ++c)
                append_sample(body, spec.channels[c].sample_type, spec.frames[k].values.at(c));
        }
        const std::string name = "frames/body-" + std::to_string(n) + ".bin";
        write_file(sample_folder() / name, body);
        // Records the file name, first frame, frame count and byte size. The size is taken from
        // the body just written, so it agrees with the file; the default spec gives 64, 64 and 16
        // bytes.
        index.chunks.push_back({name, first, last - first, body.size(), "none"});
    }
    // The end is one frame period after the last frame's start: 10 * 1000000 * 1 / 1000 = 10000
    // us. The division rounds down, and a zero rate_numerator would divide by zero.
    const std::uint64_t end_us = spec.frames.size() * 1000000 * spec.rate_denominator / spec.rate_numerator;
    index.recording_events = {
        {"recording-local-event-000000000000", 0, "recording.start", "runtime.continuous_recording", std::nullopt},
        {"recording-local-event-000000000001", end_us, "recording.stop", "runtime.continuous_recording", std::nullopt}};
    RuntimeSampleStreamRecordingSegmentIndexEntry segment;
    segment.segment_id = "segment-000000000000";
    // One range from frame 0 over all frames. The lane id has to equal index.sample_lane_id, as
    // the segment's event ids have to equal those of the two events above.
    segment.lane_range_refs = {{"sample-lane-000000000000", 0, spec.frames.size()}};
    segment.absolute_start_time_us = 0;
    segment.absolute_end_time_us = end_us;
    segment.start_event_id = "recording-local-event-000000000000";
    segment.end_event_id = "recording-local-event-000000000001";
    segment.capture_policy_id = "continuous";
    segment.close_reason_id = "stop";
    index.segments = {segment};
    write_index();

    catalog = stream_artifact::new_stream_artifact_catalog();
    RuntimeStreamArtifactManifest manifest;
    manifest.artifact_id = std::string(kSampleArtifactId);
    manifest.capture_id = std::string(kReplayId);
    manifest.artifact_uri = "artifact://sample-streams/" + std::string(kSampleArtifactId);
    manifest.artifact_kind = RuntimeStreamArtifactKind::SampleStream;
    manifest.format_id = "sample-stream";
    manifest.format_version = 2;
    // A track's generation counts as readable only with a finalized artifact that has a URI, so
    // both are set.
    manifest.publication_state.value = RuntimeStreamArtifactPublicationStateFinalized{};
    manifest.retention_class = RuntimeStreamArtifactRetentionClass::RawRetained;
    manifest.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{1};
    catalog.artifacts.emplace(manifest.artifact_id, manifest);
    // The map holds the manifest and the list holds its place in the order; an added artifact
    // needs an entry in both.
    catalog.artifact_order.push_back(manifest.artifact_id);
    RuntimeStreamCaptureRecord capture;
    capture.capture_id = std::string(kReplayId);
    capture.name = "Bench run";
    RuntimeStreamCaptureLogicalTrack track;
    track.track_id = "track-samples";
    track.stream_kind = RuntimeStreamArtifactKind::SampleStream;
    track.content_revision = "r1";
    RuntimeStreamCaptureTrackGeneration generation;
    generation.generation_id = "gen-1";
    generation.artifact_id = manifest.artifact_id;
    generation.content_revision = "r1";
    // The extent repeats the segment's time range, so the catalog and the frame index agree on the
    // length.
    generation.covered_time_extent = RuntimeStreamCaptureTimeExtent{0, end_us};
    track.generations = {generation};
    capture.logical_tracks = {track};
    capture.sequence = 1;
    catalog.captures.push_back(capture);
    // Sequence 1 is taken by the capture above, so the next free number is 2.
    catalog.next_capture_sequence = 2;
    catalog.next_artifact_sequence = 2;
    write_catalog();

    ProtocolObservationRecord record;
    record.record_id = "record-1";
    record.session_id = "session-1";
    record.ordering_token = "0001";
    record.record_kind = ProtocolObservationRecordKind::artifact_reference;
    ProtocolObservationArtifactReference reference;
    // The id and URI are copied from the manifest, which keeps the publication record and the
    // catalog pointing at the same artifact.
    reference.artifact_id = manifest.artifact_id;
    reference.uri = *manifest.artifact_uri;
    record.payload.value = reference;
    auto rebuilt = recording_storage::rebuild_observation_store({record});
    if (!rebuilt) throw std::logic_error("publication store");
    store = std::move(*rebuilt);
}

TempRecording::~TempRecording() = default;

std::filesystem::path TempRecording::sample_folder() const {
    return stream_artifact::sample_stream_artifact_folder(root_, kSampleArtifactId);
}

// Changes catalog and store together and leaves the capture id alone, so requests for the same
// replay id now meet an event track. The sample files stay on disk but the catalog no longer
// refers to them.
void TempRecording::make_event_only(std::uint64_t display_time_origin_us) {
    // Taken as a copy because the next line clears the map that owns the original.
    RuntimeStreamArtifactManifest manifest = catalog.artifacts.at(std::string(kSampleArtifactId));
    catalog.artifacts.clear();
    manifest.artifact_id = "events-1";
    manifest.artifact_uri = "artifact://event-streams/events-1";
    manifest.artifact_kind = RuntimeStreamArtifactKind::EventStream;
    manifest.display_time_origin_us = display_time_origin_us;
    catalog.artifacts.emplace(manifest.artifact_id, manifest);
    catalog.artifact_order = {manifest.artifact_id};
    // Relies on the constructor's shape of one capture, one track and one generation. The track
    // id, revision and time extent are kept.
    auto& track = catalog.captures[0].logical_tracks[0];
    track.stream_kind = RuntimeStreamArtifactKind::EventStream;
    track.generations[0].artifact_id = manifest.artifact_id;
    write_catalog();
    // The stored record is copied and given the new id and URI, then the store is rebuilt from it
    // instead of being patched in place, so whatever the rebuild derives from the record matches.
    ProtocolObservationRecord record = store.records.at(0);
    auto& reference = std::get<ProtocolObservationArtifactReference>(record.payload.value);
    reference.artifact_id = manifest.artifact_id;
    reference.uri = *manifest.artifact_uri;
    auto rebuilt = recording_storage::rebuild_observation_store({record});
    if (!rebuilt) throw std::logic_error("publication store");
    store = std::move(*rebuilt);
}

void TempRecording::write_catalog() const {
    if (!stream_artifact::write_stream_artifact_catalog_file(stream_artifact::stream_artifact_catalog_path(root_),
                                                             catalog))
        throw std::logic_error("catalog");
}

// Needed after a test edits index, since the constructor's file does not follow later changes to
// the member.
void TempRecording::write_index() const {
    write_file(sample_folder() / "frames" / "packed-index.json", codec::write_json_text(index));
}

// Combines the storage opened on the root with the catalog and store held in memory. Edits to
// these members should be finished before the call, and saved as well where the files have to
// match.
observation_replay::ObservationReplayRuntime TempRecording::runtime() const {
    return observation_replay::new_observation_replay_runtime(
        recording_storage::open_recording_storage_from_path(root_), catalog, store);
}

// Throws for a request that does not parse, a dispatch error or an answer that cannot be written.
// A failure reported inside the answer is an ordinary result here, returned for the test to
// inspect.
codec::JsonValue answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& request_json) {
    auto request = parse_protocol_request_body(request_json);
    if (!request) throw std::logic_error("request: " + request.error().to_string());
    auto result = observation_replay::dispatch_viewer_observation_replay_request(runtime, std::move(*request));
    if (!result) throw std::logic_error("dispatch error: " + result.error().message);
    std::string text;
    if (!write_protocol_response_payload(*result, text)) throw std::logic_error("answer not writable");
    auto value = codec::parse_json(text);
    if (!value) throw std::logic_error("answer not JSON");
    return std::move(*value);
}

// The result refers into the given value, which has to outlive it; a temporary must not be passed
// if the reference is kept.
const codec::JsonValue& at(const codec::JsonValue& value, std::string_view key) {
    const codec::JsonValue* found = value.find(key);
    if (!found) throw std::logic_error("missing key " + std::string(key));
    return *found;
}

}  // namespace replay_fixture
