#pragma once
// What the fuzz targets and their seed writer share: a scratch folder of the
// process, the recordings the targets start from, the library and the router
// as the web view meets them, and the one way a target reports a broken
// promise (an abort, which libFuzzer keeps as a crash with its input).

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plorimeth-replay-viewer/viewer/router.h"
#include "protocol/codec/value.h"

namespace fuzz_support {

// A fresh folder under $TMPDIR (else /tmp), removed when the process exits
// normally.  Each call makes another one.
std::filesystem::path scratch_folder(std::string_view purpose);

// A recording written by the fixture builder and exported as a package.
struct SmallRecording {
    std::string package;  // the exported package bytes
    std::string capture_id;
    std::vector<std::string> artifact_ids;  // sample streams, then event, raster and scene streams
    std::filesystem::path storage;          // the storage it was written into
};
// Samples, a posed model, annotated markers and a scene view at a few
// frames each.
SmallRecording build_small_recording();

// A recording with every stored artifact the replay reads open, at a few
// frames each: samples with their tile sidecar, a posed model (its GLB),
// annotated markers, behavior lanes, a raster view and a scene view.
SmallRecording build_every_artifact_recording();

// Request bodies of the replay read route for the small recording, one per
// kind of read the page makes.
std::vector<std::string> replay_request_bodies(const SmallRecording& recording);

// Empties the library folder and leaves it as a first refused import does:
// with its lock and an empty storage.
void reset_library(const std::filesystem::path& library_folder);

// One request through the router, as the web view hands it over.
viewer::RouteResponse route(std::string_view method, std::string_view path, std::string body,
                            const std::filesystem::path& library_folder, viewer::ReplaySession& session);

// An answer the route gives as success must be one JSON document; the text
// parsed, or an abort naming `what`.
codec::JsonValue parsed_answer(const viewer::RouteBody& answer, std::string_view what);
// The same promise kept without building the answer's tree: the text reader
// checks one JSON document as it skips it (the same grammar, depth and UTF-8
// rules as the tree reader).
void check_answer(const viewer::RouteBody& answer, std::string_view what);

// Writes `what` and the failed promise to stderr and aborts.
[[noreturn]] void broken(std::string_view what, std::string_view detail = {});

inline std::string_view text_of(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace fuzz_support
