// The scene sample: a tracked point circling over a plotted field, one scene
// document (CBOR) per frame, each drawn over the same base (frame, axes).

#include <bit>
#include <cmath>
#include <numbers>

#include "observation-core/raster/raster_views.h"
#include "protocol/codec/codec.h"
#include "protocol/stored/event_stream_descriptor.h"
#include "tools/sample_recordings/sample_recordings.h"

namespace sample_recordings {

namespace {

constexpr const char* kSceneViewId = "tracker";
constexpr const char* kFrameKind = "scene_frame";
constexpr const char* kBaseId = "field";
constexpr std::uint64_t kMaxSceneBytes = 131072;

// The few CBOR shapes a scene document has: arrays, texts, byte strings and
// numbers (always written as 64-bit floats).
struct Cbor {
    std::string out;
    void head(std::uint8_t major, std::uint64_t n) {
        const std::uint8_t m = static_cast<std::uint8_t>(major << 5);
        if (n < 24) {
            out.push_back(static_cast<char>(m | n));
            return;
        }
        int bytes = n <= 0xFF ? 1 : n <= 0xFFFF ? 2 : n <= 0xFFFFFFFFu ? 4 : 8;
        out.push_back(static_cast<char>(m | (bytes == 1 ? 24 : bytes == 2 ? 25 : bytes == 4 ? 26 : 27)));
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<char>((n >> (8 * i)) & 0xFF));
    }
    Cbor& array(std::uint64_t n) { return head(4, n), *this; }
    Cbor& text(std::string_view s) {
        head(3, s.size());
        out += s;
        return *this;
    }
    Cbor& number(double v) {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        out.push_back(static_cast<char>(0xFB));
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
        return *this;
    }
};

// Scene coordinates: a 400 by 300 canvas with a 40-unit margin.
constexpr double kWidth = 400, kHeight = 300, kMargin = 40;

std::string base_document() {
    Cbor c;
    c.array(3).number(1);
    c.array(2);
    c.array(8).number(3).number(kMargin).number(kMargin).number(kWidth - 2 * kMargin).number(kHeight - 2 * kMargin);
    c.text("").text("#6f8591").number(1);
    c.array(7).number(5).number(kWidth / 2).number(kMargin / 2 + 6).text("Tracked point").number(14);
    c.text("#9fb3bf").text("center");
    c.array(2);
    c.array(8).text("x").text("East").text("m").text("linear").number(-1).number(1);
    c.number(kMargin).number(kWidth - kMargin);
    c.array(8).text("y").text("North").text("m").text("linear").number(-1).number(1);
    c.number(kHeight - kMargin).number(kMargin);
    return c.out;
}

double to_scene_x(double x) { return kMargin + (x + 1) / 2 * (kWidth - 2 * kMargin); }
double to_scene_y(double y) { return kHeight - kMargin - (y + 1) / 2 * (kHeight - 2 * kMargin); }

// Frame k of n: the point on a rounded loop, its recent trail as a polyline,
// and a reference series along the diagonal.
std::string frame_document(std::uint32_t k, std::uint32_t n) {
    const auto at = [&](double step) {
        const double a = 2 * std::numbers::pi * step / n;
        return std::pair{0.75 * std::cos(a), 0.55 * std::sin(2 * a)};
    };
    const auto [x, y] = at(k);
    Cbor c;
    c.array(4).number(1).text(kBaseId);
    c.array(2);
    constexpr int kTrail = 8;
    c.array(4).number(1).array(2 * kTrail);
    for (int i = kTrail - 1; i >= 0; --i) {
        const auto [tx, ty] = at(static_cast<double>(k) - i * 0.5);
        c.number(to_scene_x(tx)).number(to_scene_y(ty));
    }
    c.text("#4fb7d6").number(2);
    c.array(7).number(4).number(to_scene_x(x)).number(to_scene_y(y)).number(7).text("#ffb000").text("#ffffff").number(2);
    c.array(1);
    c.array(8).text("reference").text("Reference").text("x").text("y");
    c.array(4).text("uniform").number(-1).number(0.5).number(5);
    c.array(4).text("uniform").number(-1).number(0.5).number(5);
    c.text("#7fd18b").number(1);
    return c.out;
}

std::string scene_descriptor_text(const std::string& base) {
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "sample-recordings";
    d.timebase.timestamp_unit = "us";
    d.event_kinds.push_back(packet_event_kind(0, kFrameKind, "Scene frame", kMaxSceneBytes));
    ProtocolSceneView view;
    view.view_id = *Identifier::make(kSceneViewId);
    view.display_name = "Tracker";
    view.scene_width = static_cast<std::uint32_t>(kWidth);
    view.scene_height = static_cast<std::uint32_t>(kHeight);
    view.frame_event_kind_id = kFrameKind;
    view.bases.push_back(
        {kBaseId, encode_base64({reinterpret_cast<const std::uint8_t*>(base.data()), base.size()})});
    d.scene_views.push_back(view);
    return codec::write_json_text(d);
}

}  // namespace

PacketRecording scene_recording() {
    PacketRecording r;
    r.name = "Scene";
    r.view_id = kSceneViewId;
    r.descriptor = scene_descriptor_text(base_document());
    r.summary = "scene view " + std::string(kSceneViewId);
    // Eight seconds at 10 frames per second; every scene frame stands alone.
    constexpr std::uint32_t kFrames = 80;
    for (std::uint32_t k = 0; k < kFrames; ++k) r.packets.push_back({frame_document(k, kFrames), true, k * 100000ull, 0});
    return r;
}

}  // namespace sample_recordings
