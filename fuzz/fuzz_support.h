#pragma once
// What the fuzz targets and their seed writer share: a scratch folder of the
// process, the small recording every target starts from, and the one way a
// target reports a broken promise (an abort, which libFuzzer keeps as a
// crash with its input).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz_support {

// A fresh folder under $TMPDIR (else /tmp), removed when the process exits
// normally.  Each call makes another one.
std::filesystem::path scratch_folder(std::string_view purpose);

// A recording of every kind the importer and the readers know at a few
// frames each: samples, a posed model, annotated markers, a scene view.
struct SmallRecording {
    std::string package;  // the exported package bytes
    std::string capture_id;
    std::vector<std::string> artifact_ids;  // samples, spatial, markers, scene
    std::filesystem::path storage;          // the storage it was written into
};
SmallRecording build_small_recording();

// Request bodies of the replay read route for the small recording, one per
// kind of read the page makes.
std::vector<std::string> replay_request_bodies(const SmallRecording& recording);

// Writes `what` and the failed promise to stderr and aborts.
[[noreturn]] void broken(std::string_view what, std::string_view detail = {});

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
