#pragma once
// Answers of repeated reads, kept while nothing below the recording's
// storage changes.  The page asks for the event overlay of the window it
// shows on every redraw, and most redraws (a hover, a gain, a theme) keep the
// window; such a repeat is answered from the kept answer instead of resolving
// the recording and reading its event chunks again.
//
// "Nothing changed" is what inotify reports for every folder below the
// storage root: any file written, cut short, renamed, removed or given other
// attributes, any folder made or removed, drops every kept answer.  Where the
// storage cannot be watched so (a file system whose changes may come from
// elsewhere, no inotify left), nothing is kept and every read is worked out.

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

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

// Answers by the text of their request, the newest few.
template <class Record> class KeptAnswers {
public:
    std::shared_ptr<const Record> find(const std::string& key) const {
        for (const auto& [k, answer] : entries_)
            if (k == key) return answer;
        return nullptr;
    }
    void keep(std::string key, std::shared_ptr<const Record> answer) {
        std::erase_if(entries_, [&](const auto& entry) { return entry.first == key; });
        if (entries_.size() >= kCapacity) entries_.pop_front();
        entries_.emplace_back(std::move(key), std::move(answer));
    }
    void clear() { entries_.clear(); }

private:
    static constexpr std::size_t kCapacity = 8;
    std::deque<std::pair<std::string, std::shared_ptr<const Record>>> entries_;
};

struct ReplayAnswerMemo {
    explicit ReplayAnswerMemo(std::filesystem::path root) : watch(std::move(root)) {}

    // The generation to look up and keep answers under, after dropping
    // those of an older one; none when nothing can be kept.  Callers hold
    // the mutex.
    std::optional<std::uint64_t> current();

    std::mutex mutex;
    FolderChangeWatch watch;
    std::uint64_t kept_generation = 0;
    KeptAnswers<ProtocolObservationReplayPlorimethEventOverlay> event_overlays;
    std::uint64_t answered_from_kept = 0;  // how many reads a kept answer served
};

std::shared_ptr<ReplayAnswerMemo> new_replay_answer_memo(std::filesystem::path root);

}  // namespace observation_replay
