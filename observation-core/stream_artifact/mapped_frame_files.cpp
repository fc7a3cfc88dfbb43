#include "observation-core/stream_artifact/mapped_frame_files.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>

#include "observation-core/sample_stream/frame_pass_parts.h"

// Under the thread checker, a mapping is kept out of what it watches (see
// map_in_place).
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

namespace stream_artifact {

namespace {

std::size_t g_page_size = 0;

// One mapping of consecutive pieces.  Everything the fault handlers read
// (the starts, the folder and names, the identities, the range) is fixed
// before the range is registered and outlives its registration.
//
// Where every piece lies on the page grid, the pieces are mapped lazily: the
// range is reserved without access, and the first read of a piece faults
// and maps its file there, so a read costs the files it touches, not all of
// the recording's.  A file found changed since the pieces were taken (not
// the file whose identity they noted) is not mapped: its piece reads as
// zeros and is lost, as a file cut short is.
class MappedFrameFiles final : public sample_stream::FrameBytesOwner {
public:
    std::string artifact_id;
    std::string folder;              // with a separator at its end, or empty
    std::vector<std::string> names;  // of the pieces' files, from the folder
    std::vector<FrameFileIdentity> identities;
    std::vector<std::uint64_t> starts;  // each piece's offset in the range
    std::vector<bool> mapped;           // the piece is mapped from its file (else read in)
    std::uint64_t total = 0;
    std::uint8_t* base = nullptr;
    std::size_t reserved = 0;
    int slot = -1;
    // Lazily mapped pieces: the folder they are opened from, and each
    // piece's state (kReserved, kMapping, kInPlace).
    bool lazy = false;
    int folder_fd = -1;
    std::unique_ptr<std::atomic<std::uint8_t>[]> states;
    mutable std::atomic<int> lost_piece{-1};
    mutable std::atomic<bool> lost_changed{false};  // the lost file changed, rather than being cut short
    mutable std::atomic<std::uint64_t> lost_as{0};  // the loss count once its loss was counted

    ~MappedFrameFiles() override;
    // Where a piece's bytes end in the range (the next piece's start).
    std::uint64_t piece_end(std::size_t piece) const { return piece + 1 < starts.size() ? starts[piece + 1] : total; }
    std::optional<std::filesystem::path> lost_file() const override {
        const int piece = lost_piece.load();
        if (piece < 0) return std::nullopt;
        return std::filesystem::path(folder + names[static_cast<std::size_t>(piece)]);
    }
    bool lost_file_changed() const override { return lost_changed.load(); }
    void drop_resident(std::size_t first, std::size_t last) const override;
    void map_ahead(std::size_t first, std::size_t last) const override;
};

constexpr std::uint8_t kReserved = 0;
constexpr std::uint8_t kMapping = 1;
constexpr std::uint8_t kInPlace = 2;

// The ranges the handler answers for.  A slot is filled owner first and
// emptied range first, so a handler that sees a range also sees its owner;
// a range is emptied before it is unmapped, so an address reused by a later
// mapping never finds the old owner.
struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::uintptr_t> end{0};
    std::atomic<MappedFrameFiles*> owner{nullptr};
};
constexpr std::size_t kSlots = 64;
Slot g_slots[kSlots];
std::mutex g_slot_mutex;
struct sigaction g_previous_bus {};
struct sigaction g_previous_segv {};
// Losses so far.  A thread that reads a page another thread has just turned
// into zeros takes no fault of its own, so a watch also looks for losses
// counted while it lived.
std::atomic<std::uint64_t> g_losses{0};

// What the handler notes for the thread that read the lost bytes.  Plain
// arrays, so that writing them from the handler allocates nothing.
struct LossNote {
    int watches = 0;
    bool lost = false;
    bool changed = false;
    char artifact_id[256];
    char path[4096];
};
thread_local LossNote t_note;

// Writes `first` and then `second` into `out`, cut to its capacity.
void copy_bounded(char* out, std::size_t capacity, const std::string& first, const std::string& second = {}) {
    const std::size_t n = std::min(first.size(), capacity - 1);
    std::memcpy(out, first.data(), n);
    const std::size_t m = std::min(second.size(), capacity - 1 - n);
    std::memcpy(out + n, second.data(), m);
    out[n + m] = '\0';
}

// The address a fault on this thread last returned from without mapping
// anything, for a piece already in place: the same fault again is not one
// the mappings account for.
thread_local std::uintptr_t t_fault_again = 0;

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

// The owner and piece of a faulting address, if one of the ranges holds it.
MappedFrameFiles* owner_of(std::uintptr_t address, std::size_t& piece) {
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load();
        if (begin == 0 || address < begin || address >= slot.end.load()) continue;
        MappedFrameFiles* owner = slot.owner.load();
        if (owner == nullptr) continue;
        const auto after = std::upper_bound(owner->starts.begin(), owner->starts.end(), address - begin);
        piece = static_cast<std::size_t>(after - owner->starts.begin()) - 1;
        return owner;
    }
    return nullptr;
}

