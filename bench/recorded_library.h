#pragma once
// A library folder holding one recording the fixture builder writes, for the
// benchmarks that read recordings as they lie on disk; the folder goes with
// the value.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "tools/recording_fixture/recording_fixture.h"

namespace bench_recorded {

struct RecordedLibrary {
    std::filesystem::path root;
    std::string capture_id;
    std::string artifact_id;   // the largest sample artifact
    std::uint64_t end_us = 0;  // of the first sample stream
    RecordedLibrary() = default;
    RecordedLibrary(const RecordedLibrary&) = delete;
    RecordedLibrary& operator=(const RecordedLibrary&) = delete;
    ~RecordedLibrary();
};

// Writes `spec` into a fresh temporary folder named after `program` and
// `name`; false when the recording could not be written.
bool write_recorded_library(RecordedLibrary& out, std::string_view program, std::string_view name,
                            const recording_fixture::RecordingFixtureSpec& spec);

}  // namespace bench_recorded
