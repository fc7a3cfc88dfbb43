#pragma once
// The parts of a frame file range (frame_file_range.h) that its making (the
// look at the files, the check of their frames) and its filling (the fault
// handler, the blocks' states) share.  Only frame_file_range*.cpp include it,
// and their tests.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/sample.h"
#include "observation-core/stream_artifact/frame_file_identity.h"
#include "observation-core/stream_artifact/frame_file_range.h"

namespace stream_artifact::frame_range {

// Why a block's bytes could not be had: a file found otherwise than the
// range noted it (cut short, changed), or, at the first read of a file, as
// the index cannot use it (missing, a link, not a regular file, shorter than
// its piece); a refusal of the system; a frame that fails its check.
enum class LossKind : std::uint8_t { none, cut_short, changed, system, bad_frame, missing, link, not_regular, shorter };

// A loss as the fault handler writes it down (frame_file_range.cpp).
struct LossText;

// Everything a loss needs for its text, in plain values, so that the fault
// handler writes it without allocating.
struct LossCause {
    LossKind kind = LossKind::none;
    int system_error = 0;  // errno, for `system`
    // The first frame that failed its check, for `bad_frame`.
    std::uint64_t frame_index = 0;
    std::uint8_t service = 0, inverse = 0;
};

// The loss as a reader reports it.
RuntimeStreamArtifactError lost_frame_error(std::string_view artifact_id, const std::filesystem::path& path,
                                            const LossCause& cause);

// A block is a power of two of bytes (whole pages; the last block perhaps
// fewer), about 64 of the range's files but within these bounds.  A read of
// a block costs the files it holds (the first read opens them, each later
// read looks at them), and putting a block in place or letting it go costs
// changes to the process's mappings, which every thread of the process
// waits for: large blocks for large files, smaller ones where files are
// small.
inline constexpr std::size_t kMinBlockBytes = std::size_t{256} << 10;
inline constexpr std::size_t kMaxBlockBytes = std::size_t{8} << 20;
// A range holds at most this many bytes of blocks read (the oldest go
// first), and keeps at most this many of spare blocks' pages for the next
// blocks it reads: a process's new pages cost more to be given than to be
// filled.
inline constexpr std::size_t kHeldBytes = std::size_t{128} << 20;
inline constexpr std::size_t kSpareBytes = std::size_t{16} << 20;
inline constexpr std::size_t kSpareBlocks = 32;
// The threads whose faulting accesses a range keeps what they need for at
// once; one more thread's access is answered as well, only without that.
inline constexpr std::size_t kNeedSlots = 32;
// How often one thread's access may have a block read in for it in one read
// (its block and the one beside it, again and again, should other threads
// let them go before it comes back) before the block is taken for lost, for
// want of room: a read then fails rather than never ending.
inline constexpr std::uint32_t kFillsForOneAccess = 16;

// States of a piece's noted identity.
inline constexpr std::uint32_t kUnnoted = 0;
inline constexpr std::uint32_t kNoting = 1;
inline constexpr std::uint32_t kNoted = 2;

class FrameFileRange final : public sample_stream::FrameBytesOwner {
public:
    explicit FrameFileRange(std::shared_ptr<const FramePieceList> pieces)
        : list(std::move(pieces)), folder(list->folder), names(list->names), starts(list->starts), total(list->total) {}

