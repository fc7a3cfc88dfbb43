// Sample-stream artifacts: "descriptor.json", the packed frame chunks and
// "frames/packed-index.json" in the capture model asked for, and the
// retained "model.glb".

#include <algorithm>
#include <bit>
#include <cmath>
#include <optional>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/recording_storage/catalog.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/codec/codec.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/stored/packed_frame_index.h"
#include "tools/recording_fixture/fixture_writers.h"
#include "tools/recording_fixture/tile_sidecars.h"

namespace recording_fixture {

namespace fs = std::filesystem;

namespace {

// The index names this lane once and every segment's frame range refers to it, so both use the
// same constant.
constexpr const char* kLaneId = "sample-lane-000000000000";
// Start and stop take the event numbers 0 and 1, which is why trigger events are numbered from 2.
constexpr const char* kStartEventId = "recording-local-event-000000000000";
constexpr const char* kStopEventId = "recording-local-event-000000000001";
constexpr const char* kContinuousSource = "runtime.continuous_recording";

// A cheap deterministic generator: sample values that deflate cannot shrink
// much, so a package's size follows the recording's size.
struct Noise {
    // Must not be zero: shifts and exclusive-ors of zero give zero, and the generator would repeat
    // it for good.
    std::uint64_t state;
    std::uint16_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return static_cast<std::uint16_t>(state);
    }
};

// Bytes one value takes in a frame. It must agree with the widths append_frame writes, or the
// frame size in the descriptor and index no longer fits the chunk bodies.
std::uint64_t sample_width(ProtocolSampleStreamSampleType t) {
    return t == ProtocolSampleStreamSampleType::i32 || t == ProtocolSampleStreamSampleType::f32 ? 4 : 2;
}

// The stream's channels: the chosen ones, or `channel_count` i16 noise channels.
std::vector<SampleChannelSpec> stream_channels(const SampleStreamSpec& spec) {
    // Chosen channels win and `channel_count` is then ignored. With neither, the list is empty and
    // write_sample_artifact refuses the stream.
    if (!spec.channels.empty()) return spec.channels;
    std::vector<SampleChannelSpec> out;
    for (std::uint32_t c = 0; c < spec.channel_count; ++c)
        out.push_back({"ch" + std::to_string(c), "Channel " + std::to_string(c), "V"});
    return out;
}

// Builds the descriptor, writes it as JSON and reads that text back through both the wire reader
// and the sample stream parser before returning it. A bad setting therefore fails here, before any
// file of the artifact is written.
std::expected<std::string, std::string> descriptor_text(const SampleStreamSpec& spec,
                                                        const std::vector<SampleChannelSpec>& channels,
                                                        std::uint64_t frame_size) {
    WireDescriptor d;
    d.views = spec.views;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = *Timestamp::make("t0");
    // The rate is a fraction over 1, so only whole numbers of frames per second can be given.
    d.timebase = ProtocolSampleStreamTimebase{{spec.rate_hz, 1}};
    d.frame_size_bytes = frame_size;
    for (const auto& c : channels) {
        auto id = Identifier::make(c.id);
        if (!id) return std::unexpected("channel id '" + c.id + "' is blank");
        ProtocolSampleStreamChannelDescriptor ch;
        ch.id = *id;
        ch.name = c.name;
        ch.unit = c.unit;
        ch.sample_type = c.sample_type;
        // The scale turns a stored value into a shown one, as stored * num / den; append_frame
        // applies the inverse.
        ch.scale = {c.scale_num, c.scale_den};
        ch.kind = c.kind;
        ch.state_values = c.state_values;
        ch.behavior_timeline = c.behavior_timeline;
        ch.presentation.sample_waveform = c.sample_waveform;
        d.channels.push_back(std::move(ch));
    }
    std::string text = codec::write_json_text(d);
    // What the viewer reads back must be what was meant, and valid.
    if (auto read = read_wire_descriptor_document(text); !read) return std::unexpected(read.error().to_string());
    auto parsed = sample_stream::parse_sample_stream_descriptor_text(text);
    if (!parsed) return std::unexpected(debugging_form(parsed.error()));
    if (auto valid = sample_stream::validate_sample_stream_descriptor(*parsed); !valid)
        return std::unexpected(debugging_form(valid.error()));
    return text;
}

void put_le(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// One frame: the service byte (0: a valid frame) and its complement, then
// each channel's raw value, little-endian.
void append_frame(std::string& body, std::uint8_t service, const std::vector<SampleChannelSpec>& channels,
                  const std::vector<double>* values, Noise& noise, std::optional<std::uint64_t> ramp_frame) {
    body.push_back(static_cast<char>(service));
    // The complement is derived from the service byte, so the pair stays consistent for other
    // service bytes too: 0 gives 00 FF, 1 gives 01 FE.
    body.push_back(static_cast<char>(0xFF ^ service));
    for (std::size_t c = 0; c < channels.size(); ++c) {
        const auto& ch = channels[c];
        if (!values) {
            // Generated values take two bytes whatever the channel's type, which suits the 16-bit
            // channels stream_channels makes. With a ramp the value rises by one every 256 frames,
            // is offset by the channel number and carries noise of 0 to 63: frame 1000 on channel
            // 2 gives 3 + 2 + noise, so 5 to 68.
            put_le(body, ramp_frame ? (*ramp_frame >> 8) + c + (noise.next() & 0x3F) : noise.next(), 2);
            continue;
        }
        // Shown value back to stored value: with scale 1/32767, 1.0 becomes 32767 and 0.5 becomes
        // 16383.5, which lround takes to 16384. Floats keep the fraction. The result has to fit
        // the channel's type, as no range check follows.
        const double raw = (*values)[c] * static_cast<double>(ch.scale_den) / static_cast<double>(ch.scale_num);
        switch (ch.sample_type) {
            case ProtocolSampleStreamSampleType::f32:
                put_le(body, std::bit_cast<std::uint32_t>(static_cast<float>(raw)), 4);
                break;
            case ProtocolSampleStreamSampleType::i32:
                put_le(body, static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(raw))), 4);
                break;
            case ProtocolSampleStreamSampleType::u16:
                put_le(body, static_cast<std::uint16_t>(std::lround(raw)), 2);
                break;
            case ProtocolSampleStreamSampleType::i16:
                // Going through the signed type keeps the two's complement bits: -1 is written as
                // FF FF.
                put_le(body, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(raw))), 2);
                break;
        }
    }
}

