/*
 * Exports one capture as a zip package. Control enters at check_export_destination, which vets the
 * capture and the destination, claims a temporary name in the destination's folder, then calls
 * export_recording_package with an ExportContext. That call plans the file entries, queues them on
 * a libzip archive together with a metadata entry, and lets zip_close pull the bytes. The
 * temporary file is then flushed and renamed onto the final path. Failures travel back as
 * ExchangeError values, and the entry function removes the temporary file when the packing call
 * fails.
 */
#include "observation-core/recording_exchange/export.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <limits>
#include <memory>
#include <set>
#include <utility>

#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/export_archive_file.h"
#include "observation-core/recording_exchange/export_entries.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/recording_storage/path_safety.h"
#include "observation-core/recording_storage/recording_archive.h"
#include "observation-core/recording_storage/working_copy.h"

namespace recording_exchange {

namespace fs = std::filesystem;

namespace {

// Owns the descriptor the archive is written through; -1 means none. The archive's source does not
// close it, so this is the one place that does on early returns.
struct ExportFile {
    int fd = -1;
    ~ExportFile() {
        if (fd >= 0) ::close(fd);
    }
};

// Owns the open libzip archive. Any early return discards it, which drops the queued entries
// without writing them. After a successful zip_close the pointer must be set to null, because
// zip_close has already freed the archive.
struct ZipWriter {
    zip_t* archive = nullptr;
    ~ZipWriter() {
        if (archive) zip_discard(archive);
    }
    exchange_error::Archive error() const { return {zip_strerror(archive)}; }

    // Adds an entry with the fixed options of recording archives: packages
    // of the same recording are byte-identical whenever their files are.
    std::expected<void, ExchangeError> add(const std::string& name, zip_source_t* source) {
        if (auto added = recording_storage::add_recording_archive_entry(archive, name, source); !added)
            return std::unexpected(added.error());
        return {};
    }
};

}  // namespace

std::string export_temporary_name(const fs::path& file_name, std::uint64_t pid, std::uint64_t counter) {
    return file_name.string() + ".exporting." + std::to_string(pid) + "." + std::to_string(counter);
}

// Despite its name this runs the whole export, not just the checks. The checks come first and
// create nothing at the destination; only the loop near the end makes a file there.
std::expected<std::uint64_t, ExchangeError> check_export_destination(
    const recording_storage::RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    const std::vector<ProtocolObservationRecord>& store_records, std::string_view capture_id,
    const fs::path& destination) {
    if (!destination.is_absolute()) return std::unexpected(refused(exchange_error::Refusal::destination_not_absolute));
    const auto* capture = stream_artifact::find_capture_record_by_id(catalog, capture_id);
    if (!capture) return std::unexpected(refused(exchange_error::Refusal::not_in_library));
    ExportContext context;
    context.capture = *capture;
    if (!is_saved_capture_id(context.capture.capture_id))
        return std::unexpected(refused(exchange_error::Refusal::unsaved_recording));
    // A delete interrupted after its marks were written may already have
    // removed some of the files: a package of the rest would pass as whole.
    for (const auto& entry : catalog.artifacts) {
        const RuntimeStreamArtifactManifest& manifest = entry.second;
        // Artifacts of other captures do not matter here: their cleanup state must not block this
        // export.
        if (manifest.capture_id != capture_id) continue;
        const auto& state = manifest.publication_state.value;
        if (std::holds_alternative<RuntimeStreamArtifactPublicationStatePendingCleanup>(state) ||
            std::holds_alternative<RuntimeStreamArtifactPublicationStateCleaned>(state))
            return std::unexpected(refused(exchange_error::Refusal::partly_deleted));
    }
    // Held until the export ends, so packed artifacts stay readable.
    auto unpacked = recording_storage::unpack_recording_archive(storage, catalog, capture_id);
    if (!unpacked) return std::unexpected(exchange_error::Artifact{unpacked.error()});

    if (!destination.has_parent_path()) return std::unexpected(refused(exchange_error::Refusal::destination_no_parent));
    // Only the parent goes through full_path. The file name is appended as given, so the check of
    // an existing destination looks at the named item itself.
    auto parent = full_path(destination.parent_path());
    if (!parent) return std::unexpected(parent.error());
    auto root = full_path(storage.root());
    if (!root) return std::unexpected(root.error());
    // The storage's own folders are off limits as a target. With a root of /lib, a destination of
    // /lib/replays/x/out.zip is refused. Both sides come from full_path so that they compare in
    // the same form.
    if (path_lies_inside(*parent, *root / "replays") || path_lies_inside(*parent, *root / "observation-publications"))
        return std::unexpected(refused(exchange_error::Refusal::destination_managed));
    const fs::path file_name = destination.filename();
    // A destination with a trailing slash, such as /media/out/, has an empty filename and is
    // refused here.
    if (file_name.empty()) return std::unexpected(refused(exchange_error::Refusal::destination_no_filename));
    context.final_path = *parent / file_name;

    auto exists = path_exists(context.final_path);
    if (!exists) return std::unexpected(exists.error());
    if (*exists) {
        // A link or anything but a plain file is never replaced.
        if (auto safe = recording_storage::check_recording_path_safety(context.final_path); !safe)
            return std::unexpected(safe.error());
    }

    const auto pid = static_cast<std::uint64_t>(::getpid());
    // Tries counters from 0 until a name is free: for out.zip and process 41,
    // out.zip.exporting.41.0, then out.zip.exporting.41.1 if the first exists.
    for (std::uint64_t n = 0;; ++n) {
        const fs::path candidate = *parent / export_temporary_name(file_name, pid, n);
        // O_EXCL makes the test for a free name and its creation one step, so two exports cannot
        // claim the same file. The descriptor is closed at once; the empty file holds the name
        // until export_recording_package reopens it.
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            context.temporary_path = candidate;
            break;
        }
        // Only a taken name is worth another try. An error such as a missing folder or no
        // permission would repeat for each counter.
        if (errno != EEXIST) return std::unexpected(system_failure(errno));
        if (n == std::numeric_limits<std::uint64_t>::max())
            return std::unexpected(refused(exchange_error::Refusal::temporary_unavailable));
    }

