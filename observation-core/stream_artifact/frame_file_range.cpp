// Filling a frame file range: the fault handler, the blocks' states, their
// pages.  Making one (looking at the files, checking their frames) is in
// frame_file_opening.cpp.
// Kept whole: the fault handler and all it calls share state no other unit
// may touch (the slots of live ranges, the spare pages, the loss count); cut
// in two, that state would be visible beyond the code the handler trusts.
//
// The fault handler runs wherever a read of a range faults: inside any code
// of any thread, perhaps while that thread holds a lock or is inside the
// allocator.  So the handler and everything it calls keep these rules:
// - no allocation and no freeing (no std::string or std::vector made,
//   copied or resized, no make_shared, exceptions, iostreams): what a loss
//   needs is written into plain arrays and values (LossCause, the thread's
//   LossNote), and texts are read as they lie (std::string_view);
// - no mutex and no condition variable.  The only locks are two kinds of
//   futex word taken by hold_word: a range's list of blocks in place
//   (order_busy) and the latest loss (g_latest_loss.busy).  Whoever holds
//   one touches no range's bytes, takes no other lock and waits for nothing,
//   so a fault never waits for a lock its own thread holds.  Otherwise a
//   thread waits for another's work on a block or a piece only by a futex on
//   that word, which the other wakes, and never for anything that itself
//   waits on a fault;
// - only calls the system defines as safe in a signal handler, and these:
//   openat, fstat, fstatat, pread, close, mmap, mremap, mprotect, munmap,
//   madvise, futex, gettid, clock_gettime; no stdio, no strerror (the text
//   of an errno is made by the reader, later);
// - errno as it found it, and atomics (lock-free) for every word it shares;
// - the range's vectors and names only read, never resized: they are set
//   before the range is placed in the handler's table;
// - whatever reads run beside one another, a fault is judged not ours only
//   when it comes back with no read begun since nor under way: a read's
//   beginning may take access away between the giving of it and the
//   faulting instruction's retry (g_reads);
// - access to a block's place is given only by the thread that holds the
//   block (its state taken: filling, looking, giving), and a block is let
//   go only by one that holds it, once its access is taken: so no thread
//   ever reads a place without its bytes, nor, past a read's beginning, a
//   lost block's zeros whose loss that read did not count;
// - the only access given to more than one block at once is the whole
//   range's, when a lost block's alone cannot be had: any block's place may
//   then be read, with its bytes or without, so until a read's beginning
//   takes that access away every read that runs fails (expose_range);
// - every change of pages may be refused (the process may have no mapping
//   to spare, whatever this file keeps to), and none is taken as done
//   unless it was: access that cannot be given takes the road of a loss
//   (the read fails naming a file), never a return that faults again; pages
//   that cannot go stay where they are, stale; and a fault nothing can
//   answer (not even the whole range's access) is passed on, ending the
//   process as it would have without us;
// - every wait for a fill ends: a block read in to make room never lets go
//   one that some thread's faulting access needs (note_need), so an access
//   across two blocks never has each read in at the other's cost, and one
//   access has blocks read in for it a bounded number of times
//   (kFillsForOneAccess) before they count as lost for want of room.
#include "observation-core/stream_artifact/frame_file_range.h"

#include <fcntl.h>
#include <linux/futex.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>

#include "observation-core/sample_stream/sample.h"
#include "observation-core/stream_artifact/frame_file_range_parts.h"

// Under the thread checker, changing a block's pages is kept out of what it
// watches (see set_access).
#if defined(__SANITIZE_THREAD__)
#define PLORIMETH_THREAD_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PLORIMETH_THREAD_CHECKED 1
#endif
#endif

#ifdef PLORIMETH_THREAD_CHECKED
extern "C" void AnnotateIgnoreWritesBegin(const char* file, int line);
extern "C" void AnnotateIgnoreWritesEnd(const char* file, int line);
#endif

#ifndef MREMAP_DONTUNMAP
#define MREMAP_DONTUNMAP 4
#endif

namespace stream_artifact {

using namespace frame_range;

namespace {

std::size_t g_page_size = 0;
constexpr std::size_t kLargePage = std::size_t{2} << 20;

// Block states.  A block in place is readable; a stale one holds bytes a
// read must look at again before it uses them; the passing states have one
// thread at work on the block, which others wait for.
constexpr std::uint32_t kEmpty = 0;     // nothing read, no access
constexpr std::uint32_t kFilling = 1;   // being read from its files
constexpr std::uint32_t kInPlace = 2;   // read and looked at by the read under way
constexpr std::uint32_t kStale = 3;     // read, not yet looked at by this read; no access
constexpr std::uint32_t kLooking = 4;   // its files being looked at
constexpr std::uint32_t kDropping = 5;  // its pages being let go
constexpr std::uint32_t kLost = 6;      // zeros in place of bytes that could not be had
constexpr std::uint32_t kGiving = 7;    // in place or lost, its access being given back by a fault

// The ranges the handler answers for.  A slot is filled owner first and
// emptied range first, so a handler that sees a range also sees its owner;
// a range is emptied before it is unmapped, so an address reused by a later
// mapping never finds the old owner.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<FrameFileRange*> owner{nullptr};
};
constexpr std::size_t kSlots = 64;
Slot g_slots[kSlots];
std::mutex g_slot_mutex;
struct sigaction g_previous_segv {};
// Losses so far: every time a thread met bytes that could not be had, the
// first time a block was lost and each time a later read touched its zeros.
// A thread that reads a block another thread has just lost takes no fault of
// its own, so a watch also looks for losses counted while it lived.
std::atomic<std::uint64_t> g_losses{0};
// Moves on twice at every read's beginning, before its blocks are marked and
// once their access is taken: a fault that comes back after it moved is the
// later read's to answer, not a repeat of the one before.  Odd while a
// beginning is under way, whose taking of access may yet follow a fault's
// giving it, so that a fault given access then may come back at once and
// still be ours.
std::atomic<std::uint64_t> g_reads{0};

// Ranges made readable whole so far (expose_range), and how many of those a
// read's beginning took that access from again.  A watch fails if one of
// them had not ended when it began, or began since.
std::atomic<std::uint64_t> g_exposures{0};
std::atomic<std::uint64_t> g_exposures_ended{0};

// Called at the steps tests interleave with (set_frame_range_step_hook).
std::atomic<void (*)(FrameRangeStep)> g_step_hook{nullptr};

// The mapping budget and what the live ranges hold of it.
std::atomic<std::size_t> g_budget{0};
std::atomic<std::size_t> g_reserved_maps{0};

}  // namespace

// A loss as its text needs it, in plain arrays, so that writing it from the
// handler allocates nothing.
struct frame_range::LossText {
    LossCause cause;
    char artifact_id[256];
    char path[4096];
};

// What the handler notes for the thread that read the lost bytes, in the
// watch it is inside of.
struct FrameLossWatch::Note {
    bool lost = false;
    LossText text;
};