std::uint64_t frame_time_us(const SampleStreamSpec& spec, std::uint64_t frame) {
    // Start of a frame in microseconds, rounded down: at 3 Hz frame 1 starts at 333333. The
    // product is taken in 128 bits because frame * 1000000 passes 64 bits at about 1.8e13 frames.
    // `rate_hz` must not be zero, which write_sample_artifact checks first.
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(frame) * 1000000u / spec.rate_hz);
}

// Events and segments of the capture model the fixture asks for.
void set_recording_model(const SampleStreamSpec& spec, std::uint64_t frame_count,
                         RuntimeSampleStreamPackedFrameIndex& index) {
    // The stop time is where the frame after the last would start, so the recording covers the
    // last frame's full duration: 100 frames at 50 Hz stop at 2000000.
    const std::uint64_t stop_us = frame_time_us(spec, frame_count);
    index.recording_events = {{kStartEventId, 0, "recording.start", kContinuousSource, std::nullopt},
                              {kStopEventId, stop_us, "recording.stop", kContinuousSource, std::nullopt}};
    // Continuous and rolling-window recordings have the same shape, one segment over all frames
    // from start to stop event, and differ only in the policy id.
    if (spec.policy != CapturePolicy::triggered) {
        RuntimeSampleStreamRecordingSegmentIndexEntry s;
        s.segment_id = "segment-000000000000";
        s.lane_range_refs = {{kLaneId, 0, frame_count}};
        s.absolute_start_time_us = 0;
        s.absolute_end_time_us = stop_us;
        s.start_event_id = kStartEventId;
        s.end_event_id = kStopEventId;
        s.capture_policy_id = spec.policy == CapturePolicy::continuous ? "continuous" : "rolling_window";
        s.close_reason_id = "stop";
        index.segments = {s};
        return;
    }
    const std::uint64_t windows = std::max<std::uint64_t>(1, spec.trigger_count);
    // Equal windows, with the remainder going to the last: 10 frames and 3 triggers give a width
    // of 3 and windows of 3, 3 and 4 frames. A trigger count of 0 is taken as 1.
    const std::uint64_t width = std::max<std::uint64_t>(1, frame_count / windows);
    for (std::uint64_t w = 0; w < windows; ++w) {
        // With more triggers than frames the width is 1 and the later windows are empty, starting
        // at `frame_count`; the clamp keeps their ranges inside the recording.
        const std::uint64_t first = std::min(w * width, frame_count);
        const std::uint64_t count = w + 1 == windows ? frame_count - first : std::min(width, frame_count - first);
        const std::string trigger_id = "recording-local-event-" + zero_padded(w + 2, 12);
        const std::uint64_t start_us = frame_time_us(spec, first);
        const std::uint64_t end_us = frame_time_us(spec, first + count);
        // The trigger sits midway through its window, matching the 50 percent written to the
        // segment below. Triggers are appended after the stop event, so the event list is not in
        // time order.
        index.recording_events.push_back(
            {trigger_id, start_us + (end_us - start_us) / 2, "recording.trigger", "fixture.threshold", std::nullopt});
        RuntimeSampleStreamRecordingSegmentIndexEntry s;
        s.segment_id = "segment-" + zero_padded(w, 12);
        s.lane_range_refs = {{kLaneId, first, count}};
        s.absolute_start_time_us = start_us;
        s.absolute_end_time_us = end_us;
        s.cause_event_id = trigger_id;
        // An empty window still reports a size of one sample, while its lane range keeps the true
        // count of 0.
        s.window_samples = std::max<std::uint64_t>(1, count);
        s.trigger_position_percent = 50;
        s.capture_policy_id = "multi_shot_fixed_window";
        s.close_reason_id = "post_window_complete";
        index.segments.push_back(s);
    }
}

}  // namespace