    // The context only points at the caller's catalog and records, so it must not outlive this
    // call.
    context.catalog = &catalog;
    context.storage = storage;
    context.store_records = &store_records;
    auto size = export_recording_package(context);
    // Failures are returned only while the rename has not succeeded, so this removal cannot touch
    // a finished package. The removal's own error is dropped so that the export's error reaches
    // the caller.
    if (!size) {
        std::error_code ignored;
        fs::remove(context.temporary_path, ignored);
    }
    return size;
}

namespace {

// Step 2 of the export without reading the files: the artifacts of the
// package and the entries to write, in entry order.  On failure `entries`
// holds the entries planned before it.
std::expected<void, ExchangeError> plan_entries(const ExportContext& context, Package& package,
                                                std::set<std::string>& uris, std::vector<ExportEntry>& entries) {
    const auto& catalog = *context.catalog;
    for (const auto& id : catalog.artifact_order) {
        const auto* manifest = stream_artifact::get_artifact_manifest(catalog, id);
        if (!manifest || manifest->capture_id != context.capture.capture_id) continue;
        if (auto ok = check_recording_artifact_identity(*manifest); !ok) return std::unexpected(ok.error());
        // An artifact without a URI is still listed in the package, but it adds no files and
        // cannot match a publication.
        if (manifest->artifact_uri) uris.insert(*manifest->artifact_uri);
        // A failed check does not stop the export; the result is recorded with the artifact.
        const bool shallow_valid = verify_stream_artifact_files(context.storage, *manifest).has_value();
        package.artifacts.push_back(PackageArtifact{*manifest, shallow_valid});
        if (!manifest->artifact_uri) continue;

        auto folder = recording_storage::resolve_readable_artifact_folder(context.storage, *manifest);
        if (!folder) return std::unexpected(exchange_error::Artifact{folder.error()});
        // Only a missing folder means an artifact without files; any other
        // failure to look at it must not silently drop its files.
        auto present = path_exists(*folder);
        if (!present) return std::unexpected(present.error());
        if (!*present) continue;
        auto files = recording_storage::list_recording_files(*folder);
        if (!files) return std::unexpected(files.error());
        for (const auto& relative : *files) {
            // File chunks/0.bin of artifact a1 becomes artifacts/a1/chunks/0.bin. The name is
            // checked before the entry is planned, while the path on disk is kept separately for
            // reading.
            std::string name = "artifacts/" + manifest->artifact_id + "/" + relative;
            if (auto ok = check_recording_package_path(name); !ok) return std::unexpected(ok.error());
            entries.push_back(ExportEntry{std::move(name), *folder / relative});
        }
    }
    return {};
}

// The first planned file that cannot be read: reading the files in order
// meets it before the failure that ended the planning.
std::optional<ExchangeError> first_unreadable(const std::vector<ExportEntry>& entries) {
    for (const auto& entry : entries) {
        // Uses the same reader as the real export, with callbacks that discard the bytes, so it
        // reports the same errors. It reads whole files, but runs only once planning has already
        // failed.
        auto copied = copy_export_entry(
            entry, [](std::uint64_t) {},
            [](const char*, std::size_t) -> std::expected<void, ExchangeError> { return {}; });
        if (!copied) return copied.error();
    }
    return std::nullopt;
}

}  // namespace

