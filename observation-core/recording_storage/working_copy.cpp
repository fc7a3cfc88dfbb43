/*
 * Gives readers plain folders for recordings that may be stored as ZIP archives, and removes
 * folders once nobody holds them. Unpacking takes a path lock per artifact, then shares or builds
 * one working copy per key; resolving prefers a live copy over the catalog's folder. Both handle
 * kinds are shared pointers whose last release can queue a removal on the cleanup worker. The
 * state mutex guards the maps and is taken after a key lock, not before it; archives are extracted
 * and folders removed outside the state mutex.
 */
#include "observation-core/recording_storage/working_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>

#include "observation-core/event_stream/artifact_selection.h"
#include "observation-core/recording_storage/path_safety.h"
#include "observation-core/recording_storage/recording_archive.h"
#include "observation-core/recording_storage/recording_workers.h"

namespace recording_storage {

namespace fs = std::filesystem;
using stream_artifact::ArtifactResult;
using stream_artifact::RuntimeStreamArtifactError;
namespace artifact_error = stream_artifact::artifact_error;

namespace {

bool is_plain_file(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs on the cleanup worker after the last path handle is gone. Unless the recording was deleted,
// its archive stays, as it then stands in for the folder.
void run_raw_cleanup_job(const fs::path& folder, bool remove_archive) {
    std::error_code ec;
    // symlink_status sees the link itself, so a dangling link still counts as present and reaches
    // the removal.
    if (fs::exists(fs::symlink_status(folder, ec))) {
        if (auto removed = remove_recording_tree(folder); !removed)
            std::fprintf(stderr, "recording raw cleanup %s: %s\n", folder.c_str(), removed.error().to_string().c_str());
    }
    if (remove_archive) fs::remove(archive_path_of(folder), ec);
}

// Holds the key lock for the whole removal, so an unpack of the same key cannot build in this
// folder meanwhile. The state mutex covers just the map lookup. If the state is already gone, no
// copy can be registered in it and the folder is removed.
void run_working_copy_cleanup_job(const fs::path& folder, const std::string& key,
                                  const std::shared_ptr<UnpackKeyLock>& key_lock,
                                  const std::weak_ptr<RecordingStorageState>& weak_state) {
    std::lock_guard key_guard(key_lock->mutex);
    if (auto state = weak_state.lock()) {
        std::lock_guard guard(state->mutex);
        auto it = state->working_copies.find(key);
        // A new copy of the same key reuses the folder: leave it.
        if (it != state->working_copies.end() && !it->second.expired()) return;
    }
    std::error_code ec;
    if (fs::exists(fs::symlink_status(folder, ec))) {
        if (auto removed = remove_recording_tree(folder); !removed)
            std::fprintf(stderr, "recording working-copy cleanup %s: %s\n", folder.c_str(),
                         removed.error().to_string().c_str());
    }
}

// Handles whose last release queues the deferred removal.
std::shared_ptr<RecordingPathLock> new_path_lock(const fs::path& folder) {
    auto* raw = new RecordingPathLock;
    raw->path = folder;
    return std::shared_ptr<RecordingPathLock>(raw, [](RecordingPathLock* lock) {
        // Here the flag means that the raw folder should go on release:
        // remove_stream_artifact_storage sets it for deletions too. While it is false, release
        // only frees the handle.
        if (lock->compressed.load()) {
            fs::path path = lock->path;
            const bool remove_archive = lock->deleted.load();
            submit_recording_job(RecordingWorker::cleanup,
                                 [path, remove_archive] { run_raw_cleanup_job(path, remove_archive); });
        }
        delete lock;
    });
}

std::shared_ptr<RecordingWorkingCopy> new_working_copy(fs::path path, std::string key,
                                                       std::weak_ptr<RecordingStorageState> state,
                                                       std::shared_ptr<UnpackKeyLock> key_lock) {
    auto* raw = new RecordingWorkingCopy{std::move(path), std::move(key), std::move(state), std::move(key_lock)};
    return std::shared_ptr<RecordingWorkingCopy>(raw, [](RecordingWorkingCopy* copy) {
        // The job owns copies of the fields, since the object is deleted right after. It shares
        // the key lock, so that mutex outlives the state, but holds the state weakly and does not
        // prolong its life.
        submit_recording_job(RecordingWorker::cleanup,
                             [path = copy->path, key = copy->key, key_lock = copy->key_lock, state = copy->state] {
                                 run_working_copy_cleanup_job(path, key, key_lock, state);
                             });
        delete copy;
    });
}

std::expected<void, StorageError> copy_folder_files(const fs::path& from, const fs::path& to) {
    auto files = list_recording_files(from);
    if (!files) return std::unexpected(files.error());
    for (const auto& rel : *files) {
        std::error_code ec;
        fs::create_directories((to / rel).parent_path(), ec);
        if (ec) return std::unexpected(system_failure(ec));
        // With no copy options an existing target file is an error, so the target should be fresh.
        // An empty file list creates nothing, not even the target folder.
        fs::copy_file(from / rel, to / rel, fs::copy_options::none, ec);
        if (ec) return std::unexpected(system_failure(ec));
    }
    return {};
}

// The entry name as a path inside the target, or none when it would leave it.
std::optional<fs::path> confined_entry_path(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;  // drive prefix
    std::vector<std::string> parts;
    std::size_t start = 0;
    // Splits at both slash kinds; the extra pass at name.size() closes the last part. For example
    // a\b/../c.bin gives a/c.bin, x//./y gives x/y, and a/../../b is refused because the second ..
    // finds no part to drop.
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '/' || name[i] == '\\') {
            std::string part(name.substr(start, i - start));
            start = i + 1;
            if (part.empty() || part == ".") continue;
            if (part == "..") {
                if (parts.empty()) return std::nullopt;
                parts.pop_back();
                continue;
            }
            parts.push_back(std::move(part));
        }
    }
    if (parts.empty()) return std::nullopt;
    fs::path out;
    for (auto& p : parts) out /= p;
    return out;
}

storage_error::Archive zip_error_of(zip_t* archive) { return {zip_strerror(archive)}; }

}  // namespace

