#include "observation-core/stream_artifact/mapped_frame_files.h"

#include <fcntl.h>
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

namespace stream_artifact {

namespace {

std::size_t g_page_size = 0;

// One mapping of consecutive pieces.  Everything the fault handler reads
// (the starts, the paths, the range) is fixed before the range is
// registered and outlives its registration.
class MappedFrameFiles final : public sample_stream::FrameBytesOwner {
public:
    std::string artifact_id;
    std::vector<std::string> paths;
    std::vector<std::uint64_t> starts;  // each piece's offset in the range
    std::vector<bool> mapped;           // the piece is mapped from its file (else read in)
    std::uint64_t total = 0;
    std::uint8_t* base = nullptr;
    std::size_t reserved = 0;
    int slot = -1;
    mutable std::atomic<int> lost_piece{-1};
    mutable std::atomic<std::uint64_t> lost_as{0};  // the loss count once its loss was counted

    ~MappedFrameFiles() override;
    std::optional<std::filesystem::path> lost_file() const override {
        const int piece = lost_piece.load();
        if (piece < 0) return std::nullopt;
        return std::filesystem::path(paths[static_cast<std::size_t>(piece)]);
    }
    void drop_resident(std::size_t first, std::size_t last) const override;
};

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
struct sigaction g_previous {};
// Losses so far.  A thread that reads a page another thread has just turned
// into zeros takes no fault of its own, so a watch also looks for losses
// counted while it lived.
std::atomic<std::uint64_t> g_losses{0};

// What the handler notes for the thread that read the lost bytes.  Plain
// arrays, so that writing them from the handler allocates nothing.
struct LossNote {
    int watches = 0;
    bool lost = false;
    char artifact_id[256];
    char path[4096];
};
thread_local LossNote t_note;

void copy_bounded(char* out, std::size_t capacity, const std::string& text) {
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

void pass_on(int signal_number, siginfo_t* info, void* context) {
    if (g_previous.sa_flags & SA_SIGINFO) {
        if (g_previous.sa_sigaction != nullptr) {
            g_previous.sa_sigaction(signal_number, info, context);
            return;
        }
    } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal_number);
        return;
    }
    // The default action: a fault is taken again on return and ends the
    // process as it would have without us; a sent signal is raised again.
    ::signal(signal_number, SIG_DFL);
    if (info == nullptr || info->si_code <= 0) ::raise(signal_number);
}

void on_bus_error(int signal_number, siginfo_t* info, void* context) {
    const auto address = reinterpret_cast<std::uintptr_t>(info != nullptr ? info->si_addr : nullptr);
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load();
        if (begin == 0 || address < begin || address >= slot.end.load()) continue;
        MappedFrameFiles* owner = slot.owner.load();
        if (owner == nullptr) continue;
        const std::uint64_t offset = address - begin;
        const auto after = std::upper_bound(owner->starts.begin(), owner->starts.end(), offset);
        const std::size_t piece = static_cast<std::size_t>(after - owner->starts.begin()) - 1;
        // The file ends before this page, so the rest of its piece is gone
        // too: all of it reads as zeros from here on, in one step.
        const std::uintptr_t page = address & ~(std::uintptr_t{g_page_size} - 1);
        const std::uint64_t piece_end = piece + 1 < owner->starts.size() ? owner->starts[piece + 1] : owner->total;
        const std::uintptr_t end =
            std::min<std::uintptr_t>((begin + piece_end + g_page_size - 1) & ~(std::uintptr_t{g_page_size} - 1),
                                     reinterpret_cast<std::uintptr_t>(owner->base) + owner->reserved);
        const int saved_errno = errno;
        void* zeros = ::mmap(reinterpret_cast<void*>(page), end - page, PROT_READ,
                             MAP_PRIVATE | MAP_FIXED | MAP_ANONYMOUS, -1, 0);
        errno = saved_errno;
        if (zeros == MAP_FAILED) break;
        int none = -1;
        if (owner->lost_piece.compare_exchange_strong(none, static_cast<int>(piece)))
            owner->lost_as.store(g_losses.fetch_add(1) + 1);
        if (!t_note.lost) {
            copy_bounded(t_note.artifact_id, sizeof t_note.artifact_id, owner->artifact_id);
            copy_bounded(t_note.path, sizeof t_note.path, owner->paths[piece]);
            t_note.lost = true;
        }
        return;
    }
    pass_on(signal_number, info, context);
}

