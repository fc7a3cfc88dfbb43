#include "observation-core/recording_storage/compression.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "observation-core/recording_storage/path_safety.h"
#include "observation-core/recording_storage/recording_archive.h"
#include "observation-core/recording_storage/recording_workers.h"
#include "observation-core/recording_storage/storage_steps.h"
#include "observation-core/recording_storage/working_copy.h"

namespace recording_storage {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCurrentRecordingCaptureId = "current-recording";
constexpr std::size_t kVerifyBlockBytes = 65536;

using Outcome = std::expected<void, StorageError>;

std::unexpected<StorageError> failed_with(int error) { return std::unexpected(system_failure(error)); }

// Whether a path is there at all; only "not found" means absent.
std::expected<bool, StorageError> path_is_present(const fs::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return true;
    if (errno == ENOENT) return false;
    return failed_with(errno);
}

class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

// Fills `buffer` up to `size` bytes unless the file ends first.
std::expected<std::size_t, StorageError> read_file_block(int fd, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t n = ::read(fd, buffer + filled, size - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed_with(errno);
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    return filled;
}

std::expected<std::size_t, StorageError> read_entry_block(zip_file_t* entry, char* buffer, std::size_t size) {
    std::size_t filled = 0;
    while (filled < size) {
        const zip_int64_t n = zip_fread(entry, buffer + filled, size - filled);
        if (n < 0) return std::unexpected(storage_error::Archive{zip_file_strerror(entry)});
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    return filled;
}

Outcome compare_entry_with_file(zip_t* archive, const fs::path& folder, const std::string& relative,
                                std::vector<char>& file_block, std::vector<char>& entry_block) {
    zip_file_t* entry = zip_fopen(archive, relative.c_str(), 0);
    if (!entry) return std::unexpected(storage_error::Archive{zip_strerror(archive)});
    struct EntryCloser {
        zip_file_t* entry;
        ~EntryCloser() { zip_fclose(entry); }
    } closer{entry};
    FileHandle file(::open((folder / relative).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (file.get() < 0) return failed_with(errno);
    for (;;) {
        auto got = read_file_block(file.get(), file_block.data(), file_block.size());
        if (!got) return std::unexpected(got.error());
        if (*got == 0) break;
        auto from_entry = read_entry_block(entry, entry_block.data(), *got);
        if (!from_entry) return std::unexpected(from_entry.error());
        if (*from_entry < *got)
            return std::unexpected(storage_error::ArchiveMismatch{storage_error::Mismatch::entry_short});
        if (std::memcmp(file_block.data(), entry_block.data(), *got) != 0)
            return std::unexpected(storage_error::ArchiveMismatch{storage_error::Mismatch::entry_differs});
    }
    auto extra = read_entry_block(entry, entry_block.data(), 1);
    if (!extra) return std::unexpected(extra.error());
    if (*extra != 0) return std::unexpected(storage_error::ArchiveMismatch{storage_error::Mismatch::entry_grew});
    return {};
}

// Every file of the folder must come back from the archive byte for byte.
Outcome verify_recording_archive(const fs::path& archive_path, const fs::path& folder) {
    if (auto ok = storage_step("verify-open"); !ok) return ok;
    int code = 0;
    zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY, &code);
    if (!archive) return std::unexpected(storage_error::ArchiveOpen{code});
    struct ArchiveCloser {
        zip_t* archive;
        ~ArchiveCloser() { zip_discard(archive); }
    } closer{archive};
    if (auto ok = storage_step("verify-list"); !ok) return ok;
    auto files = list_recording_files(folder);
    if (!files) return std::unexpected(files.error());
    const zip_int64_t entries = zip_get_num_entries(archive, 0);
    if (entries < 0 || static_cast<std::uint64_t>(entries) != files->size())
        return std::unexpected(storage_error::ArchiveMismatch{storage_error::Mismatch::inventory_differs});
    std::vector<char> file_block(kVerifyBlockBytes);
    std::vector<char> entry_block(kVerifyBlockBytes);
    for (const auto& relative : *files) {
        if (auto ok = storage_step("verify-entry " + relative); !ok) return ok;
        if (auto ok = compare_entry_with_file(archive, folder, relative, file_block, entry_block); !ok) return ok;
    }
    return {};
}

// Writes the pending archive of the folder and flushes it to the disk.
Outcome write_pending_archive(const fs::path& pending, const fs::path& folder) {
    if (auto ok = storage_step("pack-list"); !ok) return ok;
    auto files = list_recording_files(folder);
    if (!files) return std::unexpected(files.error());
    int code = 0;
    zip_t* archive = zip_open(pending.c_str(), ZIP_TRUNCATE, &code);
    if (!archive) return std::unexpected(storage_error::ArchiveOpen{code});
    auto abandon = [&](StorageError error) {
        zip_discard(archive);
        return std::unexpected(std::move(error));
    };
    for (const auto& relative : *files) {
        if (auto ok = storage_step("pack-entry " + relative); !ok) return abandon(ok.error());
        const fs::path path = folder / relative;
        // Opened here (without following a link) so that an unreadable file
        // fails now, under its own error, rather than inside the archive
        // library; the archive takes exactly the bytes present now.
        FileHandle file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (file.get() < 0) return abandon(system_failure(errno));
        struct stat st {};
        if (::fstat(file.get(), &st) != 0) return abandon(system_failure(errno));
        zip_source_t* source = st.st_size == 0 ? zip_source_buffer(archive, nullptr, 0, 0)
                                               : zip_source_file(archive, path.c_str(), 0, st.st_size);
        if (auto added = add_recording_archive_entry(archive, relative, source); !added) return abandon(added.error());
    }
    if (auto ok = storage_step("pack-finish"); !ok) return abandon(ok.error());
    if (zip_close(archive) != 0) return abandon(storage_error::Archive{zip_strerror(archive)});
    if (auto ok = storage_step("pack-sync"); !ok) return ok;
    FileHandle written(::open(pending.c_str(), O_RDONLY | O_CLOEXEC));
    if (written.get() < 0 || ::fsync(written.get()) != 0) return failed_with(errno);
    return {};
}

}  // namespace

fs::path pending_archive_path_of(const fs::path& folder) {
    fs::path pending = folder;
    pending.replace_extension("zip.pending");
    return pending;
}

std::expected<void, StorageError> compress_recording_artifact(const RecordingStorage& storage,
                                                              const RuntimeStreamArtifactManifest& manifest) {
    if (!stream_artifact::is_finalized(manifest) || manifest.capture_id == kCurrentRecordingCaptureId)
        return std::unexpected(storage_error::Refused{storage_error::Refusal::not_compressible});
    auto resolved = stream_artifact::stream_artifact_folder(storage.root(), manifest);
    if (!resolved) return std::unexpected(storage_error::Artifact{resolved.error()});
    const fs::path folder = *resolved;
    const auto lock = acquire_recording_path_lock(*storage.state(), folder);

    auto present = path_is_present(folder);
    if (!present) return std::unexpected(present.error());
    if (!*present) return {};  // nothing to compress
    if (auto safe = check_recording_path_safety(folder); !safe) return safe;

    const fs::path archive = archive_path_of(folder);
    const fs::path pending = pending_archive_path_of(folder);
    auto archived = path_is_present(archive);
    if (!archived) return std::unexpected(archived.error());
    const bool write_pending = !*archived;

    // From the moment the pending file exists, every failure removes it; an
    // archive that was there before is left as it is.
    auto fail = [&](StorageError error) -> Outcome {
        if (write_pending) {
            std::error_code ignored;
            fs::remove(pending, ignored);
        }
        return std::unexpected(std::move(error));
    };

    if (write_pending) {
        if (auto ok = storage_step("pack-create"); !ok) return ok;
        // Never over a pending file of an interrupted run: it is left for
        // whoever can tell what it is.
        FileHandle created(::open(pending.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (created.get() < 0) return failed_with(errno);
    } else if (auto safe = check_recording_path_safety(archive); !safe) {
        return safe;
    }
    if (write_pending) {
        if (auto written = write_pending_archive(pending, folder); !written) return fail(written.error());
    }
    if (auto verified = verify_recording_archive(write_pending ? pending : archive, folder); !verified)
        return fail(verified.error());
    if (lock->deleted.load()) return fail(storage_error::Refused{storage_error::Refusal::deleted_while_compressing});
    if (write_pending) {
        if (auto ok = storage_step("pack-rename"); !ok) return fail(ok.error());
        if (::rename(pending.c_str(), archive.c_str()) != 0) return fail(system_failure(errno));
        fsync_folder(archive.parent_path());
    }
    lock->compressed.store(true);
    return {};
}

void run_recording_pack_job(const RecordingPackJob& job) {
    if (job.lock->deleted.load()) return;
    if (auto done = compress_recording_artifact(job.storage, job.manifest); !done)
        std::fprintf(stderr, "recording compression %s: %s\n", job.manifest.artifact_id.c_str(),
                     done.error().to_string().c_str());
}

void enable_recording_compression(const RecordingStorage& storage) {
    std::lock_guard guard(storage.state()->mutex);
    storage.state()->after_catalog_persisted = &schedule_recording_compression;
}

void schedule_recording_compression(const RecordingStorage& storage,
                                    const stream_artifact::RuntimeStreamArtifactCatalog& catalog) {
    RecordingStorageState& state = *storage.state();
    for (const auto& [id, manifest] : catalog.artifacts) {
        if (manifest.capture_id == kCurrentRecordingCaptureId || !manifest.artifact_uri ||
            !stream_artifact::is_finalized(manifest))
            continue;
        {
            std::lock_guard guard(state.mutex);
            if (!state.pack_queued_artifact_ids.insert(id).second) continue;
        }
        auto folder = stream_artifact::stream_artifact_folder(storage.root(), manifest);
        if (!folder) continue;  // stays marked: it is never tried again
        auto job = std::make_shared<RecordingPackJob>(
            RecordingPackJob{storage, manifest, acquire_recording_path_lock(state, *folder)});
        submit_recording_job(RecordingWorker::pack, [job] { run_recording_pack_job(*job); });
    }
}

}  // namespace recording_storage
