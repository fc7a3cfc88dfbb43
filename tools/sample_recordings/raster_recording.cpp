// The raster sample: a colour wheel turning over moving bars, coded as VP8 by
// libvpx when the recording is made, stored as an event stream with one
// coded packet per chunk and the raster entries of its packed index.

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/stream_artifact/catalog.h"
#include "protocol/codec/codec.h"
#include "protocol/stored/event_stream_descriptor.h"
#include "protocol/stored/packed_chunk_index.h"
#include "tools/recording_fixture/recording_fixture.h"
#include "tools/sample_recordings/sample_recordings.h"

namespace sample_recordings {

namespace fs = std::filesystem;

namespace {

constexpr const char* kViewId = "camera";
constexpr const char* kKeyKind = "vp8_key";
constexpr const char* kDeltaKind = "vp8_delta";
constexpr std::uint64_t kMaxPacketBytes = 262144;

struct Rgb {
    double r, g, b;
};

Rgb hue_colour(double hue, double saturation, double value) {
    const double h = std::fmod(std::fmod(hue, 1.0) + 1.0, 1.0) * 6.0;
    const double c = value * saturation;
    const double x = c * (1 - std::abs(std::fmod(h, 2.0) - 1));
    const double m = value - c;
    const int sector = static_cast<int>(h) % 6;
    const Rgb table[6] = {{c, x, 0}, {x, c, 0}, {0, c, x}, {0, x, c}, {x, 0, c}, {c, 0, x}};
    return {table[sector].r + m, table[sector].g + m, table[sector].b + m};
}

// The picture at frame `k`: bars drifting to the right behind a wheel of
// every hue that turns a little each frame.
Rgb picture(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, std::uint32_t k) {
    const double cx = x - w / 2.0, cy = y - h / 2.0;
    const double radius = std::sqrt(cx * cx + cy * cy);
    const double wheel = 0.42 * std::min(w, h);
    if (radius < wheel) {
        const double angle = std::atan2(cy, cx) / (2 * std::numbers::pi) + k / 60.0;
        return hue_colour(angle, std::min(1.0, radius / wheel + 0.15), 1.0);
    }
    const double bar = std::floor(((x + 3.0 * k) / w) * 8.0) / 8.0;
    return hue_colour(bar, 0.8, 0.55 + 0.35 * y / h);
}

std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

void fill_picture(vpx_image_t& img, std::uint32_t k) {
    const std::uint32_t w = img.d_w, h = img.d_h;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgb c = picture(x, y, w, h, k);
            img.planes[VPX_PLANE_Y][y * img.stride[VPX_PLANE_Y] + x] =
                clamp_byte(16 + 219 * (0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
        }
    for (std::uint32_t y = 0; y < (h + 1) / 2; ++y)
        for (std::uint32_t x = 0; x < (w + 1) / 2; ++x) {
            const Rgb c = picture(2 * x, 2 * y, w, h, k);
            img.planes[VPX_PLANE_U][y * img.stride[VPX_PLANE_U] + x] =
                clamp_byte(128 + 224 * (-0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b));
            img.planes[VPX_PLANE_V][y * img.stride[VPX_PLANE_V] + x] =
                clamp_byte(128 + 224 * (0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b));
        }
}

void append_leb128(std::string& out, std::uint64_t v) {
    std::vector<std::uint8_t> bytes;
    write_leb128_u64(bytes, v);
    out.append(bytes.begin(), bytes.end());
}

std::string raster_descriptor_text(const RasterRecording& r) {
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "sample-recordings";
    d.timebase.timestamp_unit = "us";
    d.event_kinds = {packet_event_kind(0, kKeyKind, "Key frame", kMaxPacketBytes),
                    packet_event_kind(1, kDeltaKind, "Frame", kMaxPacketBytes)};
    ProtocolEventStreamView view;
    view.view_id = *Identifier::make(kViewId);
    view.display_name = "Camera";
    view.codec = "vp8";
    view.coded_width = r.width;
    view.coded_height = r.height;
    view.key_event_kind_id = kKeyKind;
    view.delta_event_kind_id = kDeltaKind;
    d.views.push_back(view);
    return codec::write_json_text(d);
}

}  // namespace

ProtocolEventStreamEventKindDescriptor packet_event_kind(std::uint64_t index, const char* id, const char* label,
                                                         std::uint64_t max_size) {
    ProtocolEventStreamEventKindDescriptor kind;
    kind.index = index;
    kind.id = id;
    kind.display_label = label;
    kind.event_kind_role = ProtocolEventStreamEventKindRole::structural;
    kind.payload_layout.value = ProtocolEventStreamPayloadLayoutVariableBytes{max_size};
    kind.presence_bitset_bits = 3;  // bit 2: the producer's sequence follows the payload
    return kind;
}

RasterRecording raster_recording() {
    RasterRecording r;
    r.name = "Raster";
    return r;
}

std::expected<std::vector<CodedFrame>, std::string> encode_vp8_frames(const RasterRecording& r) {
    if (r.width == 0 || r.height == 0 || r.fps == 0 || r.frame_count == 0 || r.key_interval == 0)
        return std::unexpected(std::string("raster frames need a size, a rate, a count and a key interval"));
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        return std::unexpected(std::string("no VP8 encoder configuration"));
    cfg.g_w = r.width;
    cfg.g_h = r.height;
    cfg.g_timebase = {1, static_cast<int>(r.fps)};
    cfg.rc_target_bitrate = 800;
    cfg.g_lag_in_frames = 0;       // one packet out for every picture in
    cfg.rc_dropframe_thresh = 0;   // and no picture left out
    cfg.kf_mode = VPX_KF_DISABLED;  // key frames only where asked for
    vpx_codec_ctx_t encoder;
    if (vpx_codec_enc_init(&encoder, vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        return std::unexpected(std::string("could not start the VP8 encoder"));
    vpx_image_t img;
    if (!vpx_img_alloc(&img, VPX_IMG_FMT_I420, r.width, r.height, 1)) {
        vpx_codec_destroy(&encoder);
        return std::unexpected(std::string("could not allocate a picture"));
    }
    std::vector<CodedFrame> frames;
    std::string failure;
    for (std::uint32_t k = 0; k <= r.frame_count && failure.empty(); ++k) {
        const bool flush = k == r.frame_count;
        if (!flush) fill_picture(img, k);
        const vpx_enc_frame_flags_t flags = !flush && k % r.key_interval == 0 ? VPX_EFLAG_FORCE_KF : 0;
        if (vpx_codec_encode(&encoder, flush ? nullptr : &img, k, 1, flags, VPX_DL_GOOD_QUALITY) != VPX_CODEC_OK) {
            failure = std::string("VP8 encoding failed: ") + vpx_codec_error(&encoder);
            break;
        }
        vpx_codec_iter_t iter = nullptr;
        while (const vpx_codec_cx_pkt_t* pkt = vpx_codec_get_cx_data(&encoder, &iter)) {
            if (pkt->kind != VPX_CODEC_CX_FRAME_PKT) continue;
            CodedFrame f;
            f.bytes.assign(static_cast<const char*>(pkt->data.frame.buf), pkt->data.frame.sz);
            f.key = (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
            f.timestamp_us = static_cast<std::uint64_t>(pkt->data.frame.pts) * 1000000u / r.fps;
            frames.push_back(std::move(f));
        }
    }
    vpx_img_free(&img);
    vpx_codec_destroy(&encoder);
    if (!failure.empty()) return std::unexpected(failure);
    if (frames.size() != r.frame_count) return std::unexpected(std::string("the VP8 encoder left pictures out"));
    for (const auto& f : frames)
        if (f.bytes.size() > kMaxPacketBytes) return std::unexpected(std::string("a VP8 packet is too large"));
    return frames;
}

std::expected<void, std::string> write_packet_recording(const fs::path& storage_root, const PacketRecording& recording,
                                                        const fs::path& destination) {
    if (recording.packets.empty() || !recording.packets.front().key)
        return std::unexpected(recording.name + ": the first packet must be a key packet");

    recording_fixture::RecordingFixtureSpec spec;
    spec.name = recording.name;
    recording_fixture::EventStreamSpec stream;
    stream.track_id = recording.view_id;
    stream.event_count = recording.packets.size();
    stream.events_per_chunk = 1;
    spec.event_streams.push_back(stream);
    auto built = recording_fixture::write_recording_fixture(storage_root, spec);
    if (!built) return std::unexpected(built.error());
    const std::string& id = built->artifact_ids.front();

    // One event per chunk: time delta 0 from the chunk's base, the kind, the
    // presence bits (sequence present), the packet, then its sequence.
    RuntimeEventStreamPackedChunkIndex index;
    index.format_id = "runtime.event_stream_packed_chunks";
    index.format_version = 2;
    std::string body;
    std::uint64_t key_sequence = 0;
    for (std::uint64_t n = 0; n < recording.packets.size(); ++n) {
        const Packet& p = recording.packets[n];
        if (p.bytes.size() > kMaxPacketBytes) return std::unexpected(recording.name + ": a packet is too large");
        const std::uint64_t sequence = n + 1;
        if (p.key) key_sequence = sequence;
        const std::size_t offset = body.size();
        append_leb128(body, 0);
        append_leb128(body, p.kind_index);
        body.push_back('\x04');
        append_leb128(body, p.bytes.size());
        body += p.bytes;
        append_leb128(body, sequence);
        RuntimeEventStreamPackedChunkRef ref;
        ref.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
        ref.metadata.chunk_kind_code = 16;
        ref.metadata.sequence = n;
        ref.metadata.record_count = 1;
        ref.metadata.body_len = body.size() - offset;
        ref.metadata.base_timestamp = p.timestamp_us;
        ref.body_file = "chunks/body-000000.bin";
        ref.body_offset = offset;
        ref.body_len = body.size() - offset;
        ref.codec = "none";
        RuntimeRasterChunkIndexEntry raster;
        raster.view_id = *Identifier::make(recording.view_id);
        raster.sequence = sequence;
        raster.timestamp_us = p.timestamp_us;
        raster.key = p.key;
        raster.payload_bytes = p.bytes.size();
        raster.dependency_start_sequence = key_sequence;
        ref.raster = raster;
        index.chunk_max_bytes = std::max(index.chunk_max_bytes, ref.body_len);
        index.chunks.push_back(std::move(ref));
    }
    if (auto ok = stream_artifact::check_event_stream_packed_chunk_index(id, index); !ok)
        return std::unexpected(ok.error().to_string());
    auto packed = recording_fixture::gzip_member(codec::write_json_text(index));
    if (!packed) return std::unexpected(packed.error());
    const fs::path folder = stream_artifact::event_stream_artifact_folder(storage_root, id);
    if (auto ok = write_bytes(folder / "descriptor.json", recording.descriptor); !ok) return ok;
    if (auto ok = write_bytes(folder / "chunks" / "body-000000.bin", body); !ok) return ok;
    if (auto ok = write_bytes(folder / "chunks" / "packed-index.json.gz", *packed); !ok) return ok;

    auto done = finish_recording(
        storage_root, built->capture_id, id,
        [&](RuntimeStreamArtifactManifest& manifest) -> std::expected<void, std::string> {
            manifest.descriptor_ref.descriptor_summary = recording.summary;
            manifest.descriptor_ref.descriptor_byte_len = recording.descriptor.size();
            manifest.payload_summary.unit_count = recording.packets.size();
            manifest.payload_summary.byte_count = body.size();
            manifest.payload_summary.first_timestamp = recording.packets.front().timestamp_us;
            manifest.payload_summary.last_timestamp = recording.packets.back().timestamp_us;
            return {};
        },
        destination);
    if (!done) return std::unexpected(recording.name + ": " + done.error());
    return {};
}

std::expected<void, std::string> write_raster_recording(const fs::path& storage_root, const RasterRecording& recording,
                                                        const fs::path& destination) {
    auto frames = encode_vp8_frames(recording);
    if (!frames) return std::unexpected(frames.error());
    PacketRecording packets;
    packets.name = recording.name;
    packets.view_id = kViewId;
    packets.descriptor = raster_descriptor_text(recording);
    packets.summary = "VP8 raster view " + std::string(kViewId);
    for (auto& f : *frames) packets.packets.push_back({std::move(f.bytes), f.key, f.timestamp_us, f.key ? 0u : 1u});
    return write_packet_recording(storage_root, packets, destination);
}

}  // namespace sample_recordings
