#include "observation-core/recording_exchange/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/identity_rewrite.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/recording_storage/path_safety.h"
#include "observation-core/recording_storage/recording_archive.h"
#include "observation-core/sample_stream/frame_pass_parts.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "protocol/store/observation_store_error.h"
#include "protocol/stored/stored_document.h"
#include "protocol/stored/tile_sidecar_manifest.h"

namespace recording_exchange {

namespace fs = std::filesystem;
using recording_storage::ObservationStore;
using recording_storage::RecordingStorage;
using stream_artifact::RuntimeStreamArtifactCatalog;

namespace {

using Outcome = std::expected<void, ExchangeError>;
using exchange_error::Refusal;

Outcome step(std::string_view name) {
    if (auto ok = recording_storage::storage_step(name); !ok) return std::unexpected(std::move(ok.error()));
    return {};
}

std::unexpected<ExchangeError> fail(ExchangeError error) { return std::unexpected(std::move(error)); }

std::unexpected<ExchangeError> fail(Refusal refusal) { return std::unexpected(refused(refusal)); }

std::unexpected<ExchangeError> fail_system(int err) { return std::unexpected(system_failure(err)); }

std::unexpected<ExchangeError> fail_entry(exchange_error::EntryRefusal refusal, std::string name) {
    return std::unexpected(ExchangeError(exchange_error::EntryRefused{refusal, std::move(name)}));
}

Outcome create_folders(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return fail(exchange_error::System{ec});
    return {};
}

// Within the import folder nothing needs to be durable on its own: until
// "journal.json" exists recovery discards the folder, and the journal is
// written only after one sync of the whole file system has made everything
// staged there durable.  Outside it, a rename is synced as it happens.
enum class Durability { at_journal, now };

Outcome rename_path(const fs::path& from, const fs::path& to, Durability durability = Durability::now) {
    if (::rename(from.c_str(), to.c_str()) != 0) return fail_system(errno);
    if (durability == Durability::now) recording_storage::fsync_folder(to.parent_path());
    return {};
}

// Packages are read through one large buffer: libzip asks for a few
// kilobytes at a time, and each of those would otherwise be a system call.
constexpr std::size_t kPackageReadBuffer = std::size_t{1} << 20;
// The threads that copy entries at once, and the smaller buffer of each
// further reading of the package: together they stay a few megabytes.
constexpr std::size_t kStagingThreads = 4;
constexpr std::size_t kHelperReadBuffer = std::size_t{256} << 10;
// Entries from this size on start their write-back as soon as they are staged.
constexpr std::uint64_t kEarlyWriteBackBytes = std::uint64_t{1} << 20;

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

Outcome open_package(Archive& archive, const fs::path& source, std::size_t buffer_size = kPackageReadBuffer) {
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
        zip_source_free(src);  // also closes the file
        return fail(exchange_error::ArchiveOpen{code});
    }
    archive.fd = ::fileno(file);
    return {};
}

struct ZipEntry {
    zip_file_t* handle = nullptr;
    ~ZipEntry() {
        if (handle) zip_fclose(handle);
    }
};

EntryReader zip_entry_reader(zip_file_t* entry) {
    return [entry](char* buffer, std::size_t capacity) -> std::expected<std::size_t, ExchangeError> {
        const zip_int64_t n = zip_fread(entry, buffer, capacity);
        if (n < 0) return std::unexpected(exchange_error::Archive{zip_file_strerror(entry)});
        return static_cast<std::size_t>(n);
    };
}

struct Move {
    fs::path checked_folder;
    fs::path storage_folder;
};

struct Staging {
    const RecordingStorage& storage;
    const RuntimeStreamArtifactCatalog& catalog;
    const ObservationStore& store;
    fs::path source;
    fs::path import_folder;
    ImportDurability durability = ImportDurability::durable;
    const std::function<void()>& source_read;
};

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
    if (static_cast<std::uint64_t>(count) != package->files.size() + 1) return fail(Refusal::entry_list_mismatch);
    return std::move(*package);
}

std::expected<std::uint64_t, ExchangeError> statvfs_free_space(const fs::path& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return fail_system(errno);
    return static_cast<std::uint64_t>(st.f_bavail) * static_cast<std::uint64_t>(st.f_frsize);
}