std::expected<std::uint64_t, ExchangeError> export_recording_package(const ExportContext& context) {
    // Declared first, so the descriptor outlives the archive written into it.
    // Truncated: the archive replaces whatever the file held.
    ExportFile file{::open(context.temporary_path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC)};
    if (file.fd < 0) return std::unexpected(exchange_error::ArchiveOpen{ZIP_ER_OPEN});
    ZipWriter writer;
    {
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* source = archive_file_source(file.fd, &error);
        if (source) {
            writer.archive = zip_open_from_source(source, ZIP_TRUNCATE, &error);
            // zip_open_from_source takes over the source only when it succeeds; after a failure it
            // is still ours to free.
            if (!writer.archive) zip_source_free(source);
        }
        const int code = zip_error_code_zip(&error);
        zip_error_fini(&error);
        if (!writer.archive) return std::unexpected(exchange_error::ArchiveOpen{code});
    }

    Package package;
    package.format = std::string(kPackageFormat);
    package.version = kPackageVersion;
    package.capture = context.capture;
    std::set<std::string> uris;
    std::vector<ExportEntry> entries;
    if (auto planned = plan_entries(context, package, uris, entries); !planned) {
        if (auto unreadable = first_unreadable(entries)) return std::unexpected(std::move(*unreadable));
        return std::unexpected(planned.error());
    }

    // The files are read, hashed and deflated on every core while the
    // archive writes them in order; recording.json, which lists their sizes
    // and digests, is made when the writer reaches it.
    std::vector<std::string> names;
    names.reserve(entries.size());
    // The names are copied because the entries are moved into the deflater next, and both the
    // adding loop and the metadata need them by the same index.
    for (const auto& entry : entries) names.push_back(entry.name);
    // Declared after the writer, so on an early return its threads are stopped before the archive
    // is discarded. The sources share its state, so they can still be freed afterwards.
    DeflatedEntries deflated(std::move(entries));
    for (std::size_t i = 0; i < names.size(); ++i)
        if (auto added = writer.add(names[i], deflated.source(writer.archive, i)); !added)
            return std::unexpected(added.error());

    std::optional<ExchangeError> metadata_failure;
    const auto make_metadata = [&]() -> std::optional<std::string> {
        for (std::size_t i = 0; i < names.size(); ++i) {
            // copied() does not wait for an entry to finish. The sizes and digests are ready only
            // because the metadata entry is added last, after every file has been written.
            CopiedEntry copied = deflated.copied(i);
            package.files.push_back(PackageFile{names[i], copied.byte_count, std::move(copied.sha256)});
        }
        for (const auto& record : *context.store_records) {
            const auto* ref = std::get_if<ProtocolObservationArtifactReference>(&record.payload.value);
            // Keeps the store's order and takes only records that refer to the URI of an artifact
            // in this package.
            if (ref && uris.count(ref->uri)) package.publications.push_back(record);
        }
        if (package.publications.empty()) {
            // Returning no text makes zip_close fail with just a general libzip error, so the
            // actual reason is kept here for the code after it.
            metadata_failure = refused(exchange_error::Refusal::no_publications);
            return std::nullopt;
        }
        std::string metadata = write_recording_package_text(package);
        if (metadata.size() > kPackageDocumentLimit || package.files.size() > kPackageFileLimit) {
            metadata_failure = refused(exchange_error::Refusal::metadata_exceeds_size);
            return std::nullopt;
        }
        return metadata;
    };
    if (auto added = writer.add(std::string(kPackageMetadataEntry), made_entry_source(writer.archive, make_metadata));
        !added)
        return std::unexpected(added.error());
    // The entries are read and the metadata is made inside this call. On failure the specific
    // causes are looked up first, and libzip's own message is the fallback.
    if (zip_close(writer.archive) != 0) {
        if (metadata_failure) return std::unexpected(std::move(*metadata_failure));
        if (auto failure = deflated.failure()) return std::unexpected(std::move(*failure));
        return std::unexpected(writer.error());
    }
    writer.archive = nullptr;

    struct stat st {};
    // The contents must be on disk before the rename, or a crash could leave the final name on
    // incomplete data.
    const bool ok = ::fsync(file.fd) == 0 && ::fstat(file.fd, &st) == 0;
    // Saved before close, which may change errno.
    const int err = errno;
    ::close(std::exchange(file.fd, -1));
    if (!ok) return std::unexpected(system_failure(err));
    if (::rename(context.temporary_path.c_str(), context.final_path.c_str()) != 0)
        return std::unexpected(system_failure(errno));
    // The rename changes the folder rather than the file, so the earlier fsync does not cover it.
    recording_storage::fsync_folder(context.final_path.parent_path());
    return static_cast<std::uint64_t>(st.st_size);
}

}  // namespace recording_exchange
