// recording-fixture: writes a complete recording (samples in the three
// capture models, a spatial stream with its model, markers, behavior lanes,
// a raster and a scene view) into a storage root and exports it.
//
//   recording-fixture <storage-root> <package.rcrd> [--frames N] [--channels N]
//                     [--events N] [--policy continuous|rolling_window|triggered]
//                     [--rate-hz N] [--frames-per-chunk N] [--size-mib N] [--smooth]
//                     [--samples-only]
//
// --frames, --rate-hz, --channels, --frames-per-chunk and --policy shape the
// first sample stream, --events the marker stream; without --frames-per-chunk
// the chunk files grow with --frames (frames_per_chunk_for), so that a long
// recording stays within what a package can list; --size-mib makes the recording about that many
// mebibytes, for benchmarks; --smooth makes the channels slow sine waves
// instead of noise, so that a benchmark can compare the two; --samples-only
// keeps the first sample stream and the event streams alone.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "tools/recording_fixture/recording_fixture.h"

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: recording-fixture <storage-root> <package.rcrd> [--frames N] [--channels N] [--events N]\n"
                 "                         [--policy continuous|rolling_window|triggered] [--size-mib N] [--smooth]\n"
                 "                         [--rate-hz N] [--frames-per-chunk N] [--samples-only]\n");
    return 2;
}

bool parse_count(const char* text, std::uint64_t& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return end && *end == '\0' && *text != '\0' && *text != '-';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return usage();
    recording_fixture::RecordingFixtureSpec spec = recording_fixture::complete_recording_fixture_spec();
    auto& samples = spec.sample_streams.front();
    auto& events = spec.event_streams.front();
    std::uint64_t size_mib = 0;
    bool smooth = false;
    bool samples_only = false;
    std::uint64_t frames_per_chunk = 0;
    for (int i = 3; i < argc; i += 2) {
        if (std::string_view(argv[i]) == "--smooth" || std::string_view(argv[i]) == "--samples-only") {
            (std::string_view(argv[i]) == "--smooth" ? smooth : samples_only) = true;
            --i;
            continue;
        }
        if (i + 1 >= argc) return usage();
        const std::string_view option = argv[i];
        std::uint64_t n = 0;
        if (option == "--policy") {
            const std::string_view p = argv[i + 1];
            if (p == "continuous")
                samples.policy = recording_fixture::CapturePolicy::continuous;
            else if (p == "rolling_window")
                samples.policy = recording_fixture::CapturePolicy::rolling_window;
            else if (p == "triggered")
                samples.policy = recording_fixture::CapturePolicy::triggered;
            else
                return usage();
            continue;
        }
        if (!parse_count(argv[i + 1], n)) return usage();
        if (option == "--frames")
            samples.frame_count = n;
        else if (option == "--rate-hz")
            samples.rate_hz = std::max<std::uint64_t>(1, n);
        else if (option == "--channels")
            samples.channel_count = static_cast<std::uint32_t>(n);
        else if (option == "--frames-per-chunk" && n > 0)
            frames_per_chunk = n;
        else if (option == "--events")
            events.event_count = n;
        else if (option == "--size-mib")
            size_mib = n;
        else
            return usage();
    }
    samples.frames_per_chunk =
        frames_per_chunk ? frames_per_chunk : recording_fixture::frames_per_chunk_for(samples.frame_count);
    if (size_mib) spec = recording_fixture::sized_recording_fixture_spec(size_mib << 20);
    if (smooth && !size_mib) {
        // One slow period over the recording, each channel a phase further on, in
        // millivolts on an i16 channel.
        auto& s = spec.sample_streams.front();
        s.channels.clear();
        for (std::uint32_t c = 0; c < s.channel_count; ++c)
            s.channels.push_back({"ch" + std::to_string(c), "Channel " + std::to_string(c), "V",
                                  ProtocolSampleStreamSampleType::i16, 1, 1000});
        s.values.assign(s.frame_count, std::vector<double>(s.channel_count));
        for (std::uint64_t k = 0; k < s.frame_count; ++k)
            for (std::uint32_t c = 0; c < s.channel_count; ++c)
                s.values[k][c] =
                    10.0 * std::sin(6.283185307179586 *
                                    (static_cast<double>(k) / static_cast<double>(s.frame_count) + c / 8.0));
    }
    if (samples_only) {
        // One sample stream with its markers and behavior timeline: the first sample stream is
        // then the recording's own, and its extent the recording's.
        spec.sample_streams.resize(1);
        spec.raster_streams.clear();
        spec.scene_streams.clear();
    }
    auto built = recording_fixture::write_recording_fixture(argv[1], spec);
    if (!built) {
        std::fprintf(stderr, "recording-fixture: %s\n", built.error().c_str());
        return 1;
    }
    auto size = recording_fixture::export_recording_fixture(argv[1], built->capture_id, argv[2]);
    if (!size) {
        std::fprintf(stderr, "recording-fixture: %s\n", size.error().c_str());
        return 1;
    }
    std::printf("%s %llu\n", built->capture_id.c_str(), static_cast<unsigned long long>(*size));
    return 0;
}