// The archive lies beside its folder: lib/rec7 gives lib/rec7.zip.
fs::path archive_path_of(const fs::path& folder) {
    fs::path archive = folder;
    archive.replace_extension("zip");
    return archive;
}

// Hands all holders of one folder the same handle, so its use count tells whether others still use
// the folder. Lookup and insertion happen under one lock; otherwise two callers could each create
// a handle. An expired entry is replaced.
std::shared_ptr<RecordingPathLock> acquire_recording_path_lock(RecordingStorageState& state, const fs::path& folder) {
    std::lock_guard guard(state.mutex);
    auto it = state.path_locks.find(folder);
    if (it != state.path_locks.end()) {
        if (auto live = it->second.lock()) return live;
    }
    auto lock = new_path_lock(folder);
    state.path_locks[folder] = lock;
    return lock;
}

// Extracts each entry to a new file under the target and stops at the first refusal or error.
// Files already written stay behind then; unpack_recording_archive clears its whole copy folder in
// that case.
std::expected<void, StorageError> extract_recording_archive(const fs::path& archive_path, const fs::path& target) {
    if (auto safe = check_recording_path_safety(archive_path); !safe) return std::unexpected(safe.error());
    int err = 0;
    zip_t* archive = zip_open(archive_path.c_str(), ZIP_RDONLY, &err);
    if (!archive) return std::unexpected(storage_error::ArchiveOpen{err});
    std::set<fs::path> seen;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* raw_name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
        if (!raw_name) {
            auto failure = zip_error_of(archive);
            zip_close(archive);
            return std::unexpected(std::move(failure));
        }
        const std::string_view name(raw_name);
        auto relative = confined_entry_path(name);
        if (!relative) {
            zip_discard(archive);
            return std::unexpected(storage_error::Refused{storage_error::Refusal::archive_entry_path});
        }
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For Unix entries the upper 16 bits hold the file mode: 0xA1FF0000 shifted is 0xA1FF,
        // masked 0xA000, a symbolic link. Entries from add_recording_archive_entry carry the DOS
        // system and zero attributes, so they pass.
        zip_file_get_external_attributes(archive, static_cast<zip_uint64_t>(i), 0, &opsys, &attributes);
        const bool is_link = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & 0xF000) == 0xA000;
        // The name has a last character, as an empty one was refused above. A trailing slash marks
        // a folder entry. Duplicates are compared after normalizing, so a/b and a/./b collide.
        if (name.back() == '/' || name.back() == '\\' || is_link || !seen.insert(*relative).second) {
            zip_discard(archive);
            return std::unexpected(storage_error::Refused{storage_error::Refusal::archive_entry_kind});
        }
        const fs::path out_path = target / *relative;
        std::error_code ec;
        fs::create_directories(out_path.parent_path(), ec);
        if (ec) {
            zip_discard(archive);
            return std::unexpected(system_failure(ec));
        }
        zip_file_t* entry = zip_fopen_index(archive, static_cast<zip_uint64_t>(i), 0);
        if (!entry) {
            auto failure = zip_error_of(archive);
            zip_discard(archive);
            return std::unexpected(std::move(failure));
        }
        // O_EXCL fails if anything, even a link, already has this name, so no existing file is
        // overwritten.
        int fd = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            const int e = errno;
            zip_fclose(entry);
            zip_discard(archive);
            return std::unexpected(system_failure(e));
        }
        char buf[65536];
        // Carries a read or write error out of the loop so that the descriptor and the entry are
        // closed on one path; the entry's text is copied before zip_fclose frees it.
        std::optional<StorageError> failure;
        for (;;) {
            const zip_int64_t n = zip_fread(entry, buf, sizeof buf);
            if (n < 0) {
                failure = storage_error::Archive{zip_file_strerror(entry)};
                break;
            }
            if (n == 0) break;
            if (::write(fd, buf, static_cast<std::size_t>(n)) != n) {
                failure = system_failure(errno);
                break;
            }
        }
        ::close(fd);
        zip_fclose(entry);
        if (failure) {
            zip_discard(archive);
            return std::unexpected(std::move(*failure));
        }
    }
    zip_discard(archive);
    return {};
}