// Maps `fd` (or zeros, for -1) over pages of a range, readable only.
// Mapping stores nothing a reader could race with: a thread that reads a
// page without faulting reads the file (or the zeros), whichever thread
// mapped it, and one that faults waits for the piece's state.  The
// thread checker takes a mapping for a store to every byte, so it is told to
// leave this one out, or every read of a page another thread mapped ahead
// would be reported as a race.
bool map_in_place(void* at, std::uint64_t length, int fd) {
#ifdef PLORIMETH_THREAD_CHECKED
    AnnotateIgnoreWritesBegin(__FILE__, __LINE__);
#endif
    const int flags = MAP_PRIVATE | MAP_FIXED | (fd < 0 ? MAP_ANONYMOUS : 0);
    const bool mapped = ::mmap(at, length, PROT_READ, flags, fd, 0) != MAP_FAILED;
#ifdef PLORIMETH_THREAD_CHECKED
    AnnotateIgnoreWritesEnd(__FILE__, __LINE__);
#endif
    return mapped;
}

// From `from` (inside the piece) to the end of the piece's pages, which its
// file no longer provides, reads as zeros from now on; the loss is noted for
// the reading thread.  False when even that cannot be done.
bool lose_piece(const MappedFrameFiles& owner, std::size_t piece, std::uintptr_t from, bool changed) {
    const std::uintptr_t page = from & ~(std::uintptr_t{g_page_size} - 1);
    const std::uint64_t piece_end = owner.piece_end(piece);
    const std::uintptr_t end =
        std::min<std::uintptr_t>((reinterpret_cast<std::uintptr_t>(owner.base) + piece_end + g_page_size - 1) &
                                     ~(std::uintptr_t{g_page_size} - 1),
                                 reinterpret_cast<std::uintptr_t>(owner.base) + owner.reserved);
    if (!map_in_place(reinterpret_cast<void*>(page), end - page, -1)) return false;
    int none = -1;
    if (owner.lost_piece.compare_exchange_strong(none, static_cast<int>(piece))) {
        owner.lost_changed.store(changed);
        owner.lost_as.store(g_losses.fetch_add(1) + 1);
    }
    if (!t_note.lost) {
        copy_bounded(t_note.artifact_id, sizeof t_note.artifact_id, owner.artifact_id);
        copy_bounded(t_note.path, sizeof t_note.path, owner.folder, owner.names[piece]);
        t_note.changed = changed;
        t_note.lost = true;
    }
    return true;
}

void on_bus_error(int signal_number, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    std::size_t piece = 0;
    if (MappedFrameFiles* owner = owner_of(address, piece)) {
        // The file ends before this page, so the rest of its piece is gone
        // too: all of it reads as zeros from here on, in one step.
        const int saved_errno = errno;
        const bool lost = lose_piece(*owner, piece, address, false);
        errno = saved_errno;
        if (lost) return;
    }
    pass_on(g_previous_bus, signal_number, info, context);
}