ImportFreeSpaceProbe& free_space_probe() {
    static ImportFreeSpaceProbe probe = statvfs_free_space;
    return probe;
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

// What governs each stored file of a package artifact, and so how much of it
// the import keeps.  A body file (under "frames/", "chunks/" or
// "plorimeth-tiles/") is kept only up to the last byte that its artifact's
// packed index or tile manifest needs; the documents read whole are bounded
// by the size their readers accept; a model by the largest model the model
// check admits.  A file that nothing of its artifact would ever read is
// refused: it could never be used, and it would let a small package claim
// any amount of disk.  An artifact without an index names no body, so any
// body it brings is refused too.
struct ArtifactReach {
    RuntimeStreamArtifactKind kind = RuntimeStreamArtifactKind::SampleStream;
    // Its frame or chunk index is JSON but not an index that passes its
    // check, so it governs nothing: its bodies are hashed but none of their
    // bytes is kept, and the file check of the placed artifact names the
    // index as what is wrong.
    bool index_unusable = false;
};

struct IndexReach {
    std::map<std::string, std::uint64_t> ends;       // body entry name -> bytes needed
    std::map<std::string, ArtifactReach> artifacts;  // "artifacts/<id>/" prefix -> its reach
    // An index that is no JSON, or that names a body by a path no package
    // may hold, refuses the package naming that index.
    std::optional<ExchangeError> refusal;
};

constexpr std::string_view kFrameIndexEntry = "frames/packed-index.json";
constexpr std::string_view kChunkIndexEntry = "chunks/packed-index.json.gz";
// Read by the stream core beside the chunk index; it names no body.
constexpr std::string_view kBehaviorStateIndexEntry = "chunks/behavior-state-index.json.gz";
constexpr std::string_view kTileManifestEntry = "plorimeth-tiles/manifest.json";
constexpr std::string_view kTileFolder = "plorimeth-tiles/";

void reach_to(IndexReach& reach, const std::string& name, std::uint64_t offset, std::uint64_t length) {
    const std::uint64_t end = offset + length < offset ? UINT64_MAX : offset + length;
    auto& slot = reach.ends[name];
    slot = std::max(slot, end);
}

// The bodies the sample artifact's frame index and tile manifest reach.
void read_sample_reach(Archive& archive, IndexReach& reach, const std::string& prefix, ArtifactReach& artifact,
                       std::string_view artifact_id, const std::function<void(ExchangeError)>& refuse,
                       const std::function<std::optional<zip_uint64_t>(const std::string&)>& locate) {
    if (const auto frames = locate(prefix + std::string(kFrameIndexEntry))) {
        auto text = read_bounded_entry(archive, *frames, kPackageDocumentLimit);
        if (!text) return refuse(std::move(text.error()));
        if (auto ok = check_package_index_text_body_references(prefix, kFrameIndexEntry, *text); !ok)
            return refuse(std::move(ok.error()));
        auto index = stored::read_sample_stream_packed_frame_index_document(*text);
        if (!index || !stream_artifact::check_sample_stream_packed_frame_index(artifact_id, *index)) {
            artifact.index_unusable = true;
        } else {
            for (const auto& chunk : index->chunks) reach_to(reach, prefix + chunk.body_file, 0, chunk.body_len);
        }
    }
    if (const auto tiles = locate(prefix + std::string(kTileManifestEntry))) {
        auto text = read_bounded_entry(archive, *tiles, kPackageDocumentLimit);
        // Too large a tile manifest is refused where its entry is met.
        if (!text) return;
        if (auto ok = check_package_index_text_body_references(prefix, kTileManifestEntry, *text); !ok)
            return refuse(std::move(ok.error()));
        if (auto manifest = stored::read_runtime_plorimeth_tile_sidecar_manifest(*text)) {
            for (const auto& level : manifest->levels)
                for (const auto& tile : level.tiles)
                    reach_to(reach, prefix + std::string(kTileFolder) + tile.body_file, tile.byte_offset,
                             tile.byte_len);
        }
    }
}

// The bodies the event artifact's chunk index reaches.  The index is read as
// the body-reference check reads it: inflated within the document bound,
// then as JSON.
void read_event_reach(Archive& archive, IndexReach& reach, const std::string& prefix, ArtifactReach& artifact,
                      std::string_view artifact_id, const std::function<void(ExchangeError)>& refuse,
                      const std::function<std::optional<zip_uint64_t>(const std::string&)>& locate) {
    const auto chunks = locate(prefix + std::string(kChunkIndexEntry));
    if (!chunks) return;
    auto bytes = read_bounded_entry(archive, *chunks, kPackagePackedDocumentLimit);
    if (!bytes) return refuse(std::move(bytes.error()));
    const char* too_large = refusal_text(Refusal::index_too_large);
    auto text = stream_artifact::inflate_single_gzip_member(*bytes, kPackageDocumentLimit, too_large);
    if (!text) {
        if (text.error() == too_large) return refuse(refused(Refusal::index_too_large));
        return refuse(exchange_error::FileInvalid{exchange_error::StreamFile::event_chunk_index,
                                                  std::move(text.error()), prefix + std::string(kChunkIndexEntry)});
    }
    if (auto ok = check_package_index_text_body_references(prefix, kChunkIndexEntry, *text); !ok)
        return refuse(std::move(ok.error()));
    auto index = stored::read_event_stream_packed_chunk_index_document(*text);
    if (!index || !stream_artifact::check_event_stream_packed_chunk_index(artifact_id, *index)) {
        artifact.index_unusable = true;
        return;
    }
    for (const auto& chunk : index->chunks)
        reach_to(reach, prefix + chunk.body_file, chunk.body_offset, chunk.body_len);
}

IndexReach read_index_reach(Archive& archive, const Package& package) {
    IndexReach reach;
    const std::function<std::optional<zip_uint64_t>(const std::string&)> locate =
        [&](const std::string& name) -> std::optional<zip_uint64_t> {
        const zip_int64_t located = zip_name_locate(archive.handle, name.c_str(), 0);
        if (located < 0) return std::nullopt;
        return static_cast<zip_uint64_t>(located);
    };
    const std::function<void(ExchangeError)> refuse = [&](ExchangeError error) {
        if (!reach.refusal) reach.refusal = std::move(error);
    };
    for (const auto& artifact : package.artifacts) {
        const std::string prefix = "artifacts/" + artifact.manifest.artifact_id + "/";
        const RuntimeStreamArtifactKind kind = artifact.manifest.artifact_kind;
        if (kind != RuntimeStreamArtifactKind::SampleStream && kind != RuntimeStreamArtifactKind::EventStream) continue;
        ArtifactReach& own = reach.artifacts[prefix];
        own.kind = kind;
        if (kind == RuntimeStreamArtifactKind::SampleStream)
            read_sample_reach(archive, reach, prefix, own, artifact.manifest.artifact_id, refuse, locate);
        else
            read_event_reach(archive, reach, prefix, own, artifact.manifest.artifact_id, refuse, locate);
    }
    return reach;
}

std::expected<std::uint64_t, ExchangeError> bounded(const PackageFile& file, std::uint64_t limit, ExchangeError error) {
    if (file.size > limit) return fail(std::move(error));
    return file.size;
}

// How many bytes of a listed file are stored, and whether it is a body (its
// length governed by an index), or why it is refused.  The format check has
// made every path "artifacts/<id>/" and an allowed shape.
struct StoredLength {
    std::uint64_t bytes = 0;
    bool body = false;
};

std::expected<StoredLength, ExchangeError> stored_length(const IndexReach& reach, const PackageFile& file) {
    const std::string_view name = file.path;
    const std::size_t folder_end = name.find('/', name.find('/') + 1);
    const auto artifact = reach.artifacts.find(std::string(name.substr(0, folder_end + 1)));
    const std::string_view rest = name.substr(folder_end + 1);
    const bool known = artifact != reach.artifacts.end();
    const bool sample = known && artifact->second.kind == RuntimeStreamArtifactKind::SampleStream;
    const bool event = known && artifact->second.kind == RuntimeStreamArtifactKind::EventStream;
    const exchange_error::EntryRefused document_limit{exchange_error::EntryRefusal::document_limit, file.path};
    const auto document =
        [](std::expected<std::uint64_t, ExchangeError> length) -> std::expected<StoredLength, ExchangeError> {
        if (!length) return std::unexpected(std::move(length.error()));
        return StoredLength{*length, false};
    };
    // Written anew by the import, so nothing of the package's copy is kept.
    if (rest == "manifest.txt") return StoredLength{0, false};
    if (rest == "descriptor.json") return document(bounded(file, kPackageDocumentLimit, document_limit));
    if (sample) {
        if (rest == "model.glb")
            return document(
                bounded(file, kPackageModelLimit,
                        exchange_error::EntryRefused{exchange_error::EntryRefusal::model_limit, file.path}));
        if (rest == kFrameIndexEntry)
            return document(bounded(file, kPackageDocumentLimit, refused(Refusal::index_too_large)));
        if (rest == kTileManifestEntry)
            return document(bounded(file, kPackageDocumentLimit, refused(Refusal::metadata_too_large)));
    }
    if (event) {
        if (rest == "behavior-timeline.json") return document(bounded(file, kPackageDocumentLimit, document_limit));
        if (rest == kChunkIndexEntry || rest == kBehaviorStateIndexEntry)
            return document(bounded(file, kPackagePackedDocumentLimit, refused(Refusal::index_too_large)));
    }
    // An index that governs nothing keeps nothing of the frames or chunks it
    // would have governed; the artifact's check then names the index.
    if (known && artifact->second.index_unusable &&
        ((sample && rest.starts_with("frames/")) || (event && rest.starts_with("chunks/"))))
        return StoredLength{0, true};
    auto it = reach.ends.find(file.path);
    if (it == reach.ends.end()) return fail_entry(exchange_error::EntryRefusal::unreferenced, file.path);
    return StoredLength{std::min(file.size, it->second), true};
}

// What the import stores of each listed file, or why it refuses the file.
struct StoragePlan {
    std::map<std::string_view, std::expected<StoredLength, ExchangeError>> files;
};

// The whole inflated size is bounded before anything is written, and what
// this import will actually store must fit in the free space of the storage.
// A file refused on its own is refused when the staging meets its entry, so
// that the entries before it are checked first, in package order.
std::expected<StoragePlan, ExchangeError> plan_stored_lengths(const IndexReach& reach, const Package& package,
                                                              const fs::path& import_folder) {
    std::uint64_t inflated = 0;
    for (const auto& file : package.files) {
        if (file.size > kPackageInflatedLimit - inflated) return fail(Refusal::package_too_large);
        inflated += file.size;
    }
    StoragePlan plan;
    std::uint64_t stored = 0;
    for (const auto& file : package.files) {
        auto length = stored_length(reach, file);
        if (length) stored += length->bytes;
        plan.files.emplace(file.path, std::move(length));
    }
    auto free = free_space_probe()(import_folder);
    if (!free) return std::unexpected(free.error());
    if (stored > *free) return fail(Refusal::not_enough_space);
    return plan;
}

// One listed entry, checked and with its folder made, waiting to be copied.
struct StagingJob {
    zip_uint64_t index = 0;
    const PackageFile* file = nullptr;
    std::size_t folder = 0;  // in the staging's list of folders
    std::string file_name;
    std::uint64_t keep = 0;  // bytes of it stored; every byte is hashed
};

// The folder a copying thread writes into. Entries of one folder come one
// after another, so each thread keeps the last one open: its files are
// created through that handle rather than by walking the whole path again,
// and no more folders are open at once than there are threads.
struct OpenFolder {
    std::size_t folder = SIZE_MAX;
    int fd = -1;
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
    Outcome open(std::size_t wanted, const fs::path& path) {
        if (wanted == folder) return {};
        if (fd >= 0) ::close(fd);
        folder = SIZE_MAX;
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return fail_system(errno);
        folder = wanted;
        return {};
    }
};

// Inflates, hashes and writes one entry through `archive`.
Outcome stage_entry(Archive& archive, OpenFolder& into, const std::vector<fs::path>& folders, const StagingJob& job) {
    const std::string& name = job.file->path;
    if (auto ok = into.open(job.folder, folders[job.folder]); !ok) return ok;
    ZipEntry entry{zip_fopen_index(archive.handle, job.index, 0)};
    if (!entry.handle) return fail(archive.error());
    const int fd = ::openat(into.fd, job.file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail_system(errno);
    std::uint64_t keep = job.keep;
    const auto write_fd = file_descriptor_writer(fd);
    const EntryWriter writer = [&keep, &write_fd](const char* bytes, std::size_t size) -> Outcome {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(keep, size));
        keep -= n;
        if (n == 0) return {};
        return write_fd(bytes, n);
    };
    auto copied = copy_package_entry_checked(zip_entry_reader(entry.handle), writer, job.file->size);
    if (!copied) {
        ::close(fd);
        return fail(copied.error());
    }
    if (copied->byte_count != job.file->size || copied->sha256 != job.file->sha256) {
        ::close(fd);
        return fail_entry(exchange_error::EntryRefusal::checksum_mismatch, name);
    }
    // Write-back of a large body starts now, while the next entries are
    // inflated and hashed; the sync before the journal then finds little
    // left to do. For a small file the call would cost more than it saves.
    if (job.file->size >= kEarlyWriteBackBytes) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) return fail_system(errno);
    return {};
}