namespace {

// The thread's innermost watch and its note (none: what the thread loses is
// counted and kept as the latest loss only).
thread_local FrameLossWatch* t_watch = nullptr;
thread_local FrameLossWatch::Note* t_note = nullptr;

// The latest loss of any thread.  A read's bytes may be lost on a thread
// other than the one that answers it (one folding a part of its view, or
// reading ahead of it), which has ended, and its range may be gone too, by
// the time the read asks: what the read is told lives here, not in either.
// Written and read only while holding `busy` (a futex word), and nobody
// holding it touches a range's bytes, so a fault never waits for itself.
struct LatestLoss {
    std::atomic<std::uint32_t> busy{0};
    LossText text;
};
LatestLoss g_latest_loss;

// Writes `first` and then `second` into `out`, cut to its capacity.  (An
// empty view may point nowhere, which memcpy may not be given.)
void copy_bounded(char* out, std::size_t capacity, std::string_view first, std::string_view second = {}) {
    const std::size_t n = std::min(first.size(), capacity - 1);
    if (n != 0) std::memcpy(out, first.data(), n);
    const std::size_t m = std::min(second.size(), capacity - 1 - n);
    if (m != 0) std::memcpy(out + n, second.data(), m);
    out[n + m] = '\0';
}

// The address a fault on this thread last returned from without changing
// anything, for a block in place, how often that block had been put in place
// then, and in which read: the same fault again, in the same read, the block
// not put in place anew meanwhile (another thread may let a block go and read
// it in again between two of this thread's faults on it), is not one the
// ranges account for (a write, say).
thread_local std::uintptr_t t_fault_again = 0;
thread_local std::uint32_t t_fault_placed = 0;
thread_local std::uint64_t t_fault_read = 0;

// A block's new state, and every thread waiting for it woken.
void settle(std::atomic<std::uint32_t>& state, std::uint32_t value) {
    state.store(value);
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&state), FUTEX_WAKE_PRIVATE, INT32_MAX, nullptr, nullptr, 0);
}

// Sleeps while the block's state is `seen`.
void wait_while(std::atomic<std::uint32_t>& state, std::uint32_t seen) {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&state), FUTEX_WAIT_PRIVATE, seen, nullptr, nullptr, 0);
}

std::int64_t coarse_now_ns() {
    // The coarse clock stamps file times; a time taken finer could run ahead
    // of a stamp made after it.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void pass_on(const struct sigaction& previous, int signal_number, siginfo_t* info, void* context) {
    if (previous.sa_flags & SA_SIGINFO) {
        if (previous.sa_sigaction != nullptr) {
            previous.sa_sigaction(signal_number, info, context);
            return;
        }
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal_number);
        return;
    }
    // The default action: a fault is taken again on return and ends the
    // process as it would have without us; a sent signal is raised again.
    ::signal(signal_number, SIG_DFL);
    if (info == nullptr || info->si_code <= 0) ::raise(signal_number);
}

// The owner of a faulting address, if one of the ranges holds it.
FrameFileRange* owner_of(std::uintptr_t address) {
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load();
        if (begin == 0 || address < begin || address >= slot.end.load()) continue;
        return slot.owner.load();
    }
    return nullptr;
}

// Changing pages stores nothing a reader could race with: a reader meets
// either no access (and waits for the block) or the whole block.  The thread
// checker takes each such call for a store to every byte, so it is told to
// leave them out, or every read of a block another thread put in place would
// be reported as a race.
struct Unwatched {
#ifdef PLORIMETH_THREAD_CHECKED
    Unwatched() { AnnotateIgnoreWritesBegin(__FILE__, __LINE__); }
    ~Unwatched() { AnnotateIgnoreWritesEnd(__FILE__, __LINE__); }
#endif
};

[[nodiscard]] bool set_access(void* at, std::size_t length, int protection) {
    [[maybe_unused]] const Unwatched unwatched;
    return ::mprotect(at, length, protection) == 0;
}

// Moves the pages at `from` over the block at `at`, in one step.
[[nodiscard]] bool move_pages(void* from, void* at, std::size_t length) {
    [[maybe_unused]] const Unwatched unwatched;
    return ::mremap(from, length, length, MREMAP_MAYMOVE | MREMAP_FIXED, at) != MAP_FAILED;
}

