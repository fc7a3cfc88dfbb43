/*
 * Copies entry bytes from a reader to a writer in blocks, counting and hashing them on the way,
 * and offers small file and path helpers beside it. The copy knows nothing of where bytes come
 * from or go: it pulls blocks until the reader gives 0. The descriptor functions wrap an open
 * descriptor as such a reader or writer without owning it. Failures come back as values, so the
 * first one ends the work.
 */
#include "observation-core/recording_exchange/package_entry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <system_error>

namespace recording_exchange {

// The declared size is only an upper bound: an entry that ends early succeeds with its smaller
// byte_count, and the caller has to compare the two.
std::expected<CopiedEntry, ExchangeError> copy_package_entry_checked(const EntryReader& reader,
                                                                     const EntryWriter& writer,
                                                                     std::optional<std::uint64_t> declared_size) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> digest(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_sha256(), nullptr) != 1)
        return std::unexpected(refused(exchange_error::Refusal::sha256_unavailable));
    const auto block = std::make_unique_for_overwrite<char[]>(kPackageCopyBlock);
    std::uint64_t count = 0;
    for (;;) {
        auto n = reader(block.get(), kPackageCopyBlock);
        if (!n) return std::unexpected(n.error());
        if (*n == 0) break;
        // An unsigned sum that wraps comes out smaller than before, so this catches overflow
        // before count is changed.
        if (count + *n < count) return std::unexpected(refused(exchange_error::Refusal::entry_length_overflow));
        count += *n;
        // Checked before the block is written: an entry that inflates past
        // its declared size never reaches the disk beyond that size.
        if (declared_size && count > *declared_size)
            return std::unexpected(refused(exchange_error::Refusal::entry_exceeds_size));
        EVP_DigestUpdate(digest.get(), block.get(), *n);
        if (auto w = writer(block.get(), *n); !w) return std::unexpected(w.error());
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int md_len = 0;
    EVP_DigestFinal_ex(digest.get(), md, &md_len);
    static constexpr char hex[] = "0123456789abcdef";
    CopiedEntry out;
    out.byte_count = count;
    out.sha256.reserve(md_len * 2);
    for (unsigned int i = 0; i < md_len; ++i) {
        // High half first, so the byte 0xA7 becomes "a7".
        out.sha256.push_back(hex[md[i] >> 4]);
        out.sha256.push_back(hex[md[i] & 0xF]);
    }
    return out;
}

// The descriptor is captured by value and never closed here; it must stay open as long as the
// reader is used.
EntryReader file_descriptor_reader(int fd) {
    return [fd](char* buffer, std::size_t capacity) -> std::expected<std::size_t, ExchangeError> {
        for (;;) {
            const ssize_t n = ::read(fd, buffer, capacity);
            if (n >= 0) return static_cast<std::size_t>(n);
            if (errno != EINTR) return std::unexpected(system_failure(errno));
        }
    };
}

EntryWriter file_descriptor_writer(int fd) {
    return [fd](const char* bytes, std::size_t size) -> std::expected<void, ExchangeError> {
        while (size > 0) {
            const ssize_t n = ::write(fd, bytes, size);
            if (n < 0) {
                if (errno == EINTR) continue;
                return std::unexpected(system_failure(errno));
            }
            // A write may take only part of the block: if 40000 of 65536 bytes go out, the next
            // round offers the remaining 25536.
            bytes += n;
            size -= static_cast<std::size_t>(n);
        }
        return {};
    };
}

}  // namespace recording_exchange

namespace recording_exchange {

std::expected<std::string, ExchangeError> read_whole_file(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::unexpected(system_failure(errno));
    std::string out;
    char buf[0x10000];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before the close, which may overwrite errno.
            const int err = errno;
            ::close(fd);
            return std::unexpected(system_failure(err));
        }
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace recording_exchange

namespace recording_exchange {

std::expected<bool, ExchangeError> path_exists(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    // ENOTDIR means that a parent in the path is not a folder, so nothing can exist below it.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return std::unexpected(system_failure(errno));
}

std::expected<std::filesystem::path, ExchangeError> full_path(const std::filesystem::path& path) {
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    if (ec) return std::unexpected(exchange_error::System{ec});
    // Normalising works on the text alone: links are not resolved and the path need not exist.
    return absolute.lexically_normal();
}

// Both paths must be in the same form, as full_path gives them. Comparing components keeps "/a/bc"
// from counting as inside "/a/b", which a plain text prefix would allow.
bool path_lies_inside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty()) continue;  // a trailing separator of the folder
        if (p == path.end() || *p != *f) return false;
    }
    return true;
}

}  // namespace recording_exchange