bool install_handler() {
    static const bool installed = [] {
        g_page_size = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        if (g_page_size == 0 || (g_page_size & (g_page_size - 1)) != 0) return false;
        struct sigaction action {};
        action.sa_sigaction = on_bus_error;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESTART;
        sigemptyset(&action.sa_mask);
        return ::sigaction(SIGBUS, &action, &g_previous) == 0;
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
}

void MappedFrameFiles::drop_resident(std::size_t first, std::size_t last) const {
    // Only pages mapped from a file: they are read from the page cache
    // again, where dropping a read-in page would lose its bytes.  A mapped
    // piece starts on a page and owns its pages whole (the last piece also
    // its tail page), so pages are taken inwards except at the range's end.
    const std::uint64_t page = g_page_size;
    const auto after = std::upper_bound(starts.begin(), starts.end(), std::uint64_t{first});
    for (auto i = static_cast<std::size_t>(after - starts.begin()) - 1; i < starts.size() && starts[i] < last; ++i) {
        if (!mapped[i]) continue;
        const std::uint64_t piece_end = i + 1 < starts.size() ? starts[i + 1] : total;
        const std::uint64_t lo = (std::max<std::uint64_t>(first, starts[i]) + page - 1) & ~(page - 1);
        std::uint64_t hi = std::min<std::uint64_t>(last, piece_end);
        hi = hi == total ? std::min<std::uint64_t>((hi + page - 1) & ~(page - 1), reserved) : hi & ~(page - 1);
        if (hi > lo) ::madvise(base + lo, static_cast<std::size_t>(hi - lo), MADV_DONTNEED);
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

std::optional<sample_stream::FrameBytes> map_frame_file_pieces(std::string_view artifact_id,
                                                               const std::vector<FrameFilePiece>& pieces) {
    auto files = std::make_shared<MappedFrameFiles>();
    for (const auto& piece : pieces) {
        if (piece.length > UINT64_MAX - files->total) return std::nullopt;
        files->starts.push_back(files->total);
        files->paths.push_back(piece.path.string());
        files->total += piece.length;
    }
    files->mapped.assign(pieces.size(), false);
    if (files->total < kMinMappedFrameBytes || files->total > SIZE_MAX / 2 || !install_handler()) return std::nullopt;
    files->artifact_id = std::string(artifact_id);
    const std::uint64_t page = g_page_size;
    files->reserved = static_cast<std::size_t>((files->total + page - 1) & ~(page - 1));
    void* base =
        ::mmap(nullptr, files->reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return std::nullopt;
    files->base = static_cast<std::uint8_t*>(base);
    if (!register_range(*files)) return std::nullopt;

    bool any_mapped = false;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const FileCloser file{::open(pieces[i].path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
        if (file.fd < 0) return std::nullopt;
        struct stat st {};
        if (::fstat(file.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
            static_cast<std::uint64_t>(st.st_size) < pieces[i].length)
            return std::nullopt;
        const std::uint64_t start = files->starts[i];
        const std::uint64_t length = pieces[i].length;
        if (length == 0) continue;
        std::uint8_t* at = files->base + start;
        // The file's first byte must start a page of the range; its last page
        // may run past its length only where nothing follows in the range.
        if (start % page == 0 && (length % page == 0 || i + 1 == pieces.size())) {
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
    const std::span<const std::uint8_t> bytes(files->base, static_cast<std::size_t>(files->total));
    return sample_stream::FrameBytes(std::move(files), bytes);
}

MappedFrameLossWatch::MappedFrameLossWatch() : losses_before_(g_losses.load()) {
    if (t_note.watches++ == 0) t_note.lost = false;
}

MappedFrameLossWatch::~MappedFrameLossWatch() { --t_note.watches; }

std::optional<RuntimeStreamArtifactError> MappedFrameLossWatch::lost() const {
    if (t_note.lost) return lost_frame_file_error(t_note.artifact_id, std::filesystem::path(t_note.path));
    if (g_losses.load() == losses_before_) return std::nullopt;
    // Lost by another thread meanwhile; whether this thread read those
    // bytes is not known, so the loss is taken for its own.  The mutex
    // keeps the owner alive while it is read.
    std::lock_guard lock(g_slot_mutex);
    for (const Slot& slot : g_slots) {
        const MappedFrameFiles* owner = slot.owner.load();
        if (owner == nullptr || owner->lost_as.load() <= losses_before_) continue;
        if (auto file = owner->lost_file()) return lost_frame_file_error(owner->artifact_id, *file);
    }
    return std::nullopt;
}

RuntimeStreamArtifactError lost_frame_file_error(std::string_view artifact_id, const std::filesystem::path& path) {
    return RuntimeStreamArtifactError(artifact_error::ArtifactFileUnreadable{
        std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadBody, path,
        "sample-stream packed frame body was cut short while it was mapped"});
}

}  // namespace stream_artifact
