#pragma once
// One reader's pass forwards over a recording's frames, with the frames it
// has passed dropped from the resident set behind it (see
// FrameBytes::drop_resident).
//
// Frames read from their files only when first touched (and dropped again)
// would make the reader wait for each block it reaches.  Over a long run of
// such frames a helper thread therefore reads a few megabytes ahead of the
// reader, so the reader finds its blocks in place; the reader drops them as
// it passes, so the pass holds no more than that lead and its own position.
// A short run, frames the recording owns, or a pass that is one of several
// run at once (whose readers read their own blocks on their own cores) is
// passed without a thread.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>

#include "observation-core/sample_stream/recording.h"

namespace sample_stream {

class FrameReadAhead {
public:
    // Bytes [first, last) of `frames` are about to be read forwards; the
    // frames outlive the pass.  Without `helped`, never with a helper.
    FrameReadAhead(const FrameBytes& frames, std::size_t first, std::size_t last, bool helped = true);
    // Drops what the pass read and what the helper read ahead of it.
    ~FrameReadAhead();
    FrameReadAhead(const FrameReadAhead&) = delete;
    FrameReadAhead& operator=(const FrameReadAhead&) = delete;

    // The reader will not read the bytes before `to` again.  Cheap enough to
    // call for every few kilobytes read: only every kStep bytes is it more
    // than a comparison.
    void passed(std::size_t to) {
        if (to >= published_ + kStep || to >= last_) hand_on(to);
    }

private:
    // Pages are dropped, and the reader's position handed on, in steps of
    // this many bytes.
    static constexpr std::size_t kStep = std::size_t{2} << 20;

    void hand_on(std::size_t to);
    void read_ahead();

    const FrameBytes& frames_;
    std::size_t first_, last_;
    // The reader's position as the helper sees it, or kStopped; one value,
    // so a stop can never slip in between the helper's look and its wait.
    std::atomic<std::size_t> passed_;
    static constexpr std::size_t kStopped = SIZE_MAX;
    std::size_t published_;  // the reader's position, handed on in steps
    std::size_t dropped_;    // the bytes before it are dropped
    // Where the helper's last step began and where it stopped reading ahead;
    // the helper's own, read once it is joined.
    std::size_t helper_from_ = SIZE_MAX, helper_ahead_ = 0;
    std::jthread helper_;
};

}  // namespace sample_stream
