#pragma once
// What the files of the package import share: its failures and steps, the
// package as the import reads it (import_archive.cpp), the plan of what it
// stores of each file (import_plan.cpp), the check of each entry
// (import_staging.cpp) and the copy of the entries (import_copy.cpp); the
// placement and the commit are in import.cpp.  Only those files include it.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "observation-core/recording_exchange/exchange_error.h"
#include "observation-core/recording_exchange/import.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/recording_storage/storage_steps.h"
#include "protocol/stored/recording_package.h"

namespace recording_exchange::importing {

namespace fs = std::filesystem;

using Outcome = std::expected<void, ExchangeError>;
using exchange_error::Refusal;

inline Outcome step(std::string_view name) {
    if (auto ok = recording_storage::storage_step(name); !ok) return std::unexpected(std::move(ok.error()));
    return {};
}

inline std::unexpected<ExchangeError> fail(ExchangeError error) { return std::unexpected(std::move(error)); }

inline std::unexpected<ExchangeError> fail(Refusal refusal) { return std::unexpected(refused(refusal)); }

inline std::unexpected<ExchangeError> fail_system(int err) { return std::unexpected(system_failure(err)); }

inline std::unexpected<ExchangeError> fail_entry(exchange_error::EntryRefusal refusal, std::string name) {
    return std::unexpected(ExchangeError(exchange_error::EntryRefused{refusal, std::move(name)}));
}

inline Outcome create_folders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(exchange_error::System{ec});
    return {};
}

// The package's zip archive, and its entries (import_archive.cpp).

// Packages are read through one large buffer: libzip asks for a few
// kilobytes at a time, and each of those would otherwise be a system call.
constexpr std::size_t kPackageReadBuffer = std::size_t{1} << 20;

struct Archive {
    // The package file's stdio buffer; libzip closes the file when the
    // archive is discarded, before this goes.
    std::unique_ptr<char[]> read_buffer;
    zip_t* handle = nullptr;
    int fd = -1;  // the package file's, while the archive is open
    ~Archive() { close(); }
    void close() {
        if (handle) zip_discard(handle);
        handle = nullptr;
        fd = -1;
        read_buffer.reset();
    }
    exchange_error::Archive error() const { return {zip_strerror(handle)}; }
};

Outcome open_package(Archive& archive, const fs::path& source, std::size_t buffer_size = kPackageReadBuffer);

struct ZipEntry {
    zip_file_t* handle = nullptr;
    ~ZipEntry() {
        if (handle) zip_fclose(handle);
    }
};

EntryReader zip_entry_reader(zip_file_t* entry);

// The entry's bytes, refused as an index too large beyond `limit`.
std::expected<std::string, ExchangeError> read_bounded_entry(Archive& archive, zip_uint64_t index, std::size_t limit);

// "recording.json", checked against the package's format and entry list.
std::expected<Package, ExchangeError> read_metadata(Archive& archive);

// What the import stores of each listed file (import_plan.cpp).

// How many bytes of a listed file are stored, and whether it is a body (its
// length governed by an index), or why it is refused.  The format check has
// made every path "artifacts/<id>/" and an allowed shape.
// The frames of a body entry checked as it is inflated, where a failing
// frame certainly refuses the package: the copy stops at that frame, so
// that refusing a package costs what was read of it, not what it inflates to.
struct InflatedFrameCheck {
    std::uint64_t frame_size = 0;
    std::uint64_t first_frame = 0;  // the stream's index of the body's first frame
    std::uint64_t frames = 0;
};

struct StoredLength {
    std::uint64_t bytes = 0;
    bool body = false;
    std::optional<InflatedFrameCheck> frames;
};

// What the import stores of each listed file, or why it refuses the file.
struct StoragePlan {
    std::map<std::string_view, std::expected<StoredLength, ExchangeError>> files;
};

// The plan from the package's indexes and tile manifests, bounded by the
// package limits and the free space of the storage.  A file refused on its
// own is refused when the staging meets its entry, so that the entries
// before it are checked first, in package order.
std::expected<StoragePlan, ExchangeError> plan_storage(Archive& archive, const Package& package,
                                                       const fs::path& import_folder);

std::expected<std::uint64_t, ExchangeError> statvfs_free_space(const fs::path& folder);
ImportFreeSpaceProbe& free_space_probe();

// Every entry of the package checked and copied into the import folder
// (import_staging.cpp), with the plan it was checked against.
Outcome stage_entries(Archive& archive, const Package& package, const fs::path& import_folder, StoragePlan& plan);

// The copy of the checked entries (import_copy.cpp).

// One listed entry, checked and with its folder made, waiting to be copied.
struct StagingJob {
    zip_uint64_t index = 0;
    const PackageFile* file = nullptr;
    std::size_t folder = 0;  // in the staging's list of folders
    std::string file_name;
    std::uint64_t keep = 0;  // bytes of it stored; every byte is hashed
    std::optional<InflatedFrameCheck> frames;
};

// Copies the jobs' entries into their folders; the failure is the first
// failing entry's in package order.
Outcome stage_jobs(Archive& archive, const std::vector<fs::path>& folders, const std::vector<StagingJob>& jobs);

}  // namespace recording_exchange::importing
