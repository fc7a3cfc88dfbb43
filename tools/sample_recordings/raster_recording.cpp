// The raster sample: a colour wheel turning over moving bars, coded as VP8 by
// libvpx when the recording is made and stored by the fixture builder as a
// raster view with one coded packet per chunk.

#include <vpx/vp8cx.h>
#include <vpx/vpx_encoder.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/sample_recordings/sample_recordings.h"

namespace sample_recordings {

namespace fs = std::filesystem;

namespace {

constexpr const char* kViewId = "camera";
constexpr const char* kKeyKind = "vp8_key";
constexpr const char* kDeltaKind = "vp8_delta";
// Checked against each packet after encoding and also declared as the stream's packet limit, so
// both follow this one number.
constexpr std::uint64_t kMaxPacketBytes = 262144;

struct Rgb {
    double r, g, b;
};

// Takes the hue in turns and wraps it, negatives included, so callers may pass an ever-growing
// angle. A hue of -0.25 becomes 0.75, so h is 4.5 and the sector 4; with full saturation and
// value, x is 0.5 and the colour is (0.5, 0, 1).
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
    // Halving as doubles makes the subtraction signed; in unsigned arithmetic, pixels left of or
    // above the centre would wrap to huge values.
    const double cx = x - w / 2.0, cy = y - h / 2.0;
    const double radius = std::sqrt(cx * cx + cy * cy);
    const double wheel = 0.42 * std::min(w, h);
    if (radius < wheel) {
        // atan2 gives up to half a turn either way, and k / 60.0 adds one full turn every 60
        // frames.
        const double angle = std::atan2(cy, cx) / (2 * std::numbers::pi) + k / 60.0;
        return hue_colour(angle, std::min(1.0, radius / wheel + 0.15), 1.0);
    }
    // Eight bars span the width, each with one hue, and the pattern shifts three pixels per frame.
    // At width 320, x 300 and k 10, 330 / 320 * 8 is 8.25, which floors to hue 1.0 and wraps to
    // the same colour as hue 0.
    const double bar = std::floor(((x + 3.0 * k) / w) * 8.0) / 8.0;
    return hue_colour(bar, 0.8, 0.55 + 0.35 * y / h);
}

// Clamps before rounding because a value outside 0 to 255 would wrap when narrowed.
std::uint8_t clamp_byte(double v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0, 255.0))); }

// Converts to limited-range YUV 4:2:0: white gives luma 235 and 128 in both chroma planes. Rows
// are addressed through the stride, since an allocated row can be longer than the picture is wide.
void fill_picture(vpx_image_t& img, std::uint32_t k) {
    const std::uint32_t w = img.d_w, h = img.d_h;
    for (std::uint32_t y = 0; y < h; ++y)
        for (std::uint32_t x = 0; x < w; ++x) {
            const Rgb c = picture(x, y, w, h, k);
            img.planes[VPX_PLANE_Y][y * img.stride[VPX_PLANE_Y] + x] =
                clamp_byte(16 + 219 * (0.299 * c.r + 0.587 * c.g + 0.114 * c.b));
        }
    // Chroma has half the resolution, rounded up so an odd last row or column is covered; each
    // sample takes the top-left pixel of its 2x2 block, not an average.
    for (std::uint32_t y = 0; y < (h + 1) / 2; ++y)
        for (std::uint32_t x = 0; x < (w + 1) / 2; ++x) {
            const Rgb c = picture(2 * x, 2 * y, w, h, k);
            img.planes[VPX_PLANE_U][y * img.stride[VPX_PLANE_U] + x] =
                clamp_byte(128 + 224 * (-0.168736 * c.r - 0.331264 * c.g + 0.5 * c.b));
            img.planes[VPX_PLANE_V][y * img.stride[VPX_PLANE_V] + x] =
                clamp_byte(128 + 224 * (0.5 * c.r - 0.418688 * c.g - 0.081312 * c.b));
        }
}

}  // namespace

RasterRecording raster_recording() {
    RasterRecording r;
    r.name = "Raster";
    return r;
}

std::expected<std::vector<CodedFrame>, std::string> encode_vp8_frames(const RasterRecording& r) {
    // A zero rate or key interval would divide by zero in the timestamp and key-frame arithmetic
    // below, so zeros are refused up front.
    if (r.width == 0 || r.height == 0 || r.fps == 0 || r.frame_count == 0 || r.key_interval == 0)
        return std::unexpected(std::string("raster frames need a size, a rate, a count and a key interval"));
    vpx_codec_enc_cfg_t cfg;
    if (vpx_codec_enc_config_default(vpx_codec_vp8_cx(), &cfg, 0) != VPX_CODEC_OK)
        return std::unexpected(std::string("no VP8 encoder configuration"));
    cfg.g_w = r.width;
    cfg.g_h = r.height;
    // One tick per frame, so the frame number k serves directly as the presentation time.
    cfg.g_timebase = {1, static_cast<int>(r.fps)};
    cfg.rc_target_bitrate = 800;
    cfg.g_lag_in_frames = 0;        // one packet out for every picture in
    cfg.rc_dropframe_thresh = 0;    // and no picture left out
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
    // Runs one extra round past the last frame: a null picture tells the encoder to flush whatever
    // it still holds.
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
            // Copied because the packet's memory belongs to the encoder and may be reused by the
            // next call.
            f.bytes.assign(static_cast<const char*>(pkt->data.frame.buf), pkt->data.frame.sz);
            f.key = (pkt->data.frame.flags & VPX_FRAME_IS_KEY) != 0;
            // Widened to 64 bits before multiplying; at 25 fps, frame 30 becomes 1,200,000
            // microseconds.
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

// Nothing is stored until every frame has been coded, so an encoding failure leaves storage_root
// untouched.
std::expected<void, std::string> write_raster_recording(const fs::path& storage_root, const RasterRecording& recording,
                                                        const fs::path& destination) {
    auto frames = encode_vp8_frames(recording);
    if (!frames) return std::unexpected(frames.error());
    recording_fixture::RasterStreamSpec raster;
    raster.track_id = kViewId;
    raster.view_id = kViewId;
    raster.display_name = "Camera";
    raster.codec = "vp8";
    raster.coded_width = recording.width;
    raster.coded_height = recording.height;
    raster.key_kind_id = kKeyKind;
    raster.delta_kind_id = kDeltaKind;
    raster.max_packet_bytes = kMaxPacketBytes;
    for (auto& f : *frames) raster.packets.push_back({std::move(f.bytes), f.key, f.timestamp_us});
    recording_fixture::RecordingFixtureSpec spec;
    spec.name = recording.name;
    spec.raster_streams.push_back(std::move(raster));
    return write_and_export(storage_root, spec, destination);
}

}  // namespace sample_recordings
