#include "observation-core/sample_stream/frame_read_ahead.h"

#include <algorithm>
#include <system_error>

namespace sample_stream {

namespace {

// The helper keeps at most this many bytes read ahead of the reader.
constexpr std::size_t kLead = std::size_t{8} << 20;
// Below this, a thread costs more than the blocks it would read.
constexpr std::size_t kHelpedBytes = std::size_t{16} << 20;

}  // namespace

FrameReadAhead::FrameReadAhead(const FrameBytes& frames, std::size_t first, std::size_t last, bool helped)
    : frames_(frames),
      first_(std::min(first, frames.size())),
      last_(std::clamp(last, first_, frames.size())),
      passed_(first_),
      published_(first_),
      dropped_(first_) {
    if (!helped || !frames.borrowed() || last_ - first_ < kHelpedBytes || std::thread::hardware_concurrency() < 2)
        return;
    try {
        helper_ = std::jthread([this] { read_ahead(); });
    } catch (const std::system_error&) {
        // No thread to spare: the reader reads its own blocks.
    }
}

FrameReadAhead::~FrameReadAhead() {
    if (helper_.joinable()) {
        passed_.store(kStopped);
        passed_.notify_all();
        helper_.join();
    }
    frames_.drop_touched(std::min(dropped_, helper_from_), std::max(published_, helper_ahead_));
}

void FrameReadAhead::hand_on(std::size_t to) {
    to = std::clamp(to, published_, last_);
    if (to == published_) return;
    published_ = to;
    // Handed on before the pages are dropped, so a helper that reads pages
    // and then sees a position past them knows they may be behind this drop.
    if (helper_.joinable()) {
        passed_.store(to);
        passed_.notify_one();
    }
    // Dropped by the reader itself, so the pass holds no more than its lead
    // even when the helper is given no time to run.
    frames_.drop_resident(dropped_, to);
    dropped_ = to;
}

void FrameReadAhead::read_ahead() {
    std::size_t ahead = first_, from = last_;
    for (;;) {
        const std::size_t reader = passed_.load();
        if (reader == kStopped) break;
        if (ahead < last_ && ahead < reader + kLead) {
            // A step's blocks read; those the reader has already passed are
            // not read again.  Nothing of them is touched here: a block the
            // reader lets go of meanwhile would only be read back behind it.
            from = std::max(ahead, reader);
            const std::size_t to = std::min(last_, from + kStep);
            frames_.fill_ahead(from, to);
            ahead = to;
            // The reader may have passed some of them meanwhile, and dropped
            // them before they were read again: those go again here.
            const std::size_t now = passed_.load();
            if (now != kStopped && now > from) frames_.drop_resident(from, now);
            continue;
        }
        passed_.wait(reader);
    }
    // The last step's pages may lie behind the reader's last drop.
    helper_from_ = from;
    helper_ahead_ = ahead;
}

}  // namespace sample_stream