// Whether a failure is the process running out of file descriptors, which
// fewer copying threads at once may avoid.
bool out_of_descriptors(const ExchangeError& error) {
    const auto* system = std::get_if<exchange_error::System>(&error.value);
    return system &&
           (system->code == std::errc::too_many_files_open || system->code == std::errc::too_many_files_open_in_system);
}

// Hands the staging jobs to the copying threads in package order.  A helper
// thread that runs out of descriptors gives its job back and leaves, having
// closed what it held; when the first thread runs out, every helper leaves
// after its current job and the first goes on alone.  The first thread ends
// last, so a job given back is always taken.
class JobQueue {
public:
    JobQueue(std::size_t count, unsigned running) : count_(count), running_(running) {}

    // The next job for `part`, or none when that part is done.  A helper
    // told none calls leave() once it has closed its descriptors.
    std::optional<std::size_t> take(unsigned part) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (part != 0 && alone_) return std::nullopt;
            if (!returned_.empty()) {
                const auto smallest = std::min_element(returned_.begin(), returned_.end());
                const std::size_t i = *smallest;
                returned_.erase(smallest);
                return i;
            }
            if (next_ < count_) return next_++;
            if (part != 0 || running_ == 1) return std::nullopt;
            // A helper still copying may yet give its job back.
            changed_.wait(lock);
        }
    }

    // A helper is gone, giving back the job it could not copy, if any.
    void leave(std::optional<std::size_t> given_back) {
        std::lock_guard lock(mutex_);
        if (given_back) returned_.push_back(*given_back);
        --running_;
        changed_.notify_all();
    }

    // The first thread, out of descriptors: once this returns every helper
    // has left and closed its descriptors.
    void go_on_alone() {
        std::unique_lock lock(mutex_);
        alone_ = true;
        changed_.wait(lock, [this] { return running_ == 1; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::size_t count_;
    std::size_t next_ = 0;
    std::vector<std::size_t> returned_;
    unsigned running_;
    bool alone_ = false;
};

// One core inflates and hashes more slowly than the disk takes the bytes,
// so entries are copied on a few threads at once, each through its own
// reading of the package (a libzip archive is not shared between threads).
// The failure reported is the one of the first failing entry in package
// order, as if they were copied one after another: entries are taken in that
// order, every one before a failed one is finished, and none after it is
// begun once the failure is known.  Each thread holds three descriptors (its
// reading, its folder, the file it writes); where the process cannot have
// that many, the staging goes on with fewer threads, down to one.  A failed
// descriptor-taking step has created nothing, so its entry is copied again.
Outcome stage_jobs(Archive& archive, const std::vector<fs::path>& folders, const std::vector<StagingJob>& jobs) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto parts = static_cast<unsigned>(std::min<std::size_t>({kStagingThreads, cores, jobs.size()}));
    std::atomic<std::size_t> first_failed{jobs.size()};
    std::vector<std::optional<ExchangeError>> failures(jobs.size());
    // The further readings of the package are opened here, one after
    // another: opening reads the entries' times, and glibc's time-zone
    // state behind that is locked where ThreadSanitizer cannot see it.  The
    // same file is opened again through its descriptor, so that it is the
    // very file checked above even if its path has changed since.  A reading
    // that cannot be opened leaves its share to the others.
    std::vector<Archive> readings(parts > 0 ? parts - 1 : 0);
    const fs::path same_file = fs::path("/proc/self/fd") / std::to_string(archive.fd);
    unsigned running = parts > 0 ? 1 : 0;
    for (auto& reading : readings) {
        if (!open_package(reading, same_file, kHelperReadBuffer) ||
            zip_get_num_entries(reading.handle, 0) != zip_get_num_entries(archive.handle, 0))
            reading.close();
        else
            ++running;
    }
    JobQueue queue(jobs.size(), running);
    const auto copy_from = [&](unsigned part, Archive& reading) {
        std::optional<std::size_t> given_back;
        {
            OpenFolder into;
            while (const auto taken = queue.take(part)) {
                const std::size_t i = *taken;
                if (i > first_failed.load()) continue;
                auto ok = stage_entry(reading, into, folders, jobs[i]);
                if (!ok && out_of_descriptors(ok.error())) {
                    if (part != 0) {
                        given_back = i;
                        break;
                    }
                    queue.go_on_alone();
                    ok = stage_entry(reading, into, folders, jobs[i]);
                }
                if (!ok) {
                    failures[i] = std::move(ok.error());
                    std::size_t seen = first_failed.load();
                    while (i < seen && !first_failed.compare_exchange_weak(seen, i)) {
                    }
                }
            }
        }
        if (part == 0) return;
        reading.close();
        queue.leave(given_back);
    };
    // The runner the passes over frames use: a part on each thread.
    sample_stream::run_frame_pass_parts(parts, [&](unsigned part) {
        Archive& reading = part == 0 ? archive : readings[part - 1];
        if (reading.handle) copy_from(part, reading);
    });
    for (auto& failure : failures)
        if (failure) return fail(std::move(*failure));
    return {};
}

// Whether the archive records the entry as something other than a regular
// file (a folder, a link, a device): such an entry has no place in a package,
// whatever bytes it holds.
bool recorded_as_other_than_file(Archive& archive, zip_uint64_t index, Outcome& failure) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.handle, index, 0, &opsys, &attributes) != 0) {
        failure = fail(archive.error());
        return false;
    }
    if (opsys != ZIP_OPSYS_UNIX) return false;
    const zip_uint32_t type = (attributes >> 16) & 0xF000;
    return type != 0 && type != 0x8000;
}

