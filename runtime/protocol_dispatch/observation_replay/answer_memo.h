#pragma once
// Answers of the event overlay read, kept while nothing below the recording's
// storage changes, so that the same overlay asked again is answered without
// resolving the recording and reading its event chunks again.  The viewer's
// own page never sends this read (its markers come with the view tracks):
// the kept answers serve a client of the replay read route that asks for one
// overlay more than once, and no client in this program does.
//
// A kept answer is found only by a request equal to the one it answered in
// every member, and only while the storage is as it was when the answer was
// worked out.  "Nothing changed" is what inotify reports for every folder
// below the storage root: any file written, cut short, renamed, removed or
// given other attributes, any folder made or removed, drops every kept
// answer.  Where the storage cannot be watched so (a file system whose
// changes may come from elsewhere, no inotify left), nothing is kept and
// every read is worked out.  A file can still change where no watch of
// these folders sees it (written through another link to it, outside the
// storage); the first read that finds one of the recording's files changed
// or lost under what it read (replay_cache.h, files_found_changed) drops
// every kept answer too.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "protocol/replay/overlay_requests.h"
#include "protocol/replay/plot_views.h"

namespace observation_replay {

// Whether anything below a folder has changed since the last look.
class FolderChangeWatch {
public:
    explicit FolderChangeWatch(std::filesystem::path root);
    ~FolderChangeWatch();
    FolderChangeWatch(const FolderChangeWatch&) = delete;
    FolderChangeWatch& operator=(const FolderChangeWatch&) = delete;

    // A number that moves on with every change seen; none when the folder
    // is not watched (or no longer can be), so that nothing may be kept.
    std::optional<std::uint64_t> generation();

private:
    bool watch_every_folder();
    void stop();

    std::filesystem::path root_;
    int fd_ = -1;
    bool started_ = false;
    bool folders_changed_ = true;  // a folder appeared: it needs a watch of its own
    std::uint64_t generation_ = 0;
};

// Answers by their request, the newest few.  The whole request record is
// the key: a member its writer leaves out (the overlay's filter and bounds
// are never written) still changes the answer.
template <class Request, class Record> class KeptAnswers {
public:
    std::shared_ptr<const Record> find(const Request& request) const {
        for (const auto& [asked, answer] : entries_)
            if (asked == request) return answer;
        return nullptr;
    }
    void keep(const Request& request, std::shared_ptr<const Record> answer) {
        std::erase_if(entries_, [&](const auto& entry) { return entry.first == request; });
        if (entries_.size() >= kCapacity) entries_.pop_front();
        entries_.emplace_back(request, std::move(answer));
    }
    void clear() { entries_.clear(); }

private:
    static constexpr std::size_t kCapacity = 8;
    std::deque<std::pair<Request, std::shared_ptr<const Record>>> entries_;
};

struct ReplayAnswerMemo {
    explicit ReplayAnswerMemo(std::filesystem::path root) : watch(std::move(root)) {}

    // The generation to look up and keep answers under, after dropping
    // those of an older one; none when nothing can be kept.  It is the
    // storage's change generation moved on by `files_found_changed` (the
    // replay cache's count of files a read found changed): both only grow,
    // so their sum moves whenever either does.  Callers hold the mutex.
    std::optional<std::uint64_t> current(std::uint64_t files_found_changed);

    std::mutex mutex;
    FolderChangeWatch watch;
    std::uint64_t kept_generation = 0;
    KeptAnswers<ProtocolObservationReplayPlorimethEventOverlayRequest, ProtocolObservationReplayPlorimethEventOverlay>
        event_overlays;
    std::uint64_t answered_from_kept = 0;  // how many reads a kept answer served
};

std::shared_ptr<ReplayAnswerMemo> new_replay_answer_memo(std::filesystem::path root);

}  // namespace observation_replay
