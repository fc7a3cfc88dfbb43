// The package's zip archive as the import reads it: one large read buffer,
// its entries as readers, and its metadata document checked.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "observation-core/recording_exchange/import_parts.h"
#include "observation-core/recording_exchange/package_format.h"
#include "protocol/stored/stored_document.h"

namespace recording_exchange::importing {

namespace {

// libzip finds no end of central directory alike in a file that holds no
// ZIP archive at all and in one that was cut short, and names both "Not a zip
// archive".  Only the file's start tells them apart: a ZIP archive starts with
// one of its record signatures, and a cut one still does.
ExchangeError no_archive_found(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size == 0) return refused(Refusal::empty_file);
    char start[4] = {};
    if (::pread(fd, start, sizeof start, 0) == static_cast<ssize_t>(sizeof start)) {
        for (const char* signature : {"PK\x03\x04", "PK\x05\x06", "PK\x07\x08"})
            if (std::memcmp(start, signature, sizeof start) == 0) return exchange_error::ArchiveOpen{ZIP_ER_NOZIP};
    }
    return refused(Refusal::not_zip_archive);
}

}  // namespace

Outcome open_package(Archive& archive, const fs::path& source, std::size_t buffer_size) {
    FILE* file = std::fopen(source.c_str(), "rbe");
    if (!file) {
        // The texts libzip gives when it opens the file itself.
        return fail(exchange_error::ArchiveOpen{errno == ENOENT ? ZIP_ER_NOENT : ZIP_ER_OPEN});
    }
    // glibc ignores the size unless it is given the buffer.
    archive.read_buffer = std::make_unique_for_overwrite<char[]>(buffer_size);
    std::setvbuf(file, archive.read_buffer.get(), _IOFBF, buffer_size);
    zip_error_t failure;
    zip_error_init(&failure);
    zip_source_t* src = zip_source_filep_create(file, 0, -1, &failure);
    if (!src) {
        std::fclose(file);
        exchange_error::Archive text{zip_error_strerror(&failure)};
        zip_error_fini(&failure);
        return fail(std::move(text));
    }
    archive.handle = zip_open_from_source(src, ZIP_RDONLY, &failure);
    const int code = zip_error_code_zip(&failure);
    zip_error_fini(&failure);
    if (!archive.handle) {
        ExchangeError error = exchange_error::ArchiveOpen{code};
        if (code == ZIP_ER_NOZIP) error = no_archive_found(::fileno(file));
        zip_source_free(src);  // also closes the file
        return fail(std::move(error));
    }
    archive.fd = ::fileno(file);
    return {};
}

EntryReader zip_entry_reader(zip_file_t* entry) {
    return [entry](char* buffer, std::size_t capacity) -> std::expected<std::size_t, ExchangeError> {
        const zip_int64_t n = zip_fread(entry, buffer, capacity);
        if (n < 0) return std::unexpected(exchange_error::Archive{zip_file_strerror(entry)});
        return static_cast<std::size_t>(n);
    };
}

namespace {

// The entry that tells the archive's entries from the files the manifest
// lists: the first, in archive order, that the manifest does not list or
// that the archive holds twice, else the first listed file it lacks.
std::optional<std::string> mismatched_entry(Archive& archive, const Package& package, zip_int64_t count) {
    std::set<std::string_view> listed;
    for (const auto& file : package.files) listed.insert(file.path);
    std::set<std::string, std::less<>> seen;
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw = zip_get_name(archive.handle, static_cast<zip_uint64_t>(i), 0);
        if (!raw) continue;
        std::string name(raw);
        if (name != kPackageMetadataEntry && !listed.contains(name)) return name;
        if (!seen.insert(name).second) return name;
    }
    for (const auto& file : package.files)
        if (!seen.contains(file.path)) return file.path;
    return std::nullopt;
}

}  // namespace

std::expected<Package, ExchangeError> read_metadata(Archive& archive) {
    const zip_int64_t count = zip_get_num_entries(archive.handle, 0);
    if (count < 0) return fail(archive.error());
    if (static_cast<std::uint64_t>(count) > kPackageEntryLimit) return fail(Refusal::too_many_entries);
    const zip_int64_t index = zip_name_locate(archive.handle, kPackageMetadataEntry.data(), 0);
    if (index < 0) {
        // The archive reader's own text ("No such file") would name a file
        // that does not exist as the cause, while the package itself is there.
        if (zip_error_code_zip(zip_get_error(archive.handle)) == ZIP_ER_NOENT) return fail(Refusal::metadata_missing);
        return fail(archive.error());
    }
    ZipEntry entry{zip_fopen_index(archive.handle, static_cast<zip_uint64_t>(index), 0)};
    if (!entry.handle) return fail(archive.error());
    std::string text;
    const auto reader = zip_entry_reader(entry.handle);
    char buf[0x10000];
    while (text.size() <= kPackageDocumentLimit) {
        auto n = reader(buf, std::min<std::size_t>(sizeof buf, kPackageDocumentLimit + 1 - text.size()));
        if (!n) return fail(n.error());
        if (*n == 0) break;
        text.append(buf, *n);
    }
    if (text.size() > kPackageDocumentLimit) return fail(Refusal::metadata_too_large);
    auto package = stored::read_recording_package_document(text);
    if (!package) return fail(exchange_error::Malformed{package.error().to_string()});
    if (auto ok = check_recording_package_format(*package); !ok) return std::unexpected(std::move(ok.error()));
    if (static_cast<std::uint64_t>(count) != package->files.size() + 1) {
        if (auto name = mismatched_entry(archive, *package, count))
            return fail_entry(exchange_error::EntryRefusal::list_mismatch, std::move(*name));
        return fail(Refusal::entry_list_mismatch);
    }
    return std::move(*package);
}

std::expected<std::string, ExchangeError> read_bounded_entry(Archive& archive, zip_uint64_t index, std::size_t limit) {
    ZipEntry entry{zip_fopen_index(archive.handle, index, 0)};
    if (!entry.handle) return fail(archive.error());
    const auto reader = zip_entry_reader(entry.handle);
    std::string text;
    char buf[0x10000];
    while (text.size() <= limit) {
        auto n = reader(buf, std::min<std::size_t>(sizeof buf, limit + 1 - text.size()));
        if (!n) return std::unexpected(n.error());
        if (*n == 0) break;
        text.append(buf, *n);
    }
    if (text.size() > limit) return fail(Refusal::index_too_large);
    return text;
}

}  // namespace recording_exchange::importing