Outcome stage_entries(Archive& archive, const Package& package, const fs::path& import_folder, StoragePlan& plan) {
    const IndexReach reach = read_index_reach(archive, package);
    if (reach.refusal) return fail(*reach.refusal);
    auto planned = plan_stored_lengths(reach, package, import_folder);
    if (!planned) return std::unexpected(planned.error());
    plan = std::move(*planned);
    std::map<std::string_view, const PackageFile*> listed;
    for (const auto& file : package.files) listed.emplace(file.path, &file);
    std::set<std::string> seen;
    // Every entry is checked, and its folder made, in package order before
    // any is copied.  A check that fails stops there, but the entries before
    // it are still copied: one of them may fail first, as it would have had
    // each entry been checked and copied in turn.
    std::optional<ExchangeError> stopped;
    std::vector<StagingJob> jobs;
    // Entries of one folder come one after another: its folders are made once.
    std::vector<fs::path> folders;
    const auto check = [&](zip_uint64_t index) -> Outcome {
        const char* raw = zip_get_name(archive.handle, index, 0);
        if (!raw) return fail(archive.error());
        const std::string name(raw);
        if (!seen.insert(name).second) return fail_entry(exchange_error::EntryRefusal::duplicate, name);
        Outcome attributes;
        const bool other = recorded_as_other_than_file(archive, index, attributes);
        if (!attributes) return attributes;
        if (name.empty() || name.back() == '/' || name.back() == '\\' || other)
            return fail_entry(exchange_error::EntryRefusal::not_regular, name);
        if (name == kPackageMetadataEntry) return {};
        if (auto ok = check_recording_package_path(name); !ok) return ok;
        auto it = listed.find(name);
        if (it == listed.end()) return fail_entry(exchange_error::EntryRefusal::unlisted, name);
        const PackageFile& file = *it->second;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.handle, index, 0, &st) != 0) return fail(archive.error());
        if (!(st.valid & ZIP_STAT_SIZE) || st.size != file.size)
            return fail_entry(exchange_error::EntryRefusal::size_mismatch, name);
        const auto& length = plan.files.at(file.path);
        if (!length) return std::unexpected(length.error());

        if (auto ok = step("stage " + name); !ok) return ok;
        const fs::path target = import_folder / name;
        if (folders.empty() || target.parent_path() != folders.back()) {
            if (auto ok = create_folders(target.parent_path()); !ok) return ok;
            folders.push_back(target.parent_path());
        }
        jobs.push_back(StagingJob{index, &file, folders.size() - 1, target.filename(), length->bytes});
        return {};
    };
    const zip_int64_t count = zip_get_num_entries(archive.handle, 0);
    for (zip_int64_t i = 0; i < count && !stopped; ++i)
        if (auto ok = check(static_cast<zip_uint64_t>(i)); !ok) stopped = std::move(ok.error());
    if (auto ok = stage_jobs(archive, folders, jobs); !ok) return ok;
    if (stopped) return fail(std::move(*stopped));
    return {};
}