// Maps a lazily mapped piece's file in place, or loses the piece when the
// file is not the one noted (a file only cut short is mapped: what it still
// holds reads as before, and a read past its end is a bus error).
void map_piece(const MappedFrameFiles& owner, std::size_t piece) {
    std::uint8_t* at = owner.base + owner.starts[piece];
    const std::uint64_t length = owner.piece_end(piece) - owner.starts[piece];
    const int fd = ::openat(owner.folder_fd, owner.names[piece].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    struct stat st {};
    bool usable = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    bool changed = true;
    if (usable) {
        const FrameFileIdentity now = frame_file_identity(st);
        const FrameFileIdentity& noted = owner.identities[piece];
        changed = now != noted;
        if (changed && (now.device != noted.device || now.inode != noted.inode || now.size >= noted.size))
            usable = false;
    }
    if (usable && !map_in_place(at, length, fd)) usable = false;
    if (fd >= 0) ::close(fd);
    if (!usable) lose_piece(owner, piece, reinterpret_cast<std::uintptr_t>(at), changed);
}

void on_segmentation_fault(int signal_number, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    std::size_t piece = 0;
    MappedFrameFiles* owner = owner_of(address, piece);
    if (owner != nullptr && owner->lazy && info->si_code > 0) {
        const int saved_errno = errno;
        std::atomic<std::uint8_t>& state = owner->states[piece];
        std::uint8_t seen = kReserved;
        if (state.compare_exchange_strong(seen, kMapping)) {
            map_piece(*owner, piece);
            state.store(kInPlace);
            seen = kInPlace;
            t_fault_again = 0;
        } else {
            // Another thread maps it: the read is taken again once it has.
            while (seen == kMapping) {
                ::sched_yield();
                seen = state.load();
            }
        }
        errno = saved_errno;
        // A piece in place faults once more only for a reason of its own
        // (a write, say), which is passed on when it comes again.
        if (seen != kInPlace || t_fault_again != address) {
            t_fault_again = address;
            return;
        }
    }
    pass_on(g_previous_segv, signal_number, info, context);
}

bool install_handler() {
    static const bool installed = [] {
        g_page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        if (g_page_size == 0 || (g_page_size & (g_page_size - 1)) != 0) return false;
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        if (::sigaction(SIGBUS, &action, &g_previous_bus) != 0) return false;
        action.sa_sigaction = on_segmentation_fault;
        return ::sigaction(SIGSEGV, &action, &g_previous_segv) == 0;
    }();
    return installed;
}

bool register_range(MappedFrameFiles& files) {
    std::lock_guard lock(g_slot_mutex);
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = g_slots[i];
        if (slot.owner.load() != nullptr) continue;
        slot.owner.store(&files);
        slot.end.store(reinterpret_cast<std::uintptr_t>(files.base) + files.reserved);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(files.base));
        files.slot = static_cast<int>(i);
        return true;
    }
    return false;
}

MappedFrameFiles::~MappedFrameFiles() {
    if (slot >= 0) {
        std::lock_guard lock(g_slot_mutex);
        Slot& s = g_slots[static_cast<std::size_t>(slot)];
        s.begin.store(0);
        s.end.store(0);
        s.owner.store(nullptr);
    }
    if (base != nullptr) ::munmap(base, reserved);
    if (folder_fd >= 0) ::close(folder_fd);
}