    std::string artifact_id;
    // The pieces, shared by every range made of them.
    const std::shared_ptr<const FramePieceList> list;
    const std::string& folder;
    const std::vector<std::string>& names;
    const std::vector<std::uint64_t>& starts;
    const std::uint64_t total;
    // Each piece's file as the range first found it, valid once its `noted`
    // word says so: noted by the first read of a block of it, or by the
    // check that made the range.
    std::vector<FrameFileIdentity> identities;
    std::unique_ptr<std::atomic<std::uint32_t>[]> noted;  // kUnnoted, kNoting or kNoted
    FrameRunLayout layout;
    std::uint8_t* base = nullptr;
    std::size_t reserved = 0;  // whole pages
    std::size_t block = 0;     // bytes
    std::size_t blocks = 0;
    std::size_t spare_count = 0;  // of `spares` in use
    std::size_t map_cost = 0;     // taken of the mapping budget
    int folder_fd = -1;
    int slot = -1;
    // One word a block, so that a thread waiting for another's work on the
    // block can sleep on it (a futex) rather than spin.
    std::unique_ptr<std::atomic<std::uint32_t>[]> states;
    // When each block was last read from its files (coarse clock): a file
    // whose change time is not before it may have changed in the same tick.
    std::unique_ptr<std::atomic<std::int64_t>[]> read_at;
    // How often each block was given access anew (put in place, found as it
    // was, or lost to zeros).
    std::unique_ptr<std::atomic<std::uint32_t>[]> placed;
    // The blocks whose pages are in the range, each once, the one brought in
    // longest ago (read from its files, or found as it was) first: when more
    // than `held` are there, that one goes, so a range holds a bounded number
    // of blocks (and of mappings) whatever its reads; when none are left,
    // neither are spares kept (a range that holds nothing holds no memory).
    // A list through `order_prev` and `order_next` (block + 1; 0: none),
    // changed only while holding `order_busy` (a futex word), whose holder
    // does nothing else.
    std::size_t held = 0;
    std::atomic<std::uint32_t> order_busy{0};
    std::unique_ptr<std::uint32_t[]> order_prev, order_next;
    std::unique_ptr<bool[]> ordered;
    std::uint32_t order_oldest = 0, order_newest = 0;
    std::size_t order_count = 0;
    // Blocks being read in whose place make_room kept for them: counted with
    // those in the list, so that fills at once on several threads hold no
    // more between them than the range may.
    std::size_t order_coming = 0;
    // What each thread's latest faulting access here needs (its block, and
    // the one beside it that the access may run into), which no block read
    // in to make room lets go until that thread faults here again or a new
    // read begins: otherwise two blocks that one access needs could each
    // make room for the other, for ever.  See note_need.
    std::atomic<std::uint64_t> needs[kNeedSlots] = {};
    std::atomic<std::uintptr_t> spares[kSpareBlocks] = {};
    // The first loss: the thread that claims it writes its cause and then
    // publishes its piece, and nobody writes the cause again, so whoever
    // sees the piece may read the cause.
    mutable std::atomic<bool> loss_claimed{false};
    mutable std::atomic<int> lost_piece{-1};
    mutable LossCause lost_cause;
    // Each lost block's own piece and cause, written before its state says
    // it is lost, so that every read that meets its zeros names what it
    // lost, not the range's first loss.
    std::unique_ptr<std::uint32_t[]> block_lost_piece;
    std::unique_ptr<LossCause[]> block_lost_cause;
    // How often it was made readable whole (expose_range) since a read's
    // beginning last took that access away.
    mutable std::atomic<std::uint32_t> exposures{0};

    ~FrameFileRange() override;
    std::uint64_t piece_end(std::size_t piece) const { return piece + 1 < starts.size() ? starts[piece + 1] : total; }
    std::size_t piece_at(std::uint64_t offset) const;
    std::uint64_t block_begin(std::size_t b) const { return std::uint64_t{b} * block; }
    std::uint64_t block_end(std::size_t b) const { return std::min<std::uint64_t>(total, block_begin(b) + block); }
    std::size_t block_pages(std::size_t b) const {
        return std::min<std::size_t>(block, reserved - static_cast<std::size_t>(block_begin(b)));
    }
    std::optional<std::filesystem::path> lost_file() const override;
    void drop_resident(std::size_t first, std::size_t last) const override;
    void drop_touched(std::size_t first, std::size_t last) const override;
    // Lets blocks [lo, hi) go, those in place or stale.
    void drop_blocks(std::size_t lo, std::size_t hi) const;
    void fill_ahead(std::size_t first, std::size_t last) const override;
    unsigned passes_at_once() const override;
};

// Sets up the fault handler once; false when the system refuses it.
bool install_handler();
std::size_t page_size();
// Reserves the range and gives it its place in the handler's table; false
// (and nothing held) when the budget or the table has no room for it.
bool place_range(FrameFileRange& range);

// Reads `length` bytes at `offset` of the file; false at its end or an error
// (errno then tells which; 0 at the end).
bool read_at(int fd, std::uint8_t* out, std::uint64_t length, std::uint64_t offset);

// Steps a test may act between: a block's bytes read from its files (not
// yet in place); a new read's beginning about to wait for a block another
// thread is at; its blocks marked stale (their access not yet taken); a
// fault on a block in place or lost about to give it access back; and a
// drop about to wait for a block another thread is at.  The hook runs on
// the thread at that step.
enum class FrameRangeStep { block_read, begin_waits, blocks_marked, access_to_give, drop_waits };
void set_frame_range_step_hook(void (*hook)(FrameRangeStep));

struct FileCloser {
    int fd;
    ~FileCloser();
};

}  // namespace stream_artifact::frame_range