// Returns the path locks of all selected artifacts, plus a working copy if at least one of them
// has an archive. With no selection the result is empty; with only plain folders the locks suffice
// and nothing is copied. The caller keeps the result while reading, since releasing it may start a
// removal.
ArtifactResult<UnpackedRecording> unpack_recording_archive(const RecordingStorage& storage,
                                                           const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                                           std::string_view capture_id) {
    const auto selected = select_capture_stream_artifacts(catalog.artifact_order, catalog.artifacts, capture_id);
    UnpackedRecording result;
    if (selected.empty()) return result;
    RecordingStorageState& state = *storage.state();
    bool any_archive = false;
    for (const auto* m : selected) {
        auto folder = stream_artifact::stream_artifact_folder(storage.root(), *m);
        if (!folder) return std::unexpected(folder.error());
        // Locked before looking for the archive, so a deletion from here on sees another holder
        // and defers the removal.
        result.locks.push_back(acquire_recording_path_lock(state, *folder));
        if (is_plain_file(archive_path_of(*folder))) any_archive = true;
    }
    if (!any_archive) return result;

    // The first artifact's id names the copy, so unpacks with the same first artifact share one.
    const std::string key = selected.front()->artifact_id;
    std::shared_ptr<UnpackKeyLock> key_lock;
    std::shared_ptr<RecordingWorkingCopy> copy;
    {
        std::lock_guard guard(state.mutex);
        auto& slot = state.unpack_key_locks[key];
        if (!slot) slot = std::make_shared<UnpackKeyLock>();
        key_lock = slot;
        if (auto it = state.working_copies.find(key); it != state.working_copies.end()) copy = it->second.lock();
    }
    if (!copy) {
        // Only one caller builds a key at a time; others wait here. The second lookup finds a copy
        // finished during the wait.
        std::lock_guard key_guard(key_lock->mutex);
        {
            std::lock_guard guard(state.mutex);
            if (auto it = state.working_copies.find(key); it != state.working_copies.end()) copy = it->second.lock();
        }
        if (!copy) {
            const fs::path copy_folder = storage.root() / "replays" / "tmp" / "unpacked" / key;
            auto build = [&]() -> std::expected<void, StorageError> {
                if (auto safe = check_storage_path_chain(storage.root(), copy_folder); !safe) return safe;
                std::error_code ec;
                // A folder without a live copy is a leftover, for instance one whose clean-up job
                // has not run yet; extraction needs new files, so it is cleared first.
                if (fs::exists(fs::symlink_status(copy_folder, ec))) {
                    if (auto removed = remove_recording_tree(copy_folder); !removed) return removed;
                }
                fs::create_directories(copy_folder, ec);
                if (ec) return std::unexpected(system_failure(ec));
                // A capture can mix both forms: archives are extracted and plain folders copied,
                // each into a subfolder named by artifact id, where
                // resolve_readable_artifact_folder looks. The archive wins if both exist; an
                // artifact with neither is skipped.
                for (const auto* m : selected) {
                    auto folder = stream_artifact::stream_artifact_folder(storage.root(), *m);
                    if (!folder) return std::unexpected(storage_error::Artifact{folder.error()});
                    const fs::path target = copy_folder / m->artifact_id;
                    const fs::path archive = archive_path_of(*folder);
                    if (is_plain_file(archive)) {
                        if (auto ok = extract_recording_archive(archive, target); !ok) return ok;
                    } else if (fs::is_directory(fs::symlink_status(*folder, ec))) {
                        if (auto ok = copy_folder_files(*folder, target); !ok) return ok;
                    }
                }
                return {};
            };
            if (auto built = build(); !built) {
                // The path check may be the very thing that failed, so it is repeated before
                // anything is deleted.
                if (check_storage_path_chain(storage.root(), copy_folder)) (void)remove_recording_tree(copy_folder);
                return std::unexpected(RuntimeStreamArtifactError(
                    artifact_error::Io{"recording_storage", copy_folder, built.error().to_string()}));
            }
            // Registered while the key lock is still held, so a clean-up job waiting for that lock
            // finds the new copy alive and leaves the folder.
            copy = new_working_copy(copy_folder, key, storage.state(), key_lock);
            std::lock_guard guard(state.mutex);
            state.working_copies[key] = copy;
        }
    }
    std::shared_ptr<RecordingWorkingCopy> replaced;
    {
        std::lock_guard guard(state.mutex);
        // For the active capture the state keeps its own handle, so the copy survives after the
        // caller drops the result, until another capture is selected or a new copy replaces it.
        if (state.active_capture_id && *state.active_capture_id == capture_id) {
            replaced = std::move(state.active_working_copy);
            state.active_working_copy = copy;
        }
    }
    replaced.reset();  // released outside the state lock: its clean-up job may need it
    result.working_copy = std::move(copy);
    return result;
}