// Removes the bodies of a placed artifact whose files fail the check: an
// index that governs nothing, or bodies that do not hold what it claims,
// make bytes that no read could use, so none of them is kept.  Its
// documents stay, and its reads fail with the index's or the body's own code.
Outcome drop_bodies(const StoragePlan& plan, std::string_view package_folder, const fs::path& folder) {
    for (const auto& [name, length] : plan.files) {
        if (!length || !length->body || !name.starts_with(package_folder)) continue;
        const fs::path file = folder / fs::path(name.substr(package_folder.size()));
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) return fail_system(errno);
    }
    return {};
}

std::expected<ImportResult, ExchangeError> stage_and_commit(const Staging& s) {
    Archive archive;
    if (auto opened = open_package(archive, s.source); !opened) return std::unexpected(opened.error());
    auto package = read_metadata(archive);
    if (!package) return std::unexpected(package.error());
    StoragePlan plan;
    if (auto ok = stage_entries(archive, *package, s.import_folder, plan); !ok) return std::unexpected(ok.error());
    archive.close();
    if (s.source_read) s.source_read();

    RuntimeStreamArtifactCatalog catalog = s.catalog;
    ImportIdentities ids = allocate_import_identities(catalog, *package);
    const RecordingStorage checked = recording_storage::open_recording_storage_from_path(s.import_folder / "checked");
    std::vector<RuntimeStreamArtifactManifest> journal_manifests;
    std::vector<Move> moves;
    // A stream that the readers refuse stays in the recording, its reads
    // failing with their own codes, so that what can be viewed is kept; only
    // a recording of which no stream with files can be read is refused, with
    // the first stream's refusal.
    std::size_t with_files = 0;
    std::size_t readable = 0;
    std::optional<ExchangeError> first_unreadable;
    for (const auto& artifact : package->artifacts) {
        RuntimeStreamArtifactManifest rewritten = rewrite_artifact_manifest(ids, artifact.manifest);
        const fs::path staged = s.import_folder / "artifacts" / artifact.manifest.artifact_id;
        auto has_files = path_exists(staged);
        if (!has_files) return std::unexpected(has_files.error());
        if (!*has_files && artifact.shallow_valid) return fail(Refusal::readable_artifact_missing);
        if (*has_files) {
            if (auto ok = check_package_index_body_references(staged); !ok) return std::unexpected(ok.error());
            if (!rewritten.artifact_uri) return fail(Refusal::files_without_uri);
            if (auto ok = step("manifest " + rewritten.artifact_id); !ok) return std::unexpected(ok.error());
            const std::string text = write_imported_artifact_manifest_text(
                rewritten, *rewritten.artifact_uri, rewritten.descriptor_ref.descriptor_uri.value_or(std::string()));
            if (auto written = recording_storage::write_file_atomically(staged / "manifest.txt", text); !written)
                return fail(exchange_error::Persistence{written.error()});
            const fs::path tiles = staged / "plorimeth-tiles" / "manifest.json";
            auto has_tiles = path_exists(tiles);
            if (!has_tiles) return std::unexpected(has_tiles.error());
            if (*has_tiles) {
                if (auto ok = step("tile-manifest " + rewritten.artifact_id); !ok) return std::unexpected(ok.error());
                if (auto ok = rewrite_tile_manifest(tiles, rewritten); !ok) return std::unexpected(ok.error());
            }
            auto target = stream_artifact::stream_artifact_folder(s.storage.root(), rewritten);
            if (!target) return fail(exchange_error::Artifact{target.error()});
            if (auto safe = recording_storage::check_storage_path_chain(s.storage.root(), *target); !safe)
                return std::unexpected(safe.error());
            auto taken = path_exists(*target);
            if (!taken) return std::unexpected(taken.error());
            if (*taken) return fail(Refusal::artifact_path_taken);
            auto checked_folder = stream_artifact::stream_artifact_folder(checked.root(), rewritten);
            if (!checked_folder) return fail(exchange_error::Artifact{checked_folder.error()});
            if (auto ok = step("place " + rewritten.artifact_id); !ok) return std::unexpected(ok.error());
            if (auto ok = create_folders(checked_folder->parent_path()); !ok) return std::unexpected(ok.error());
            if (auto ok = rename_path(staged, *checked_folder, Durability::at_journal); !ok)
                return std::unexpected(ok.error());
            const std::string package_folder = "artifacts/" + artifact.manifest.artifact_id + "/";
            ImportedArtifactCheck check = check_imported_stream_artifact(checked, rewritten, package_folder);
            // A package answers for the files of an artifact it marks
            // readable: they must pass.  Of any other artifact whose files
            // fail, only the documents are kept.
            if (check.files && artifact.shallow_valid) return fail(std::move(*check.files));
            if (check.files) {
                if (auto ok = drop_bodies(plan, package_folder, *checked_folder); !ok)
                    return std::unexpected(ok.error());
            }
            ++with_files;
            if (check.files || check.admission) {
                if (!first_unreadable) first_unreadable = std::move(check.files ? *check.files : *check.admission);
            } else {
                ++readable;
            }
            journal_manifests.push_back(rewritten);
            moves.push_back(Move{*checked_folder, *target});
        }
        catalog.artifact_order.push_back(rewritten.artifact_id);
        catalog.artifacts.emplace(rewritten.artifact_id, std::move(rewritten));
    }
    if (with_files > 0 && readable == 0) return fail(std::move(*first_unreadable));
    rewrite_capture_record(ids, catalog, package->capture);

    ObservationStore store = s.store;
    auto appended =
        recording_storage::append_observation_records(store, rewrite_publication_records(ids, package->publications));
    if (!appended) {
        if (const auto* record = std::get_if<ObservationRecordError>(&appended.error().value))
            return fail(exchange_error::Record{*record});
        return fail(exchange_error::Store{appended.error()});
    }
    auto size = recording_storage::observation_store_size(store);
    if (!size) return fail(exchange_error::Store{size.error()});
    if (*size > kPackageDocumentLimit) return fail(Refusal::store_limit);

    // Commit.  Until journal.json exists, recovery discards the import folder
    // and nothing outside it has changed.
    const fs::path records_path = recording_storage::observation_store_path(s.storage.root());
    auto had_records = path_exists(records_path);
    if (!had_records) return std::unexpected(had_records.error());
    if (*had_records) {
        if (auto ok = step("old-records"); !ok) return std::unexpected(ok.error());
        auto bytes = read_whole_file(records_path);
        if (!bytes) return std::unexpected(bytes.error());
        // Durable before the journal names it as the way back.
        if (auto written = recording_storage::write_file_atomically(s.import_folder / "old-records.json", *bytes);
            !written)
            return fail(exchange_error::Persistence{written.error()});
    }
    const ImportJournal journal{ids.capture_id, journal_manifests, *had_records};
    const std::string journal_text = codec::write_json_text(journal);
    const fs::path pending = s.import_folder / "journal.pending";
    if (auto ok = step("journal-write"); !ok) return std::unexpected(ok.error());
    {
        const int fd = ::open(pending.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) return fail_system(errno);
        auto written = file_descriptor_writer(fd)(journal_text.data(), journal_text.size());
        ::close(fd);
        if (!written) return std::unexpected(written.error());
    }
    if (auto ok = recording_storage::storage_step("journal-sync"); !ok)
        return fail(exchange_error::JournalSync{std::move(ok.error())});
    if (s.durability == ImportDurability::durable) {
        const int fd = ::open(pending.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return fail(exchange_error::JournalSync{recording_storage::system_failure(errno)});
        // One sync of the file system makes every staged file, folder and
        // rename of the import folder durable together with the journal,
        // before the rename below lets recovery act on it.  The fsync then
        // reports any write-back error of the journal itself.
        const bool synced = ::syncfs(fd) == 0 && ::fsync(fd) == 0;
        const int err = errno;
        ::close(fd);
        if (!synced) return fail(exchange_error::JournalSync{recording_storage::system_failure(err)});
    }
    if (auto ok = step("journal-rename"); !ok) return std::unexpected(ok.error());
    if (auto ok = rename_path(pending, s.import_folder / "journal.json"); !ok) return std::unexpected(ok.error());

    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (auto ok = step("move " + journal_manifests[i].artifact_id); !ok) return std::unexpected(ok.error());
        if (auto ok = create_folders(moves[i].storage_folder.parent_path()); !ok) return std::unexpected(ok.error());
        if (auto ok = rename_path(moves[i].checked_folder, moves[i].storage_folder); !ok)
            return std::unexpected(ok.error());
    }
    if (auto ok = step("store"); !ok) return std::unexpected(ok.error());
    if (auto ok = create_folders(records_path.parent_path()); !ok) return std::unexpected(ok.error());
    if (auto saved = recording_storage::save_observation_store(store, records_path); !saved)
        return fail(exchange_error::Store{saved.error()});
    if (auto ok = step("catalog"); !ok) return std::unexpected(ok.error());
    if (auto persisted = stream_artifact::persist_stream_artifact_catalog(s.storage, catalog); !persisted)
        return fail(exchange_error::Artifact{persisted.error()});
    if (auto ok = step("committed"); !ok) return std::unexpected(ok.error());
    return ImportResult{std::move(catalog), std::move(store), ids.capture_id};
}

}  // namespace