void MappedFrameFiles::drop_resident(std::size_t first, std::size_t last) const {
    // Only pages mapped from a file: they are read from the page cache
    // again, where dropping a read-in page would lose its bytes.  A mapped
    // piece starts on a page and owns its pages whole (the last piece also
    // its tail page), so pages are taken inwards except at the range's end.
    // Consecutive mapped pieces are dropped in one call: each call makes
    // every core that runs this process forget its page translations.
    const std::uint64_t page = g_page_size;
    const auto after = std::upper_bound(starts.begin(), starts.end(), std::uint64_t{first});
    std::uint64_t run_lo = 0, run_hi = 0;  // pages of the pending run
    const auto flush = [&] {
        if (run_hi > run_lo) ::madvise(base + run_lo, static_cast<std::size_t>(run_hi - run_lo), MADV_DONTNEED);
        run_lo = run_hi = 0;
    };
    for (auto i = static_cast<std::size_t>(after - starts.begin()) - 1; i < starts.size() && starts[i] < last; ++i) {
        if (!mapped[i]) {
            flush();
            continue;
        }
        const std::uint64_t end_of_piece = piece_end(i);
        const std::uint64_t lo = (std::max<std::uint64_t>(first, starts[i]) + page - 1) & ~(page - 1);
        std::uint64_t hi = std::min<std::uint64_t>(last, end_of_piece);
        hi = hi == total ? std::min<std::uint64_t>((hi + page - 1) & ~(page - 1), reserved) : hi & ~(page - 1);
        if (hi <= lo) continue;
        if (run_hi != lo) flush();
        if (run_hi == 0) run_lo = lo;
        run_hi = hi;
    }
    flush();
}

void MappedFrameFiles::map_ahead(std::size_t first, std::size_t last) const {
    if (!lazy) return;
    const auto after = std::upper_bound(starts.begin(), starts.end(), std::uint64_t{first});
    for (auto i = static_cast<std::size_t>(after - starts.begin()) - 1; i < starts.size() && starts[i] < last; ++i) {
        std::uint8_t seen = kReserved;
        if (!states[i].compare_exchange_strong(seen, kMapping)) continue;
        map_piece(*this, i);
        states[i].store(kInPlace);
    }
}

