#pragma once
// Which files below a folder some work opens, as inotify reports it: a watch
// on every folder below the root, read out once the work is done.  Only an
// open shows: a file whose status or size alone was looked at, or that was
// read through a descriptor opened before the watch began, does not; nor
// does a file inside a folder the work made itself.

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace fuzz_support {

class OpenedFiles {
public:
    // Starts watching every folder below `root` (the root included).
    explicit OpenedFiles(const std::filesystem::path& root);
    ~OpenedFiles();
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    // The files opened since the watch began, by their paths relative to the
    // root; nothing when the folders could not all be watched or events were
    // lost.
    std::optional<std::set<std::string>> take();

private:
    int fd_ = -1;
    bool complete_ = true;
    std::map<int, std::string> folders_;  // by watch: the folder relative to the root, "" for the root
};

}  // namespace fuzz_support