// `length` bytes of new pages, writable, on a boundary of `alignment` (a
// power of two of pages), or MAP_FAILED.  Cutting the ends off may need a
// mapping the process cannot have: then nothing is kept, rather than pages
// that are one mapping with more than the caller asked for (moving them, or
// letting them go, would need another split).
[[nodiscard]] void* aligned_pages(std::size_t length, std::size_t alignment, int protection, int flags) {
    void* got = ::mmap(nullptr, length + alignment, protection, flags | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (got == MAP_FAILED) return got;
    const auto at = reinterpret_cast<std::uintptr_t>(got);
    const std::uintptr_t start = (at + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    const std::uintptr_t end = start + length, got_end = at + length + alignment;
    if (start > at && ::munmap(got, start - at) != 0) {
        ::munmap(got, length + alignment);
        return MAP_FAILED;
    }
    if (got_end > end && ::munmap(reinterpret_cast<void*>(end), got_end - end) != 0) {
        ::munmap(reinterpret_cast<void*>(start), got_end - start);
        return MAP_FAILED;
    }
    return reinterpret_cast<void*>(start);
}

// A new block's pages.  Being given many small pages costs more than
// reading into them, so a block of whole large pages asks for those (where
// the system has them; it is only advice), and moves as such into its place.
void* new_pages(std::size_t length) {
    if (length % kLargePage != 0)
        return ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    void* pages = aligned_pages(length, kLargePage, PROT_READ | PROT_WRITE, 0);
#ifdef MADV_HUGEPAGE
    if (pages != MAP_FAILED) ::madvise(pages, length, MADV_HUGEPAGE);
#endif
    return pages;
}

// Moves the pages at `at` out to be kept as a spare, leaving their place
// reserved and empty; MAP_FAILED when they cannot be.  Large pages go to a
// place on a large page's boundary: moved anywhere else, each is split into
// small pages, which the block they are read into next keeps, so that every
// change of its access or place then costs a step per small page.
void* move_out(void* at, std::size_t length) {
    // With MREMAP_DONTUNMAP the C library passes a new address on whether or
    // not it is given one: left out, whatever the register held is the
    // system's hint, and one off a page's boundary refuses the move.
    if (length % kLargePage != 0)
        return ::mremap(at, length, length, MREMAP_MAYMOVE | MREMAP_DONTUNMAP, static_cast<void*>(nullptr));
    void* to = aligned_pages(length, kLargePage, PROT_NONE, MAP_NORESERVE);
    if (to == MAP_FAILED) return to;
    void* moved = ::mremap(at, length, length, MREMAP_MAYMOVE | MREMAP_DONTUNMAP | MREMAP_FIXED, to);
    if (moved == MAP_FAILED) ::munmap(to, length);
    return moved;
}

// Makes a block's place reserved pages again, mapped just as the range was
// at first: the system merges such a mapping with the reserved pages beside
// it (the same flags, and offsets that follow on from theirs), so a place
// let go is no mapping of its own.  Pages once a block's never merge back by
// themselves: they keep the flags and the offset they were made with, and a
// place they were moved out of (move_out) keeps them too.
[[nodiscard]] bool reserve_again(void* at, std::size_t length) {
    [[maybe_unused]] const Unwatched unwatched;
    return ::mmap(at, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_FIXED, -1, 0) != MAP_FAILED;
}

// Lets a block's pages go: it has no access and nothing in it again.  When
// its place cannot be reserved anew, the pages are emptied where they are
// instead (their place then reads as zeros, should it be given access).
// False when even that is refused: the block's bytes are still there,
// without access.
[[nodiscard]] bool release_pages(void* at, std::size_t length) {
    if (reserve_again(at, length)) return true;
    [[maybe_unused]] const Unwatched unwatched;
    return ::madvise(at, length, MADV_DONTNEED) == 0;
}

void* take_spare(const FrameFileRange& owner) {
    auto& spares = const_cast<FrameFileRange&>(owner).spares;
    for (std::size_t i = 0; i < owner.spare_count; ++i) {
        auto& spare = spares[i];
        std::uintptr_t held = spare.load();
        if (held != 0 && spare.compare_exchange_strong(held, 0)) return reinterpret_cast<void*>(held);
    }
    return nullptr;
}

// Lets every spare go.
void release_spares(const FrameFileRange& owner) {
    auto& spares = const_cast<FrameFileRange&>(owner).spares;
    for (std::size_t i = 0; i < owner.spare_count; ++i)
        if (const std::uintptr_t held = spares[i].exchange(0)) ::munmap(reinterpret_cast<void*>(held), owner.block);
}

// Takes a futex word used as a lock (0 free, 1 held); settle(word, 0) gives
// it back.
void hold_word(std::atomic<std::uint32_t>& busy) {
    for (std::uint32_t free = 0; !busy.compare_exchange_weak(free, 1); free = 0) wait_while(busy, 1);
}

// The list of blocks in place, oldest brought in first (FrameFileRange::
// order_prev).  Its lock is held only for the list's own steps, which touch
// no range's bytes, so a fault never waits for it while holding it.
struct OrderHeld {
    explicit OrderHeld(const FrameFileRange& owner) : range(const_cast<FrameFileRange&>(owner)) {
        hold_word(range.order_busy);
    }
    ~OrderHeld() { settle(range.order_busy, 0); }
    OrderHeld(const OrderHeld&) = delete;
    OrderHeld& operator=(const OrderHeld&) = delete;

    void unlink(std::size_t b) {
        if (!range.ordered[b]) return;
        const std::uint32_t prev = range.order_prev[b], next = range.order_next[b];
        (prev != 0 ? range.order_next[prev - 1] : range.order_oldest) = next;
        (next != 0 ? range.order_prev[next - 1] : range.order_newest) = prev;
        range.ordered[b] = false;
        --range.order_count;
    }
    void link_newest(std::size_t b) {
        unlink(b);
        const auto entry = static_cast<std::uint32_t>(b + 1);
        range.order_prev[b] = range.order_newest;
        range.order_next[b] = 0;
        (range.order_newest != 0 ? range.order_next[range.order_newest - 1] : range.order_oldest) = entry;
        range.order_newest = entry;
        range.ordered[b] = true;
        ++range.order_count;
    }
    void link_oldest(std::size_t b) {
        unlink(b);
        const auto entry = static_cast<std::uint32_t>(b + 1);
        range.order_prev[b] = 0;
        range.order_next[b] = range.order_oldest;
        (range.order_oldest != 0 ? range.order_prev[range.order_oldest - 1] : range.order_newest) = entry;
        range.order_oldest = entry;
        range.ordered[b] = true;
        ++range.order_count;
    }

    FrameFileRange& range;
};

// Blocks [first, first + count) of a range: what one access needs.
struct Need {
    std::size_t first = 0;
    std::size_t count = 0;
    bool holds(std::size_t b) const { return b >= first && b - first < count; }
};

// The blocks a faulting access at `address`, in block `b`, may need: `b`,
// and the block beside it when the address lies within a page of that side.
// An access that runs across the boundary faults on whichever of its two
// blocks has no access (the first page it cannot read), so either may be
// the one it faulted in, and it goes on only once both are readable.
Need need_of(const FrameFileRange& owner, std::size_t b, std::uintptr_t address) {
    const auto begin = reinterpret_cast<std::uintptr_t>(owner.base + owner.block_begin(b));
    const std::uintptr_t end = begin + owner.block_pages(b);
    if (b > 0 && address - begin < g_page_size) return {b - 1, 2};
    if (b + 1 < owner.blocks && end - address <= g_page_size) return {b, 2};
    return {b, 1};
}

// A need as a range keeps it for a thread: the thread's id (32 bits; the
// system gives no two live threads one, and ids are never 0), whether it
// holds two blocks, and its first block (31 bits; place_range makes no range
// of more).  0: no need.  A read's beginning empties every slot (needs noted
// in an earlier read no longer hold: it took every block's access, and a
// thread that still needs one faults again), so no count of reads is kept,
// which would come round again.
constexpr std::uint64_t need_word(std::uint32_t thread, Need need) {
    return std::uint64_t{thread} << 32 | std::uint64_t{need.count > 1} << 31 | (need.first & 0x7FFF'FFFF);
}

// Notes what this thread's access needs, in place of what its last one here
// did, in its own slot or an empty one.  With every slot taken by other
// threads it is not kept, and only the block read in for it keeps it
// (make_room's `keep`).
void note_need(const FrameFileRange& owner, Need need) {
    auto& needs = const_cast<FrameFileRange&>(owner).needs;
    // Asked each time, not kept: a child process's thread is not its
    // parent's, whose id a kept copy would be.
    const auto thread = static_cast<std::uint32_t>(::gettid());
    const std::uint64_t word = need_word(thread, need);
    // Only this thread writes a word with its id, so it has one slot at most,
    // which a read's beginning may empty meanwhile.
    for (auto& slot : needs)
        for (std::uint64_t seen = slot.load(); (seen >> 32) == thread;)
            if (slot.compare_exchange_weak(seen, word)) return;
    for (auto& slot : needs)
        for (std::uint64_t seen = slot.load(); seen == 0;)
            if (slot.compare_exchange_weak(seen, word)) return;
}

// What this thread's last access here needed is needed no more.
void forget_need(const FrameFileRange& owner) {
    auto& needs = const_cast<FrameFileRange&>(owner).needs;
    const auto thread = static_cast<std::uint32_t>(::gettid());
    for (auto& slot : needs)
        for (std::uint64_t seen = slot.load(); (seen >> 32) == thread;)
            if (slot.compare_exchange_weak(seen, 0)) return;
}

// Whether some thread's access of this read needs block `b`.
bool needed(const FrameFileRange& owner, std::size_t b) {
    for (const auto& slot : owner.needs) {
        const std::uint64_t word = slot.load();
        if (word == 0) continue;
        if (Need{word & 0x7FFF'FFFF, (word >> 31 & 1) != 0 ? std::size_t{2} : std::size_t{1}}.holds(b)) return true;
    }
    return false;
}

// Takes the pages of block `b` (the caller's, without access) out of the
// range, keeping them as a spare where there is room: the block stays
// reserved, empty, and is read again when next touched.  False when they
// can be neither moved out nor let go: nothing changed.
[[nodiscard]] bool let_go(const FrameFileRange& owner, std::size_t b) {
    auto& range = const_cast<FrameFileRange&>(owner);
    std::uint8_t* at = owner.base + owner.block_begin(b);
    const std::size_t length = owner.block_pages(b);
    bool out = false;
    // The last block's pages go with it: a range that holds nothing holds no
    // memory (one about to be read in counts: it would take a spare at once).
    // Another block may go meanwhile, but whichever of them leaves the list
    // last finds every spare stored and lets it go.
    bool others = false;
    {
        const OrderHeld order(owner);
        others = order.range.order_count + order.range.order_coming > (order.range.ordered[b] ? 1 : 0);
    }
    if (length == owner.block && others)
        for (std::size_t i = 0; i < owner.spare_count && !out; ++i) {
            auto& spare = range.spares[i];
            if (spare.load() != 0) continue;
            [[maybe_unused]] const Unwatched unwatched;
            // The pages move out; their place stays reserved, so no other
            // mapping of the process can come to lie inside the range.
            void* moved = move_out(at, length);
            if (moved == MAP_FAILED) break;
            // The place they left is one mapping with its neighbours only
            // once reserved anew.  Should that be refused, the pages go
            // back, and the block is let go as if there were no room for a
            // spare; should even that be refused, the place stays empty and
            // apart, which only a system short of its own memory does.
            if (!reserve_again(at, length)) {
                if (move_pages(moved, at, length)) break;
                ::munmap(moved, length);
                out = true;
                break;
            }
            out = true;
            std::uintptr_t none = 0;
            if (::mprotect(moved, length, PROT_READ | PROT_WRITE) != 0 ||
                !spare.compare_exchange_strong(none, reinterpret_cast<std::uintptr_t>(moved)))
                ::munmap(moved, length);
        }
    if (!out && !release_pages(at, length)) return false;
    bool last = false;
    {
        OrderHeld order(owner);
        order.unlink(b);
        last = order.range.order_count == 0;
    }
    if (last) release_spares(owner);
    return true;
}

void write_loss(LossText& text, const FrameFileRange& owner, std::size_t piece, const LossCause& cause) {
    copy_bounded(text.artifact_id, sizeof text.artifact_id, owner.artifact_id);
    copy_bounded(text.path, sizeof text.path, owner.folder, owner.names[piece]);
    text.cause = cause;
}

void hold_latest_loss() { hold_word(g_latest_loss.busy); }

// Notes a meeting with a block's lost bytes for the owner (its first), for
// the reading thread (its first) and as the latest loss, and counts it.
void note_loss(const FrameFileRange& owner, std::size_t piece, const LossCause& cause) {
    // One thread claims the first place; a loss racing it leaves the cause
    // alone, which readers may read as soon as the piece is published.
    if (!owner.loss_claimed.load() && !owner.loss_claimed.exchange(true)) {
        owner.lost_cause = cause;
        owner.lost_piece.store(static_cast<int>(piece));
    }
    if (t_note != nullptr && !t_note->lost) {
        write_loss(t_note->text, owner, piece, cause);
        t_note->lost = true;
    }
    // Counted while the latest loss is held, so that a watch that sees the
    // count moved finds the loss that moved it, or a later one.
    hold_latest_loss();
    write_loss(g_latest_loss.text, owner, piece, cause);
    g_losses.fetch_add(1);
    settle(g_latest_loss.busy, 0);
}

LossCause read_failure() { return errno == 0 ? LossCause{LossKind::cut_short} : LossCause{LossKind::system, errno}; }

// Opens a piece's file and finds it as noted, or says why not.  The first
// read of a piece notes its file as it finds it, and every read after finds
// it so or fails: a file no longer there, a link or other file in its place
// is not the file the range was read from.
int open_piece(const FrameFileRange& owner, std::size_t piece, LossCause& cause) {
    std::atomic<std::uint32_t>& noted = owner.noted[piece];
    // O_NONBLOCK: a pipe put in a file's place must not hold the read.
    const int fd =
        ::openat(owner.folder_fd, owner.names[piece].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        if (error != ENOENT && error != ELOOP)
            cause = {LossKind::system, error};
        else if (noted.load() == kNoted)
            cause = {LossKind::changed};
        else
            cause = {error == ENOENT ? LossKind::missing : LossKind::link};
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        cause = {LossKind::system, errno};
        ::close(fd);
        return -1;
    }
    const FrameFileIdentity now = frame_file_identity(st);
    const std::uint64_t needed = owner.piece_end(piece) - owner.starts[piece];
    for (;;) {
        std::uint32_t seen = noted.load();
        if (seen == kNoted) break;
        if (seen == kNoting) {
            wait_while(noted, seen);
            continue;
        }
        if (!S_ISREG(st.st_mode) || now.size < needed) {
            // Nothing is noted: every read of it fails so, until it serves.
            cause = S_ISDIR(st.st_mode)    ? LossCause{LossKind::system, EISDIR}
                    : !S_ISREG(st.st_mode) ? LossCause{LossKind::not_regular}
                                           : LossCause{LossKind::shorter};
            ::close(fd);
            return -1;
        }
        if (noted.compare_exchange_strong(seen, kNoting)) {
            const_cast<FrameFileRange&>(owner).identities[piece] = now;
            settle(noted, kNoted);
            return fd;
        }
    }
    const FrameFileIdentity& was = owner.identities[piece];
    if (now != was) {
        const bool shorter = now.device == was.device && now.inode == was.inode && now.size < needed;
        cause = {shorter ? LossKind::cut_short : LossKind::changed};
        ::close(fd);
        return -1;
    }
    return fd;
}

// Checks the frames with a byte in [from, to) of piece `i` (open as `fd`),
// whose bytes from `from` on are at `bytes`: frames lie on multiples of the
// frame size from the range's start, and a piece holds whole frames.  Those
// whose two head bytes lie in what was read are checked there, the (at most
// two) at the edges from the file.  False with the cause of the first fault.
bool check_piece_part(const FrameFileRange& owner, int fd, std::size_t i, std::uint64_t from, std::uint64_t to,
                      const std::uint8_t* bytes, LossCause& cause) {
    const std::uint64_t fs = owner.layout.frame_size;
    if (fs < 2) return true;
    const std::uint64_t start = owner.starts[i], end = owner.piece_end(i);
    const std::uint64_t first = from / fs * fs;
    const std::uint64_t inner = (from + fs - 1) / fs * fs;
    const std::uint64_t inner_count = inner + 1 < to ? (to - inner - 2) / fs + 1 : 0;
    const std::uint64_t after = inner + inner_count * fs;  // the first frame past them
    std::uint64_t bad = UINT64_MAX;
    std::uint8_t head[2] = {0, 0};
    const auto edge = [&](std::uint64_t at) {
        if (bad != UINT64_MAX || at < start || at >= end) return true;
        if (!read_at(fd, head, 2, at - start)) {
            cause = read_failure();
            return false;
        }
        if (sample_stream::frame_service_fails(head[0], head[1])) bad = at;
        return true;
    };
    if (first < from && !edge(first)) return false;
    if (bad == UINT64_MAX && inner_count != 0) {
        const std::uint64_t k = sample_stream::first_failing_frame(bytes + (inner - from), inner_count, fs);
        if (k < inner_count) {
            bad = inner + k * fs;
            head[0] = bytes[bad - from];
            head[1] = bytes[bad - from + 1];
        }
    }
    if (after < to && !edge(after)) return false;
    if (bad == UINT64_MAX) return true;
    cause = {LossKind::bad_frame, 0, owner.layout.first_index + bad / fs, head[0], head[1]};
    return false;
}

// Reads the block's bytes from its files into `into` (its pages), checking
// every frame with a byte in it (those that begin in the block before or end
// in the one after included: a read may touch any byte of a frame first);
// false with the piece and cause of the first that failed.  The pages are
// this thread's alone until they are moved into place.  Their address may be
// one that other pages had before, moved away by mremap, which the thread
// checker does not follow: it would take this thread's stores for a race
// with the stores into those, so they are left out (no other thread reads
// the pages where they are).
bool read_block(const FrameFileRange& owner, std::size_t b, std::uint8_t* into, std::size_t& failed_piece,
                LossCause& cause) {
    const std::uint64_t lo = owner.block_begin(b), hi = owner.block_end(b);
    for (std::size_t i = owner.piece_at(lo); i < owner.starts.size() && owner.starts[i] < hi; ++i) {
        const std::uint64_t start = owner.starts[i], end = owner.piece_end(i);
        if (end <= lo || end == start) continue;
        const std::uint64_t from = std::max(lo, start), to = std::min(hi, end);
        failed_piece = i;
        const FileCloser file{open_piece(owner, i, cause)};
        if (file.fd < 0) return false;
        bool read = false;
        {
            [[maybe_unused]] const Unwatched unwatched;
            read = read_at(file.fd, into + (from - lo), to - from, from - start);
        }
        if (!read) {
            cause = read_failure();
            return false;
        }
        if (!check_piece_part(owner, file.fd, i, from, to, into + (from - lo), cause)) return false;
        // A write that raced the read leaves another identity behind.
        struct stat st {};
        if (::fstat(file.fd, &st) != 0 || frame_file_identity(st) != owner.identities[i]) {
            cause = {LossKind::changed};
            return false;
        }
    }
    // Bytes of the last page past the frames read as zeros.
    [[maybe_unused]] const Unwatched unwatched;
    std::memset(into + (hi - lo), 0, owner.block_pages(b) - (hi - lo));
    return true;
}

// What a block is brought in for: the access that needs `keep`, at byte
// `touched` of the range (whose file a loss that is no file's own names);
// `give_up` once it has had blocks read in for it too often.  A read ahead
// (`ahead`, keeping the blocks it reads ahead) reads a block only into room
// the range has: nothing needs it yet.
struct ForAccess {
    Need keep;
    std::uint64_t touched = 0;
    bool give_up = false;
    bool ahead = false;
};

// A block's lost piece as block_lost_piece holds it: the file whose bytes
// could not be had, or, for a loss no file caused (kTouchedPiece), the one
// a meeting with it touched.
constexpr std::uint32_t kTouchedPiece = UINT32_MAX;
std::size_t lost_piece_of(const FrameFileRange& owner, std::size_t b, std::uint64_t touched) {
    const std::uint32_t piece = owner.block_lost_piece[b];
    return piece != kTouchedPiece ? piece : owner.piece_at(std::min(touched, owner.total - 1));
}

// Makes room for block `b`: while the range holds more blocks than it may,
// the one brought in longest ago goes, but never one that `keep` (the
// access `b` is read in for) or another thread's faulting access needs, nor
// one another thread is at.  With `coming`, `b` is about to be read in, and a
// place is kept for it (order_coming) until it is in place or lost, so that
// the range never maps more than it took of the budget, not even while
// several threads read blocks in at once.  Should every block be needed or
// busy, the range holds more for a while (a place is kept all the same),
// until a later block read in makes room; only a read ahead is refused
// then, and false returned, with no place kept.  Called again once `b` is in
// place, for blocks that other threads' accesses forced in meanwhile.
bool make_room(const FrameFileRange& owner, std::size_t b, Need keep, bool coming, bool ahead = false) {
    for (;;) {
        std::size_t gone = owner.blocks;
        {
            OrderHeld order(owner);
            const std::size_t after = order.range.order_count + order.range.order_coming + (coming ? 1 : 0);
            const auto keep_place = [&] {
                if (!coming) return true;
                if (ahead && after > owner.held) return false;
                ++order.range.order_coming;
                return true;
            };
            if (after <= owner.held) return keep_place();
            for (std::uint32_t entry = order.range.order_oldest; entry != 0;
                 entry = order.range.order_next[entry - 1]) {
                const std::size_t c = entry - 1;
                if (c == b || keep.holds(c) || needed(owner, c)) continue;
                std::uint32_t seen = owner.states[c].load();
                if ((seen == kInPlace || seen == kStale) && owner.states[c].compare_exchange_strong(seen, kDropping)) {
                    order.unlink(c);
                    gone = c;
                    break;
                }
            }
            if (gone == owner.blocks) return keep_place();
        }
        // Let go with its access, its place would read as zeros: a block
        // whose access cannot be taken, or whose pages cannot go, keeps them,
        // stale, as the oldest still.
        if (!set_access(owner.base + owner.block_begin(gone), owner.block_pages(gone), PROT_NONE) ||
            !let_go(owner, gone)) {
            OrderHeld order(owner);
            order.link_oldest(gone);
            settle(owner.states[gone], kStale);
            if (!coming) return true;
            if (ahead) return false;
            ++order.range.order_coming;
            return true;
        }
        settle(owner.states[gone], kEmpty);
    }
}

[[nodiscard]] bool expose_range(const FrameFileRange& owner);

// Whether a block that make_room kept a place for may still be put in place
// without the range holding more than it may; if not, its place is given up.
bool still_room(const FrameFileRange& owner) {
    OrderHeld order(owner);
    if (order.range.order_count + order.range.order_coming <= owner.held) return true;
    --order.range.order_coming;
    return false;
}

// Pages read into and not put in place: kept as a spare, where there is
// room for one, or let go.
void give_back_pages(const FrameFileRange& owner, void* pages, std::size_t length) {
    auto& spares = const_cast<FrameFileRange&>(owner).spares;
    if (length == owner.block)
        for (std::size_t i = 0; i < owner.spare_count; ++i) {
            std::uintptr_t none = 0;
            if (spares[i].compare_exchange_strong(none, reinterpret_cast<std::uintptr_t>(pages))) return;
        }
    ::munmap(pages, length);
}

// What bring_in did: nothing (the block was in place or lost already, and
// may still have no access: answer_fault), gave it access (read it in,
// found it as it was, or lost it to zeros), found nothing could, or, for a
// read ahead, found no room (the block is as it was).
enum class Brought { already, given, refused, no_room };

// Reads block `b` and puts it in place (over the pages it held, when
// `replacing`), making room for it; or, when its bytes cannot be had (or it
// has been read in too often for one access: `give_up`), puts zeros there
// and notes the loss.  The block is the caller's (kFilling or kLooking), read
// in for `access`.  Refused when not even zeros could be given access, nor
// the whole range: nothing can answer a read of it.
[[nodiscard]] Brought fill_block(const FrameFileRange& owner, std::size_t b, const ForAccess& access,
                                 bool replacing = false) {
    const std::int64_t began = coarse_now_ns();
    std::uint8_t* at = owner.base + owner.block_begin(b);
    const std::size_t length = owner.block_pages(b);
    // A loss that is no file's own (no pages to be had, no access) names the
    // file the access touched, and so does every later meeting with it.
    std::uint32_t piece = kTouchedPiece;
    LossCause cause{LossKind::system, ENOMEM};
    void* pages = MAP_FAILED;
    // A stale block read anew is in the list already, and replaces itself.
    const bool coming = !access.give_up && !replacing;
    if (coming && !make_room(owner, b, access.keep, true, access.ahead)) {
        settle(owner.states[b], kEmpty);
        return Brought::no_room;
    }
    if (!access.give_up) {
        pages = length == owner.block ? take_spare(owner) : nullptr;
        if (pages == nullptr) pages = new_pages(length);
    }
    std::size_t failed_piece = 0;
    bool whole = pages != MAP_FAILED;
    if (whole && !read_block(owner, b, static_cast<std::uint8_t*>(pages), failed_piece, cause)) {
        whole = false;
        piece = static_cast<std::uint32_t>(failed_piece);
    }
    if (auto hook = g_step_hook.load()) hook(FrameRangeStep::block_read);
    // A block read ahead is put in place only while the range still has room
    // for it: a faulting access may have needed more meanwhile, and the block
    // read ahead would only hold the range above what it may hold.
    if (whole && access.ahead && !still_room(owner)) {
        give_back_pages(owner, pages, length);
        settle(owner.states[b], kEmpty);
        return Brought::no_room;
    }
    if (whole) {
        whole = ::mprotect(pages, length, PROT_READ) == 0 && move_pages(pages, at, length);
        if (!whole) cause = {LossKind::system, errno};
    }
    if (pages != MAP_FAILED && !whole) ::munmap(pages, length);
    if (whole) {
        owner.read_at[b].store(began);
        owner.placed[b].fetch_add(1);
        // Listed while still this thread's, so that nobody lets it go before.
        {
            OrderHeld order(owner);
            order.link_newest(b);
            if (coming) --order.range.order_coming;
        }
        settle(owner.states[b], kInPlace);
        make_room(owner, b, access.keep, false);
        return Brought::given;
    }
    if (coming) {
        OrderHeld order(owner);
        --order.range.order_coming;
    }
    owner.block_lost_piece[b] = piece;
    owner.block_lost_cause[b] = cause;
    note_loss(owner, lost_piece_of(owner, b, access.touched), cause);
    // Zeros where the bytes were (the pages it held, if any, go): the
    // reserved pages, readable.  Pages that cannot go are emptied where they
    // are, which reads as zeros too; should even that be refused, they hold
    // bytes that were read once, which every read that meets them fails on
    // all the same.  Should the block's access be refused, the whole range
    // is made readable, soundly.
    if (replacing) {
        OrderHeld(owner).unlink(b);
        [[maybe_unused]] const bool emptied = release_pages(at, length);
    }
    const bool given = set_access(at, length, PROT_READ) || expose_range(owner);
    owner.placed[b].fetch_add(1);
    settle(owner.states[b], kLost);
    return given ? Brought::given : Brought::refused;
}

// A lost block (the caller's) could not be given access alone: the change
// splits a mapping of the range, and the process has no mapping to spare
// (other code may hold every one the system allows).  The whole range is
// made readable instead, which splits none (its guards are mappings of their
// own that none of its can merge with), so that the faulting read goes on.
// Any block's place may then be read without a fault, whether it holds its
// bytes or not (empty, stale, let go meanwhile), so the range counts as
// exposed until a read's beginning takes that access away, and every watch
// that lives meanwhile fails.  Holding every block first would not do: one
// in place may still be let go before the range is made readable.  False
// when even that is refused (it needs no mapping more, so only for want of
// the system's own memory): the range is as it was, and nothing counts as
// exposed.
bool expose_range(const FrameFileRange& owner) {
    // Counted before access is given, so that every watch living then sees
    // it begin; the range's own count after, so that a beginning ends it only
    // when its taking of access comes after the giving (one that takes access
    // in between leaves it to the next, failing a read too many rather than
    // one too few).
    g_exposures.fetch_add(1);
    if (!set_access(owner.base, owner.reserved, PROT_READ)) {
        g_exposures_ended.fetch_add(1);
        return false;
    }
    owner.exposures.fetch_add(1);
    return true;
}

// Looks at the files of stale block `b` again: as they were when it was
// read, the block is put back; otherwise it is read anew (which finds the
// change).  The block is the caller's (kLooking).  Refused as fill_block.
[[nodiscard]] Brought look_again(const FrameFileRange& owner, std::size_t b, const ForAccess& access) {
    const std::uint64_t lo = owner.block_begin(b), hi = owner.block_end(b);
    const std::int64_t read_at = owner.read_at[b].load();
    bool same = true;
    for (std::size_t i = owner.piece_at(lo); same && i < owner.starts.size() && owner.starts[i] < hi; ++i) {
        // An empty piece was never read, and has nothing to be found as.
        if (owner.piece_end(i) == owner.starts[i]) continue;
        struct stat st {};
        same = ::fstatat(owner.folder_fd, owner.names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
               frame_file_identity(st) == owner.identities[i] && owner.identities[i].changed_ns < read_at &&
               owner.identities[i].modified_ns < read_at;
    }
    if (same && set_access(owner.base + lo, owner.block_pages(b), PROT_READ)) {
        owner.placed[b].fetch_add(1);
        OrderHeld(owner).link_newest(b);
        settle(owner.states[b], kInPlace);
        return Brought::given;
    }
    return fill_block(owner, b, access, true);
}

// Makes block `b` readable for the read under way, waiting for another
// thread already at it; for `access`.
Brought bring_in(const FrameFileRange& owner, std::size_t b, const ForAccess& access) {
    std::atomic<std::uint32_t>& state = owner.states[b];
    for (;;) {
        std::uint32_t seen = state.load();
        if (seen == kEmpty) {
            if (state.compare_exchange_strong(seen, kFilling)) return fill_block(owner, b, access);
        } else if (seen == kStale) {
            if (state.compare_exchange_strong(seen, kLooking)) return look_again(owner, b, access);
        } else if (seen == kFilling || seen == kLooking || seen == kDropping || seen == kGiving) {
            wait_while(state, seen);
        } else {
            return Brought::already;
        }
    }
}

// The access this thread's faults last brought blocks in for (the address
// of the first of them, in which read), and how often: a fault within a page
// of it in the same read, with no read begun and none of its blocks let go
// by this thread meanwhile, is the same access come back.
thread_local std::uintptr_t t_access_at = 0;
thread_local std::uint64_t t_access_read = 0;
thread_local std::uint32_t t_access_fills = 0;

// Whether a fault at `address`, in block `b`, is the range's: the block is
// brought in, or found in place or lost and given access back.  A block in
// place or lost may have no access: a new read took every block's away
// between another thread putting this one in place and saying so, or a new
// read meets a lost block's zeros.  Access is given back while this thread
// holds the block (kGiving), so that nobody lets the block go between this
// look at it and the giving (which would leave its empty place readable),
// nor begins a read in between (whose taking of access would then come
// first, leaving a lost block's zeros readable in a read that has not
// counted their loss).  A lost block's loss is noted and counted again, so
// that this read, whichever thread answers it, cannot pass for one of the
// file's bytes.  Access that cannot be given takes fill_block's road: the
// whole range is made readable, and the read fails naming the block's file.
// False when the same fault comes again with no read begun meanwhile nor
// under way and the block not put in place anew (no access the ranges give
// would answer it: a write, say), or when nothing could be given access.
bool answer_fault(const FrameFileRange& owner, std::size_t b, std::uintptr_t address) {
    std::atomic<std::uint32_t>& state = owner.states[b];
    // What the access needs is kept before anything is read in for it, so
    // that neither this thread's reading in of one of its blocks nor any
    // other thread's lets the other go.
    const Need need = need_of(owner, b, address);
    note_need(owner, need);
    const std::uint64_t touched = address - reinterpret_cast<std::uintptr_t>(owner.base);
    const std::uint64_t access_read = g_reads.load();
    if (access_read != t_access_read || address + g_page_size <= t_access_at || address >= t_access_at + g_page_size) {
        t_access_at = address;
        t_access_read = access_read;
        t_access_fills = 0;
    }
    for (;;) {
        const Brought brought = bring_in(owner, b, {need, touched, t_access_fills >= kFillsForOneAccess});
        if (brought != Brought::already) {
            ++t_access_fills;
            t_fault_again = 0;
            return brought == Brought::given;
        }
        std::uint32_t seen = state.load();
        // Changed since bring_in looked: it looks again.
        if ((seen != kInPlace && seen != kLost) || !state.compare_exchange_strong(seen, kGiving)) continue;
        const std::uint32_t placed = owner.placed[b].load();
        // Taken before access is given: a beginning whose taking of access
        // follows the giving has moved it on by then, or is under way now.
        const std::uint64_t read = g_reads.load();
        const bool again =
            t_fault_again == address && t_fault_placed == placed && t_fault_read == read && (read & 1) == 0;
        bool given = true;
        if (!again) {
            if (seen == kLost) note_loss(owner, lost_piece_of(owner, b, touched), owner.block_lost_cause[b]);
            if (auto hook = g_step_hook.load()) hook(FrameRangeStep::access_to_give);
            if (!set_access(owner.base + owner.block_begin(b), owner.block_pages(b), PROT_READ)) {
                // A block in place keeps its bytes, and only its access is
                // wanting; the read that needed it fails all the same, since
                // the range is read whole.
                if (seen != kLost) note_loss(owner, owner.piece_at(touched), {LossKind::system, errno});
                given = expose_range(owner);
            }
            t_fault_again = address;
            t_fault_placed = placed;
            t_fault_read = read;
        }
        settle(state, seen);
        return !again && given;
    }
}

void on_segmentation_fault(int signal_number, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    FrameFileRange* owner = info != nullptr && info->si_code > 0 ? owner_of(address) : nullptr;
    if (owner != nullptr) {
        const int saved_errno = errno;
        const auto b =
            static_cast<std::size_t>((address - reinterpret_cast<std::uintptr_t>(owner->base)) / owner->block);
        const bool handled = answer_fault(*owner, b, address);
        errno = saved_errno;
        if (handled) return;
    }
    pass_on(g_previous_segv, signal_number, info, context);
}

std::size_t system_map_limit() {
    std::ifstream in("/proc/sys/vm/max_map_count");
    std::size_t limit = 0;
    if (!(in >> limit) || limit == 0) limit = 65530;
    return limit;
}

// Takes `cost` mappings of the budget, if they are left.
bool take_maps(std::size_t cost) {
    std::size_t held = g_reserved_maps.load();
    do {
        if (held + cost > g_budget.load()) return false;
    } while (!g_reserved_maps.compare_exchange_weak(held, held + cost));
    return true;
}

}  // namespace

namespace frame_range {

std::size_t FrameFileRange::piece_at(std::uint64_t offset) const {
    return static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
}

std::optional<std::filesystem::path> FrameFileRange::lost_file() const {
    const int piece = lost_piece.load();
    if (piece < 0) return std::nullopt;
    return std::filesystem::path(folder + names[static_cast<std::size_t>(piece)]);
}

FrameFileRange::~FrameFileRange() {
    if (slot >= 0) {
        std::lock_guard lock(g_slot_mutex);
        Slot& s = g_slots[static_cast<std::size_t>(slot)];
        s.begin.store(0);
        s.end.store(0);
        s.owner.store(nullptr);
    }
    if (base != nullptr) ::munmap(base - kLargePage, reserved + 2 * kLargePage);
    // Nothing reads a range that is gone, whole or not.
    g_exposures_ended.fetch_add(exposures.load());
    for (auto& spare : spares)
        if (const std::uintptr_t held = spare.load()) ::munmap(reinterpret_cast<void*>(held), block);
    if (map_cost != 0) g_reserved_maps.fetch_sub(map_cost);
    if (folder_fd >= 0) ::close(folder_fd);
}

void FrameFileRange::drop_resident(std::size_t first, std::size_t last) const {
    // Blocks go whole, each read again when next touched: every block that
    // ends in [first, last), since a pass drops what lies behind it, a step
    // at a time, and its steps need not fall on blocks.
    drop_blocks(first / block, last >= total ? blocks : last / block);
}

void FrameFileRange::drop_touched(std::size_t first, std::size_t last) const {
    // A pass that ends needs nothing of the range any more: what its last
    // access here needed is no longer kept (a pass's thread may end, and what
    // it needed would be kept until a new read begins).
    forget_need(*this);
    drop_blocks(first / block, last >= total ? blocks : (last + block - 1) / block);
}

void FrameFileRange::drop_blocks(std::size_t lo, std::size_t hi) const {
    // This thread lets blocks go: should an access of its own need one of
    // them again, that is not the access come back.
    t_access_fills = 0;
    // Access goes first, in one call for consecutive blocks: each call makes
    // every core that runs this process forget its page translations.
    std::size_t run = lo;  // the first block of the pending run
    const auto flush = [&](std::size_t end) {
        if (end <= run) return;
        // Let go with access, a place would read as zeros: blocks whose
        // access cannot be taken, or whose pages cannot go, keep them, stale.
        const bool taken =
            set_access(base + run * block, std::min(reserved - run * block, (end - run) * block), PROT_NONE);
        for (std::size_t b = run; b < end; ++b) settle(states[b], taken && let_go(*this, b) ? kEmpty : kStale);
    };
    for (std::size_t b = lo; b < hi; ++b) {
        // A block another thread is at is waited for: let go of now, it
        // would otherwise stay in place behind a pass that has gone.
        std::uint32_t seen = states[b].load();
        while (seen == kFilling || seen == kLooking || seen == kGiving) {
            if (auto hook = g_step_hook.load()) hook(FrameRangeStep::drop_waits);
            wait_while(states[b], seen);
            seen = states[b].load();
        }
        if ((seen == kInPlace || seen == kStale) && states[b].compare_exchange_strong(seen, kDropping)) continue;
        flush(b);
        run = b + 1;
    }
    flush(hi);
}

void FrameFileRange::fill_ahead(std::size_t first, std::size_t last) const {
    if (last <= first) return;
    // What cannot be had is the loss of the read that meets it.  Blocks are
    // read ahead only into room the range has, and none read ahead here goes
    // to make room for a later one: a pass reads them in that order.
    const std::size_t lo = first / block, hi = std::min(blocks, (last + block - 1) / block);
    for (std::size_t b = lo; b < hi; ++b)
        if (bring_in(*this, b, {{lo, hi - lo}, block_begin(b), false, true}) == Brought::no_room) return;
}

unsigned FrameFileRange::passes_at_once() const {
    // Each pass's access may need two blocks (one across their boundary): so
    // many passes as keep that within the blocks held.  (What the calling
    // thread's access needed before is replaced by its own pass's first.)
    return static_cast<unsigned>(std::max<std::size_t>(1, held / 2));
}

bool install_handler() {
    static const bool installed = [] {
        g_page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        if (g_page_size == 0 || (g_page_size & (g_page_size - 1)) != 0 || kMinBlockBytes % g_page_size != 0)
            return false;
        std::size_t none = 0;
        g_budget.compare_exchange_strong(none, system_map_limit() / 4);
        struct sigaction action {};
        action.sa_sigaction = on_segmentation_fault;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGSEGV, &action, &g_previous_segv) == 0;
    }();
    return installed;
}

std::size_t page_size() { return g_page_size; }

bool place_range(FrameFileRange& range) {
    // Each block held may come to be a mapping of its own, and so may every
    // gap between two, every spare and the two guards: a range may hold as
    // many blocks as keep that within its share of the budget.
    const std::size_t share = g_budget.load() / 16;
    range.spare_count = std::min({std::max<std::size_t>(2, kSpareBytes / range.block), kSpareBlocks, share / 4});
    constexpr std::size_t kGuards = 2;
    if (share < 2 * 2 + 1 + range.spare_count + kGuards) return false;
    // A need names its first block in 31 bits (note_need).
    if (range.blocks >= (std::size_t{1} << 31)) return false;
    range.held =
        std::min<std::size_t>({(share - 1 - range.spare_count - kGuards) / 2, kHeldBytes / range.block, range.blocks});
    range.map_cost = 2 * range.held + 1 + range.spare_count + kGuards;
    if (!take_maps(range.map_cost)) {
        range.map_cost = 0;
        return false;
    }
    // On a large page's boundary, so that blocks of large pages keep them,
    // between two guards: mappings that none of the range's can merge with
    // (they differ in a flag), so that the range's ends are always ends of
    // mappings, and a change of the whole range's access splits none and so
    // needs no mapping more (expose_range).  Without them, a mapping just
    // like the range's beside it, as another range's or the allocator's
    // reserved pages are, would take its end into one mapping of both.
    void* got = aligned_pages(range.reserved + 2 * kLargePage, kLargePage, PROT_NONE, MAP_NORESERVE);
    if (got == MAP_FAILED) return false;
    auto* base = static_cast<std::uint8_t*>(got) + kLargePage;
    if (::madvise(got, kLargePage, MADV_DONTDUMP) != 0 ||
        ::madvise(base + range.reserved, kLargePage, MADV_DONTDUMP) != 0) {
        ::munmap(got, range.reserved + 2 * kLargePage);
        return false;
    }
    range.base = base;
    range.states = std::make_unique<std::atomic<std::uint32_t>[]>(range.blocks);
    range.read_at = std::make_unique<std::atomic<std::int64_t>[]>(range.blocks);
    range.placed = std::make_unique<std::atomic<std::uint32_t>[]>(range.blocks);
    range.block_lost_piece = std::make_unique<std::uint32_t[]>(range.blocks);
    range.block_lost_cause = std::make_unique<LossCause[]>(range.blocks);
    range.order_prev = std::make_unique<std::uint32_t[]>(range.blocks);
    range.order_next = std::make_unique<std::uint32_t[]>(range.blocks);
    range.ordered = std::make_unique<bool[]>(range.blocks);
    std::lock_guard lock(g_slot_mutex);
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        if (slot.owner.load() != nullptr) continue;
        slot.owner.store(&range);
        slot.end.store(reinterpret_cast<std::uintptr_t>(range.base) + range.reserved);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(range.base));
        range.slot = static_cast<int>(i);
        return true;
    }
    return false;
}

}  // namespace frame_range

FrameReadStart begin_frame_file_read() {
    // Counted before any block is taken away: a loss after this, on any
    // thread, may be of bytes this read uses.
    FrameReadStart start{g_losses.load(), 0};
    std::lock_guard lock(g_slot_mutex);
    // One beginning at a time, so that the count is odd exactly while one is
    // under way.
    g_reads.fetch_add(1);
    for (Slot& slot : g_slots) {
        FrameFileRange* owner = slot.owner.load();
        if (owner == nullptr) continue;
        // States first, access after.  A block marked stale keeps its access
        // until then, for reads begun before this one; once it has none, a
        // touch faults and looks at its files.  The other order would leave
        // a window in which a fault on a block still in place gives it back
        // readable, to be marked stale with access: the next read would use
        // it without looking.  A block being read in or looked at may hold
        // bytes from before this read began, so it is waited for and marked
        // too; a block whose reading begins after it was passed here reads
        // its files after this read began, which is all a look would tell.
        for (std::size_t b = 0; b < owner->blocks; ++b) {
            std::atomic<std::uint32_t>& state = owner->states[b];
            for (std::uint32_t seen = state.load();; seen = state.load()) {
                if (seen == kFilling || seen == kLooking || seen == kGiving) {
                    if (auto hook = g_step_hook.load()) hook(FrameRangeStep::begin_waits);
                    wait_while(state, seen);
                } else if (seen != kInPlace || state.compare_exchange_strong(seen, kStale)) {
                    break;
                }
            }
        }
        if (auto hook = g_step_hook.load()) hook(FrameRangeStep::blocks_marked);
        // The exposures counted before access is taken are those whose giving
        // of access the taking undoes.
        const std::uint32_t exposed = owner->exposures.exchange(0);
        const bool taken = set_access(owner->base, owner->reserved, PROT_NONE);
        // What the accesses of earlier reads needed holds no longer: an
        // access that faults from now on is this read's, and notes its own.
        for (auto& need : owner->needs) need.store(0);
        if (taken) {
            g_exposures_ended.fetch_add(exposed);
        } else {
            // Blocks marked stale may keep their access, and a read use them
            // without looking at their files: until a beginning takes it, the
            // range counts as read whole, and every read fails, naming the
            // range's first file should nothing have been lost before.
            const LossCause cause{LossKind::system, errno};
            owner->exposures.fetch_add(exposed);
            if (exposed == 0) {
                note_loss(*owner, owner->piece_at(0), cause);
                g_exposures.fetch_add(1);
                owner->exposures.fetch_add(1);
            }
        }
    }
    g_reads.fetch_add(1);
    // Exposures this beginning ended are not this read's.
    start.exposures_ended = g_exposures_ended.load();
    return start;
}

FrameLossWatch::FrameLossWatch() : FrameLossWatch(FrameReadStart{g_losses.load(), g_exposures_ended.load()}) {}

FrameLossWatch::FrameLossWatch(FrameReadStart since)
    : losses_before_(since.losses),
      exposures_ended_before_(since.exposures_ended),
      outer_(t_watch),
      note_(std::make_unique<Note>()) {
    // Allocated here, not in the handler: it only writes into it.
    t_watch = this;
    t_note = note_.get();
}

FrameLossWatch::~FrameLossWatch() {
    t_watch = outer_;
    t_note = outer_ != nullptr ? outer_->note_.get() : nullptr;
    if (outer_ == nullptr) return;
    // The span of the count this watch saw, as the outer one sees it.
    const std::uint64_t since = std::max(losses_before_, outer_->losses_before_);
    if (answered_at_) {
        if (*answered_at_ > since) outer_->answered_within_ += *answered_at_ - since;
        return;
    }
    outer_->answered_within_ += answered_within_;
    if (note_->lost && !outer_->note_->lost) *outer_->note_ = *note_;
}

void FrameLossWatch::answered() {
    answered_at_ = g_losses.load();
    // Its lost blocks' zeros stay readable for the rest of the read, and a
    // later part that read them would meet no fault: they are taken away
    // again, as a new read would, so that such a part meets the loss itself.
    begin_frame_file_read();
}

std::optional<RuntimeStreamArtifactError> FrameLossWatch::lost() const {
    const auto error_of = [](const LossText& text) {
        return lost_frame_error(text.artifact_id, std::filesystem::path(text.path), text.cause);
    };
    if (note_->lost) return error_of(note_->text);
    // A range made readable whole while this watch lived: its read may have
    // met lost zeros without a fault of its own.
    const bool exposed = g_exposures.load() > exposures_ended_before_;
    if (!exposed && g_losses.load() - losses_before_ <= answered_within_) return std::nullopt;
    // Met by another thread meanwhile: one of this read's own, or of a read
    // beside it.  Which is not known, so the loss is taken for this read's.
    const auto latest = std::make_unique<LossText>();
    hold_latest_loss();
    *latest = g_latest_loss.text;
    settle(g_latest_loss.busy, 0);
    return error_of(*latest);
}

std::size_t set_frame_range_map_budget(std::size_t budget) {
    install_handler();
    return g_budget.exchange(budget);
}

std::size_t frame_range_maps_reserved() { return g_reserved_maps.load(); }

namespace frame_range {

void set_frame_range_step_hook(void (*hook)(FrameRangeStep)) { g_step_hook.store(hook); }

}  // namespace frame_range

}  // namespace stream_artifact