// Looks for the artifact in the live working copies first and falls back to its catalog folder.
// The returned path owns nothing: somebody must keep the copy's handle while reading, or the
// folder can vanish.
ArtifactResult<fs::path> resolve_readable_artifact_folder(const RecordingStorage& storage,
                                                          const RuntimeStreamArtifactManifest& manifest) {
    auto folder = stream_artifact::stream_artifact_folder(storage.root(), manifest);
    if (!folder) return folder;
    // Reads, the export and the file check all start here; none may leave
    // the library through a linked folder.
    if (auto safe = check_storage_path_chain(storage.root(), *folder); !safe)
        return std::unexpected(
            RuntimeStreamArtifactError(artifact_error::Io{"resolve", *folder, safe.error().to_string()}));
    RecordingStorageState& state = *storage.state();
    std::lock_guard guard(state.mutex);
    for (const auto& [key, weak] : state.working_copies) {
        if (auto copy = weak.lock()) {
            const fs::path candidate = copy->path / manifest.artifact_id;
            std::error_code ec;
            if (fs::is_directory(candidate, ec)) return candidate;
        }
    }
    return folder;
}

// Selecting the current capture again changes nothing. Otherwise the old copy is given up and the
// new capture starts without one; unpacking it fills the slot.
void select_active_artifact_working_copy(const RecordingStorage& storage, std::optional<std::string> capture_id) {
    RecordingStorageState& state = *storage.state();
    // Declared outside the block so that the handle is released after the mutex is free.
    std::shared_ptr<RecordingWorkingCopy> released;
    {
        std::lock_guard guard(state.mutex);
        if (state.active_capture_id == capture_id) return;
        state.active_capture_id = std::move(capture_id);
        released = std::move(state.active_working_copy);
    }
}