fs::path recording_import_folder(const fs::path& root) { return root / "replays" / "recording-import"; }

void set_import_step_hook(ImportStepHook hook) { recording_storage::set_storage_step_hook(std::move(hook)); }

void set_import_free_space_probe(ImportFreeSpaceProbe probe) {
    free_space_probe() = probe ? std::move(probe) : ImportFreeSpaceProbe(statvfs_free_space);
}

std::expected<ImportJournal, ExchangeError> read_import_journal_file(const fs::path& path) {
    auto bytes = read_bounded_file(path, kPackageDocumentLimit, Refusal::metadata_too_large);
    if (!bytes) return std::unexpected(bytes.error());
    auto journal = stored::read_import_journal_document(*bytes);
    if (!journal) return fail(exchange_error::Malformed{journal.error().to_string()});
    return std::move(*journal);
}

Outcome recover_import_transaction(const RecordingStorage& storage) {
    const fs::path folder = recording_import_folder(storage.root());
    auto present = path_exists(folder);
    if (!present) return std::unexpected(present.error());
    if (!*present) return {};
    if (auto safe = recording_storage::check_storage_path_chain(storage.root(), folder); !safe) return safe;
    if (auto safe = recording_storage::check_recording_path_safety(folder); !safe) return safe;
    const fs::path journal_path = folder / "journal.json";
    auto journaled = path_exists(journal_path);
    if (!journaled) return std::unexpected(journaled.error());
    if (!*journaled) return recording_storage::remove_recording_tree(folder);

    auto journal = read_import_journal_file(journal_path);
    if (!journal) return std::unexpected(journal.error());
    if (!is_saved_capture_id(journal->capture_id)) return fail(Refusal::unsaved_recording);
    auto catalog = stream_artifact::load_stream_artifact_catalog(storage);
    if (!catalog) return fail(exchange_error::Artifact{catalog.error()});
    if (stream_artifact::find_capture_record_by_id(*catalog, journal->capture_id))
        return recording_storage::remove_recording_tree(folder);

    const fs::path records_path = recording_storage::observation_store_path(storage.root());
    if (journal->had_records) {
        auto old = recording_storage::load_observation_store(folder / "old-records.json");
        if (!old) return fail(exchange_error::Store{old.error()});
        if (auto saved = recording_storage::save_observation_store(*old, records_path); !saved)
            return fail(exchange_error::Store{saved.error()});
    } else {
        auto exists = path_exists(records_path);
        if (!exists) return std::unexpected(exists.error());
        if (*exists && ::unlink(records_path.c_str()) != 0) return fail_system(errno);
    }
    for (const auto& manifest : journal->artifacts) {
        if (auto ok = check_recording_artifact_identity(manifest); !ok) return ok;
        if (manifest.capture_id != journal->capture_id) return fail(Refusal::journal_ownership);
        auto artifact_folder = stream_artifact::stream_artifact_folder(storage.root(), manifest);
        if (!artifact_folder) return fail(exchange_error::Artifact{artifact_folder.error()});
        auto exists = path_exists(*artifact_folder);
        if (!exists) return std::unexpected(exists.error());
        if (*exists) {
            if (auto safe = recording_storage::check_storage_path_chain(storage.root(), *artifact_folder); !safe)
                return safe;
            if (auto safe = recording_storage::check_recording_path_safety(*artifact_folder); !safe) return safe;
            if (auto removed = recording_storage::remove_recording_tree(*artifact_folder); !removed) return removed;
        }
    }
    return recording_storage::remove_recording_tree(folder);
}

