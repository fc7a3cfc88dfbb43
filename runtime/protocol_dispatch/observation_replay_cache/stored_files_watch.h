#pragma once
// Whether the stored files of an open recording are still the ones its
// cached reads were made from.  Checking every file of a long recording on
// every read costs as much as the read itself, so instead the kernel is
// asked to report any change under an artifact folder (a file written, cut
// short, replaced, created, removed or renamed, a folder moved away): a read
// then costs one look at that report.  What a cache keeps from a folder is
// trusted only while the folder's watch began before it was read and has seen
// no change since.

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace observation_replay_cache {

// Every folder under a root (the root included), watched from the moment it
// is made.  Changed once anything there changed, the watch's own events were
// lost, or it could not be set up at all: then nothing read from there may
// be kept.
class FolderChangeWatch {
public:
    explicit FolderChangeWatch(const std::filesystem::path& root);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;
    bool changed();

private:
    int fd_ = -1;
    bool changed_ = false;
};

// The watches of the folders a recording's cached reads came from.
class StoredFilesWatches {
public:
    // True when `folder` has been watched without a change since its watch
    // began (before anything was read from it).  Otherwise a new watch is
    // begun, and what was kept from any watched folder must be dropped
    // before the folder is read again.
    bool unchanged_since_watched(const std::filesystem::path& folder);

private:
    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<FolderChangeWatch>> watches_;
};

}  // namespace observation_replay_cache