// Sums the bytes on disk of a capture's finalized artifacts. An archive counts by its own size in
// place of its folder, so a compressed artifact whose raw folder still awaits removal is not
// counted twice.
std::expected<std::uint64_t, StorageError> walk_recording_directory(
    const RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    std::string_view capture_id) {
    std::uint64_t total = 0;
    auto add = [&](std::uint64_t n) -> bool {
        // Unsigned addition wraps: with total at 2^64 - 10, adding 20 gives 10, which is below
        // total and is reported as overflow.
        if (total + n < total) return false;
        total += n;
        return true;
    };
    for (const auto& [id, m] : catalog.artifacts) {
        if (m.capture_id != capture_id || !stream_artifact::is_finalized(m)) continue;
        auto folder = stream_artifact::stream_artifact_folder(storage.root(), m);
        if (!folder) return std::unexpected(storage_error::Artifact{folder.error()});
        const fs::path archive = archive_path_of(*folder);
        struct stat st {};
        if (::lstat(archive.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            if (!add(static_cast<std::uint64_t>(st.st_size)))
                return std::unexpected(storage_error::Refused{storage_error::Refusal::size_overflow});
            continue;
        }
        std::vector<fs::path> stack{*folder};
        while (!stack.empty()) {
            fs::path dir = std::move(stack.back());
            stack.pop_back();
            struct stat ds {};
            if (::lstat(dir.c_str(), &ds) != 0) return std::unexpected(system_failure(errno));
            if (S_ISLNK(ds.st_mode))
                return std::unexpected(storage_error::Refused{storage_error::Refusal::directory_is_link});
            std::error_code ec;
            for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
                struct stat es {};
                if (::lstat(it->path().c_str(), &es) != 0) return std::unexpected(system_failure(errno));
                if (S_ISLNK(es.st_mode))
                    return std::unexpected(storage_error::Refused{storage_error::Refusal::non_file_entry});
                if (S_ISDIR(es.st_mode)) {
                    stack.push_back(it->path());
                } else if (!add(static_cast<std::uint64_t>(es.st_size))) {
                    return std::unexpected(storage_error::Refused{storage_error::Refusal::size_overflow});
                }
            }
            // An error while opening or advancing ends the loop like a normal finish, so it is
            // told apart here.
            if (ec) return std::unexpected(system_failure(ec));
        }
    }
    return total;
}

ArtifactResult<void> remove_artifact_folder_if_present(const fs::path& folder) {
    std::error_code ec;
    fs::remove_all(folder, ec);
    if (ec && ec != std::errc::no_such_file_or_directory)
        return std::unexpected(RuntimeStreamArtifactError(artifact_error::Io{"remove_dir_all", folder, ec.message()}));
    return {};
}

namespace {

// A link at any folder on the way would make the removal land outside the
// library.
ArtifactResult<void> check_removal_path(const RecordingStorage& storage, const fs::path& folder) {
    if (auto safe = check_storage_path_chain(storage.root(), folder); !safe)
        return std::unexpected(
            RuntimeStreamArtifactError(artifact_error::Io{"remove_dir_all", folder, safe.error().to_string()}));
    return {};
}

}  // namespace

// Clears the staging folder, then the finished one. Success may mean that the removal is merely
// queued on the cleanup worker.
ArtifactResult<void> remove_stream_artifact_storage(const RecordingStorage& storage,
                                                    const RuntimeStreamArtifactManifest& manifest) {
    const fs::path staging = stream_artifact::stream_artifact_staging_folder(storage.root(), manifest.artifact_id);
    if (auto safe = check_removal_path(storage, staging); !safe) return safe;
    if (auto r = remove_artifact_folder_if_present(staging); !r) return r;
    const bool stream = manifest.artifact_kind == RuntimeStreamArtifactKind::EventStream ||
                        manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream;
    if (manifest.artifact_uri && stream) {
        auto folder = stream_artifact::stream_artifact_folder(storage.root(), manifest);
        if (!folder) return std::unexpected(folder.error());
        if (auto safe = check_removal_path(storage, *folder); !safe) return safe;
        auto lock = acquire_recording_path_lock(*storage.state(), *folder);
        lock->deleted.store(true);
        std::error_code ec;
        // A count of 1 is this function's own handle, whose release on return then queues the job.
        // With neither an archive nor another holder the folder goes at once.
        if (fs::exists(archive_path_of(*folder), ec) || lock.use_count() > 1) {
            // Somebody still reads it, or its archive must go too: the release
            // of the last handle queues the removal.
            lock->compressed.store(true);
            return {};
        }
        return remove_artifact_folder_if_present(*folder);
    }
    // Reached without an artifact uri, or for another kind. A stream's folder is then derived from
    // its id; other kinds have no folder here and end with the staging clean-up.
    std::optional<fs::path> folder;
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::EventStream)
        folder = stream_artifact::event_stream_artifact_folder(storage.root(), manifest.artifact_id);
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream)
        folder = stream_artifact::sample_stream_artifact_folder(storage.root(), manifest.artifact_id);
    if (!folder) return {};
    if (auto safe = check_removal_path(storage, *folder); !safe) return safe;
    return remove_artifact_folder_if_present(*folder);
}

}  // namespace recording_storage