std::expected<ImportResult, ExchangeError> import_recording_package(const RecordingStorage& storage,
                                                                    const RuntimeStreamArtifactCatalog& catalog,
                                                                    const ObservationStore& store,
                                                                    const fs::path& source, ImportDurability durability,
                                                                    const std::function<void()>& source_read) {
    if (!source.is_absolute()) return fail(Refusal::source_not_absolute);
    auto full_source = full_path(source);
    if (!full_source) return std::unexpected(full_source.error());
    const fs::path folder = recording_import_folder(storage.root());
    // The import folder is created, filled and removed: a linked folder on
    // its way would put all of that outside the library.
    if (auto safe = recording_storage::check_storage_path_chain(storage.root(), folder); !safe)
        return std::unexpected(safe.error());
    auto present = path_exists(folder);
    if (!present) return std::unexpected(present.error());
    if (*present) {
        auto full_folder = full_path(folder);
        if (!full_folder) return std::unexpected(full_folder.error());
        // Recovery would remove the very file being imported.
        if (path_lies_inside(*full_source, *full_folder)) return fail(Refusal::source_in_transaction);
    }
    if (auto recovered = recover_import_transaction(storage); !recovered) return std::unexpected(recovered.error());
    if (auto ok = create_folders(folder); !ok) return std::unexpected(ok.error());

    auto result = stage_and_commit(Staging{storage, catalog, store, *full_source, folder, durability, source_read});
    if (!result) {
        if (auto recovered = recover_import_transaction(storage); !recovered)
            return fail(
                exchange_error::RollbackFailed{std::make_shared<const ExchangeError>(std::move(result.error())),
                                               std::make_shared<const ExchangeError>(std::move(recovered.error()))});
        return result;
    }
    (void)recover_import_transaction(storage);
    return result;
}

}  // namespace recording_exchange
