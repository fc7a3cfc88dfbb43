// A posted package through the library import route.  A refused package must
// leave the library byte for byte as it was; an accepted one may add its
// recording, but never a temporary entry.  Inputs are mutated as packages
// whose listing stays sealed (fuzz/package_reseal.h), so that they reach the
// checks behind the archive reader and the entry digests.

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>

#include "fuzz/fuzz_support.h"
#include "plorimeth-replay-viewer/library/library_routes.h"
#include "plorimeth-replay-viewer/library/temp_entries.h"

namespace {

namespace fs = std::filesystem;
using fuzz_support::broken;

// Every entry under `root` by relative path: a file's bytes, "<dir>" for a folder.
std::map<std::string, std::string> tree_of(const fs::path& root) {
    std::map<std::string, std::string> tree;
    std::error_code error;
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end; it.increment(error)) {
        const std::string name = fs::relative(it->path(), root).string();
        if (it->is_directory()) {
            tree[name] = "<dir>";
        } else {
            std::ifstream in(it->path(), std::ios::binary);
            tree[name].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (error) broken("could not walk the library", error.message());
    return tree;
}

struct Library {
    fs::path folder;
    std::map<std::string, std::string> baseline;
};

Library& library() {
    static Library lib = [] {
        Library l{fuzz_support::scratch_folder("import") / "Library", {}};
        fuzz_support::reset_library(l.folder);
        l.baseline = tree_of(l.folder);
        return l;
    }();
    return lib;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    library();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Library& lib = library();
    auto answer = viewer::import_library_recording(lib.folder, fuzz_support::text_of(data, size));
    const auto after = tree_of(lib.folder);
    if (!answer) {
        if (after != lib.baseline) {
            std::string changed;
            for (const auto& [name, bytes] : after) {
                auto was = lib.baseline.find(name);
                if (was == lib.baseline.end() || was->second != bytes) changed += "left or changed: " + name + "\n";
            }
            for (const auto& [name, bytes] : lib.baseline) {
                if (!after.contains(name)) changed += "removed: " + name + "\n";
            }
            broken("a refused import changed the library", answer.error().text + "\n" + changed);
        }
        return 0;
    }
    for (const auto& [name, bytes] : after) {
        if (viewer::is_temp_entry_name(fs::path(name).filename().string())) {
            broken("an import left a temporary entry", name);
        }
    }
    fuzz_support::reset_library(lib.folder);
    if (tree_of(lib.folder) != lib.baseline) broken("the library does not return to its first state");
    return 0;
}