struct FileCloser {
    int fd;
    ~FileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

bool read_fully(int fd, std::uint8_t* out, std::uint64_t length) {
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out + done, length - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

}  // namespace

std::optional<MappedFramePieces> map_frame_files(std::string_view artifact_id, const std::filesystem::path& folder,
                                                 const std::vector<FrameFilePiece>& pieces) {
    auto files = std::make_shared<MappedFrameFiles>();
    for (const auto& piece : pieces) {
        if (piece.length > UINT64_MAX - files->total) return std::nullopt;
        files->starts.push_back(files->total);
        files->names.push_back(piece.path.string());
        files->total += piece.length;
    }
    if (files->total < kMinMappedFrameBytes || files->total > SIZE_MAX / 2 || !install_handler()) return std::nullopt;
    files->folder = folder.empty() ? std::string() : (folder / "").string();
    const std::uint64_t page = g_page_size;
    // A piece can be mapped where it lies when it starts a page of the range,
    // and its last page may run past its length only where nothing follows.
    const auto on_grid = [&](std::size_t i) {
        return files->starts[i] % page == 0 && (pieces[i].length % page == 0 || i + 1 == pieces.size());
    };
    files->lazy = true;
    for (std::size_t i = 0; i < pieces.size(); ++i) files->lazy = files->lazy && on_grid(i);
    files->mapped.assign(pieces.size(), files->lazy);
    files->folder_fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (files->folder_fd < 0) return std::nullopt;
    files->artifact_id = std::string(artifact_id);
    files->reserved = static_cast<std::size_t>((files->total + page - 1) & ~(page - 1));
    void* base = ::mmap(nullptr, files->reserved, files->lazy ? PROT_NONE : PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return std::nullopt;
    files->base = static_cast<std::uint8_t*>(base);
    files->identities.reserve(pieces.size());

    if (files->lazy) {
        // Each file is only looked at here, a few thousand at a time on a
        // thread of their own; it is opened and mapped when its piece is
        // first read.
        files->identities.resize(pieces.size());
        constexpr std::size_t kFilesPerPart = 2048;
        const auto parts =
            static_cast<unsigned>(std::min<std::size_t>(4, (pieces.size() + kFilesPerPart - 1) / kFilesPerPart));
        std::atomic<bool> whole{true};
        sample_stream::run_frame_pass_parts(parts, [&](unsigned part) {
            for (std::size_t i = pieces.size() * part / parts; i < pieces.size() * (part + 1) / parts; ++i) {
                struct stat st {};
                if (::fstatat(files->folder_fd, files->names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                    !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) < pieces[i].length) {
                    whole = false;
                    return;
                }
                files->identities[i] = frame_file_identity(st);
            }
        });
        if (!whole) return std::nullopt;
        files->states = std::make_unique<std::atomic<std::uint8_t>[]>(pieces.size());
        for (std::size_t i = 0; i < pieces.size(); ++i)
            files->states[i].store(pieces[i].length == 0 ? kInPlace : kReserved);
        if (!register_range(*files)) return std::nullopt;
        std::vector<FrameFileIdentity> identities = files->identities;
        const std::span<const std::uint8_t> bytes(files->base, static_cast<std::size_t>(files->total));
        return MappedFramePieces{sample_stream::FrameBytes(std::move(files), bytes), std::move(identities)};
    }

    if (!register_range(*files)) return std::nullopt;
    bool any_mapped = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // A link in a piece's place is not followed: the caller's read then
        // names it.
        const FileCloser file{::openat(files->folder_fd, files->names[i].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (file.fd < 0) return std::nullopt;
        struct stat st {};
        if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) < pieces[i].length)
            return std::nullopt;
        files->identities.push_back(frame_file_identity(st));
        const std::uint64_t length = pieces[i].length;
        if (length == 0) continue;
        std::uint8_t* at = files->base + files->starts[i];
        if (on_grid(i)) {
            if (::mmap(at, length, PROT_READ, MAP_PRIVATE | MAP_FIXED, file.fd, 0) == MAP_FAILED) return std::nullopt;
            files->mapped[i] = true;
            any_mapped = true;
        } else if (!read_fully(file.fd, at, length)) {
            return std::nullopt;
        }
    }
    // Reading every piece into anonymous memory gains nothing over the
    // plain read, which also reports a short file better.
    if (!any_mapped) return std::nullopt;
    ::mprotect(files->base, files->reserved, PROT_READ);
    std::vector<FrameFileIdentity> identities = files->identities;
    const std::span<const std::uint8_t> bytes(files->base, static_cast<std::size_t>(files->total));
    return MappedFramePieces{sample_stream::FrameBytes(std::move(files), bytes), std::move(identities)};
}

std::optional<sample_stream::FrameBytes> map_frame_file_pieces(std::string_view artifact_id,
                                                               const std::vector<FrameFilePiece>& pieces) {
    auto mapped = map_frame_files(artifact_id, {}, pieces);
    if (!mapped) return std::nullopt;
    return std::move(mapped->bytes);
}

MappedFrameLossWatch::MappedFrameLossWatch() : losses_before_(g_losses.load()) {
    if (t_note.watches++ == 0) t_note.lost = false;
}

MappedFrameLossWatch::~MappedFrameLossWatch() { --t_note.watches; }

std::optional<RuntimeStreamArtifactError> MappedFrameLossWatch::lost() const {
    if (t_note.lost)
        return lost_frame_file_error(t_note.artifact_id, std::filesystem::path(t_note.path), t_note.changed);
    if (g_losses.load() == losses_before_) return std::nullopt;
    // Lost by another thread meanwhile; whether this thread read those
    // bytes is not known, so the loss is taken for its own.  The mutex
    // keeps the owner alive while it is read.
    std::lock_guard lock(g_slot_mutex);
    for (const Slot& slot : g_slots) {
        const MappedFrameFiles* owner = slot.owner.load();
        if (owner == nullptr || owner->lost_as.load() <= losses_before_) continue;
        if (auto file = owner->lost_file())
            return lost_frame_file_error(owner->artifact_id, *file, owner->lost_file_changed());
    }
    return std::nullopt;
}

RuntimeStreamArtifactError lost_frame_file_error(std::string_view artifact_id, const std::filesystem::path& path,
                                                 bool changed) {
    return RuntimeStreamArtifactError(artifact_error::ArtifactFileUnreadable{
        std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadBody, path,
        changed ? "sample-stream packed frame body changed while it was mapped"
                : "sample-stream packed frame body was cut short while it was mapped"});
}

}  // namespace stream_artifact