// Checks the spec, then writes the descriptor, the frame chunks, the packed index, the model and,
// when asked for, the tile sidecar, and returns the manifest describing them. It does not write
// the manifest itself. The first failure ends the work with its message.
Written write_sample_artifact(const fs::path& root, const std::string& id, const std::string& capture_id,
                              const SampleStreamSpec& spec) {
    const auto channels = stream_channels(spec);
    if (spec.rate_hz == 0 || channels.empty() || spec.frames_per_chunk == 0)
        return std::unexpected(std::string("sample stream needs a rate, a channel and a chunk size"));
    const bool chosen = !spec.channels.empty();
    // Chosen channels take their frames from `values` alone; `frame_count` counts only for
    // generated channels.
    if (chosen && spec.values.empty()) return std::unexpected(std::string("chosen channels need frames"));
    for (const auto& row : spec.values)
        if (row.size() != channels.size()) return std::unexpected(std::string("a frame misses values"));
    // Only the first view is looked at, because its model descriptor is the one the manifest takes
    // as the retained model.
    if (!spec.model_glb.empty() && (spec.views.empty() || spec.views.front().model.path != "model.glb"))
        return std::unexpected(std::string("a retained model needs a view whose model is \"model.glb\""));

    // The 2 is the service byte and its complement. Four i16 channels make frames of 2 + 4 * 2 =
    // 10 bytes.
    std::uint64_t frame_size = 2;
    for (const auto& c : channels) frame_size += sample_width(c.sample_type);
    const std::uint64_t frame_count = chosen ? spec.values.size() : spec.frame_count;
    const fs::path folder = stream_artifact::sample_stream_artifact_folder(root, id);
    auto descriptor = descriptor_text(spec, channels, frame_size);
    if (!descriptor) return std::unexpected("sample descriptor: " + descriptor.error());
    if (auto ok = write_file(folder / "descriptor.json", *descriptor); !ok) return std::unexpected(ok.error());

    RuntimeSampleStreamPackedFrameIndex index;
    index.format_id = "runtime.sample_stream_packed_frames";
    index.format_version = 2;
    index.sample_lane_id = kLaneId;
    index.frame_size_bytes = frame_size;
    index.frame_count = frame_count;
    index.chunk_max_bytes = frame_size * spec.frames_per_chunk;
    // Mixing in the artifact id gives streams with different ids different noise.
    Noise noise{0x9E3779B97F4A7C15ull ^ std::hash<std::string>{}(id)};
    std::string body;
    // The last chunk may be short: 100 frames in chunks of 64 give one of 640 bytes and one of 360
    // at 10 bytes a frame. Without frames no chunk is written and the index lists none.
    for (std::uint64_t first = 0, n = 0; first < frame_count; first += spec.frames_per_chunk, ++n) {
        const std::uint64_t count = std::min(spec.frames_per_chunk, frame_count - first);
        body.clear();
        body.reserve(count * frame_size);
        // `k` counts frames over the whole stream, so the repeating service bytes and the ramp
        // carry on across chunk borders.
        for (std::uint64_t k = first; k < first + count; ++k)
            append_frame(body, spec.service_bytes.empty() ? 0 : spec.service_bytes[k % spec.service_bytes.size()],
                         channels, chosen ? &spec.values[k] : nullptr, noise,
                         spec.slow_ramp ? std::optional<std::uint64_t>(k) : std::nullopt);
        const std::string name = "frames/chunk-" + zero_padded(n, 6) + ".bin";
        if (auto ok = write_file(folder / name, body); !ok) return std::unexpected(ok.error());
        index.chunks.push_back({name, first, count, count * frame_size, "none"});
    }
    set_recording_model(spec, frame_count, index);
    // The index is checked with its chunks, events and segments all filled in, and before it is
    // written, so an inconsistent one never reaches the folder.
    if (auto ok = stream_artifact::check_sample_stream_packed_frame_index(id, index); !ok)
        return std::unexpected(ok.error().to_string());
    if (auto ok = write_file(folder / "frames" / "packed-index.json", codec::write_json_text(index)); !ok)
        return std::unexpected(ok.error());
    if (!spec.model_glb.empty())
        if (auto ok = write_file(folder / "model.glb", spec.model_glb); !ok) return std::unexpected(ok.error());

    auto m = new_manifest(id, capture_id, RuntimeStreamArtifactKind::SampleStream);
    m.descriptor_ref.descriptor_summary = "sample stream of " + std::to_string(channels.size()) + " channels";
    m.descriptor_ref.descriptor_byte_len = descriptor->size();
    m.payload_summary.unit_count = frame_count;
    m.payload_summary.byte_count = frame_count * frame_size;
    // An empty stream leaves both timestamps unset. The last one is the start of the last frame,
    // not the stop time: 1980000 for 100 frames at 50 Hz.
    if (frame_count) {
        m.payload_summary.first_timestamp = 0;
        m.payload_summary.last_timestamp = frame_time_us(spec, frame_count - 1);
    }
    if (!spec.model_glb.empty()) m.retained_model = spec.views.front().model;
    // Comes last because the sidecar is built by reading the artifact back from the folder, which
    // needs the descriptor, index and chunks in place.
    if (spec.tile_sidecar)
        if (auto ok = write_fixture_tile_sidecar(folder, m); !ok) return std::unexpected(ok.error());
    return m;
}

}  // namespace recording_fixture
