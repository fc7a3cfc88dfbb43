#pragma once
// Writes complete recordings into a recording storage root, the way a
// capture leaves them: artifact folders with their descriptors, packed
// indexes and bodies, the catalog entries and the publication records, and
// exports them as packages through the system's own export.  The tests of
// every subsystem and the sample recordings are made with it; nothing else
// in the system writes packed indexes or chunk bodies.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace recording_fixture {

enum class CapturePolicy { continuous, rolling_window, triggered };

struct SampleStreamSpec {
    std::string track_id = "samples";
    CapturePolicy policy = CapturePolicy::continuous;
    std::uint32_t channel_count = 1;  // i16 channels
    std::uint64_t frame_count = 100;
    std::uint64_t rate_hz = 1000;
    std::uint64_t frames_per_chunk = 4096;
    std::uint32_t trigger_count = 2;  // windows of a triggered recording
    bool tile_sidecar = false;        // also write "plorimeth-tiles" (tile_sidecars.h)
};

// Marker events of one kind without payload, evenly spaced.
struct EventStreamSpec {
    std::string track_id = "markers";
    std::uint64_t event_count = 10;
    std::uint64_t events_per_chunk = 64;
    std::uint64_t spacing_us = 1000;
};

struct RecordingFixtureSpec {
    std::string name = "Fixture recording";
    std::string recorded_at = "2026-01-01T00:00:00Z";
    std::vector<SampleStreamSpec> sample_streams;
    std::vector<EventStreamSpec> event_streams;
};

struct BuiltRecording {
    std::string capture_id;
    std::vector<std::string> artifact_ids;  // sample streams first, then event streams
};

// Adds one saved capture to the storage at `storage_root` (created when
// absent), next to whatever the storage already holds.
std::expected<BuiltRecording, std::string> write_recording_fixture(const std::filesystem::path& storage_root,
                                                                   const RecordingFixtureSpec& spec);

// Exports a capture of the storage as a package; gives its size.
std::expected<std::uint64_t, std::string> export_recording_fixture(const std::filesystem::path& storage_root,
                                                                   std::string_view capture_id,
                                                                   const std::filesystem::path& destination);

// One sample stream and one event stream whose stored bytes come to about
// `approximate_bytes` (the sample bodies carry nearly all of it and barely
// compress), for benchmarks.
RecordingFixtureSpec sized_recording_fixture_spec(std::uint64_t approximate_bytes);

// One gzip member of `bytes` at the default level, as ".json.gz" indexes are stored.
std::expected<std::string, std::string> gzip_member(std::string_view bytes);

}  // namespace recording_fixture
