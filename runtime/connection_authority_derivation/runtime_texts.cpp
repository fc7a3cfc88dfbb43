/*
 * Gives presentation references a total order and checks on disk whether a runtime log opens with
 * the line of a given run. The two jobs share no state. The log check opens the file anew on each
 * call and reads no further than the length of the line it expects.
 */
#include "runtime/connection_authority_derivation/runtime_texts.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Characters compare as unsigned bytes, independent of locale, so bytes from 0x80 up sort after
// ASCII.
std::strong_ordering compare_bytes(std::string_view a, std::string_view b) {
    const int c = a.compare(b);
    return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
}

// Compares the last components of `path`, splitting on either separator.
bool ends_with_components(std::string_view path, const std::array<std::string_view, 3>& tail) {
    // "/p/workflow/runtime/flash.log" splits into "", "p", "workflow", "runtime" and "flash.log",
    // and the last three are compared. A trailing separator adds an empty last part, so such a
    // path does not match.
    std::vector<std::string_view> parts;
    std::size_t begin = 0;
    while (true) {
        const std::size_t cut = path.find_first_of("/\\", begin);
        parts.push_back(path.substr(begin, cut == std::string_view::npos ? std::string_view::npos : cut - begin));
        if (cut == std::string_view::npos) break;
        begin = cut + 1;
    }
    // Without this the iterator below would step back past the beginning.
    if (parts.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), parts.end() - static_cast<std::ptrdiff_t>(tail.size()));
}

// Owns the descriptor and closes it on every return path. Copying is barred because two owners
// would close the same number twice; a negative value is held but never closed.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::strong_ordering compare_presentation_references(const ConnectionPresentationReference& a,
                                                     const ConnectionPresentationReference& b) {
    if (auto c = compare_bytes(a.presentation_id, b.presentation_id); c != 0) return c;
    const std::size_t common = std::min(a.substitutions.size(), b.substitutions.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto& x = a.substitutions[i];
        const auto& y = b.substitutions[i];
        if (auto c = compare_bytes(x.key, y.key); c != 0) return c;
        if (auto c = x.kind <=> y.kind; c != 0) return c;
        if (auto c = compare_bytes(x.value, y.value); c != 0) return c;
    }
    return a.substitutions.size() <=> b.substitutions.size();
}

bool runtime_log_matches_run(std::string_view path, std::string_view run_id) {
    const bool flash = ends_with_components(path, {"workflow", "runtime", "flash.log"});
    const bool verify = ends_with_components(path, {"workflow", "runtime", "verify.log"});
    // Any other path passes without touching the disk.
    if (!flash && !verify) return true;
    if (path.empty() || path.front() != '/') return false;

    // The newline is part of the comparison: for run 12 the eight bytes "Run: 12\n" differ from
    // the "Run: 123" that opens another run's log.
    const std::string expected = "Run: " + std::string(run_id) + "\n";
    // Non-blocking so that a FIFO or a device cannot stall the caller; not
    // following a final symlink so that the journal cannot point us elsewhere.
    FileDescriptor file(::open(std::string(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) return false;
    struct stat info {};
    // Asked of the open descriptor rather than the path, so the file checked is the one read.
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;

    std::string head(expected.size(), '\0');
    std::size_t got = 0;
    // A read may return less than asked, so it repeats until the line is full. A file that ends
    // sooner gives 0 and does not match.
    while (got < head.size()) {
        const ssize_t n = ::read(file.get(), head.data() + got, head.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return head == expected;
}
