// The scene sample: a tracked point circling over a plotted field, one scene
// document (CBOR) per frame, each drawn over the same base (frame, axes).

#include <cmath>
#include <numbers>

#include "tools/recording_fixture/scene_cbor.h"
#include "tools/sample_recordings/sample_recordings.h"

namespace sample_recordings {

namespace {

using Cbor = recording_fixture::SceneCbor;

constexpr const char* kSceneViewId = "tracker";
constexpr const char* kFrameKind = "scene_frame";
constexpr const char* kBaseId = "field";
constexpr std::uint64_t kMaxSceneBytes = 131072;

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
    c.array(7)
        .number(4)
        .number(to_scene_x(x))
        .number(to_scene_y(y))
        .number(7)
        .text("#ffb000")
        .text("#ffffff")
        .number(2);
    c.array(1);
    c.array(8).text("reference").text("Reference").text("x").text("y");
    c.array(4).text("uniform").number(-1).number(0.5).number(5);
    c.array(4).text("uniform").number(-1).number(0.5).number(5);
    c.text("#7fd18b").number(1);
    return c.out;
}

}  // namespace

recording_fixture::SceneStreamSpec scene_recording() {
    recording_fixture::SceneStreamSpec s;
    s.track_id = kSceneViewId;
    s.view_id = kSceneViewId;
    s.display_name = "Tracker";
    s.scene_width = static_cast<std::uint32_t>(kWidth);
    s.scene_height = static_cast<std::uint32_t>(kHeight);
    s.frame_kind_id = kFrameKind;
    s.max_frame_bytes = kMaxSceneBytes;
    s.bases.push_back({kBaseId, base_document()});
    // Eight seconds at 10 frames per second; every scene frame stands alone.
    constexpr std::uint32_t kFrames = 80;
    for (std::uint32_t k = 0; k < kFrames; ++k) s.frames.push_back({frame_document(k, kFrames), k * 100000ull});
    return s;
}

std::expected<void, std::string> write_scene_recording(const std::filesystem::path& storage_root,
                                                       const recording_fixture::SceneStreamSpec& scene,
                                                       const std::filesystem::path& destination) {
    recording_fixture::RecordingFixtureSpec spec;
    spec.name = "Scene";
    spec.scene_streams.push_back(scene);
    return write_and_export(storage_root, spec, destination);
}

}  // namespace sample_recordings
