#include "observation-core/sample_stream/frame_read_ahead.h"

#include <algorithm>
#include <system_error>

namespace sample_stream {

namespace {

// Pages are dropped, and the reader's position handed on, in steps of this
// many bytes; the helper keeps at most kLead bytes mapped ahead of the reader.
constexpr std::size_t kStep = std::size_t{2} << 20;
constexpr std::size_t kLead = std::size_t{8} << 20;
// Below this, a thread costs more than the pages it would map.
constexpr std::size_t kHelpedBytes = std::size_t{16} << 20;
// A read every this many bytes touches every page.
constexpr std::size_t kPageStride = 4096;

}  // namespace

FrameReadAhead::FrameReadAhead(const FrameBytes& frames, std::size_t first, std::size_t last)
    : frames_(frames),
      first_(std::min(first, frames.size())),
      last_(std::clamp(last, first_, frames.size())),
      passed_(first_),
      published_(first_),
      dropped_(first_) {
    if (!frames.borrowed() || last_ - first_ < kHelpedBytes || std::thread::hardware_concurrency() < 2) return;
    try {
        helper_ = std::jthread([this] { read_ahead(); });
    } catch (const std::system_error&) {
        // No thread to spare: the reader maps its own pages.
    }
}

FrameReadAhead::~FrameReadAhead() {
    if (helper_.joinable()) {
        passed_.store(kStopped);
        passed_.notify_all();
        helper_.join();
    }
    frames_.drop_resident(dropped_, std::max(published_, helper_mapped_));
}

void FrameReadAhead::passed(std::size_t to) {
    to = std::clamp(to, published_, last_);
    if (to - published_ < kStep && to != last_) return;
    published_ = to;
    if (helper_.joinable()) {
        passed_.store(to);
        passed_.notify_one();
        return;
    }
    frames_.drop_resident(dropped_, to);
    dropped_ = to;
}

// Owns dropped_ while it runs; the reader touches it again only after the join.
void FrameReadAhead::read_ahead() {
    const std::uint8_t* bytes = frames_.data();
    std::size_t mapped = first_;
    for (;;) {
        const std::size_t reader = passed_.load();
        if (reader == kStopped) break;
        if (reader - dropped_ >= kStep || (reader == last_ && reader > dropped_)) {
            frames_.drop_resident(dropped_, reader);
            dropped_ = reader;
        }
        if (mapped < last_ && mapped < reader + kLead) {
            // A step's pages mapped by reading a byte of each; pages the
            // reader has already passed are not mapped again.
            const std::size_t from = std::max(mapped, reader), to = std::min(last_, from + kStep);
            unsigned sum = 0;
            for (std::size_t at = from; at < to; at += kPageStride) sum += bytes[at];
            asm volatile("" : : "r"(sum));
            mapped = to;
            continue;
        }
        passed_.wait(reader);
    }
    helper_mapped_ = mapped;
}

}  // namespace sample_stream
