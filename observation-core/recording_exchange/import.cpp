#include "observation-core/recording_exchange/import.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "observation-core/recording_exchange/artifact_file_check.h"
#include "observation-core/recording_exchange/identity_rewrite.h"
#include "observation-core/recording_exchange/import_parts.h"
#include "observation-core/recording_exchange/package_entry.h"
#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/recording_storage/path_safety.h"
#include "observation-core/recording_storage/recording_archive.h"
#include "observation-core/stream_artifact/replay_streams.h"
#include "protocol/store/observation_store_error.h"
#include "protocol/stored/stored_document.h"

// The package import: the package staged (import_parts.h and the files it
// names), its artifacts placed and checked under their new identities, and
// the commit through the journal that recovery reads.

namespace recording_exchange {

using namespace importing;
using recording_storage::ObservationStore;
using recording_storage::RecordingStorage;
using stream_artifact::RuntimeStreamArtifactCatalog;

namespace {

// Whether the replay reads the artifact as a stream of the recording.
bool is_replay_stream(const RuntimeStreamArtifactManifest& manifest) {
    return manifest.artifact_kind == RuntimeStreamArtifactKind::SampleStream ||
           manifest.artifact_kind == RuntimeStreamArtifactKind::EventStream;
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

// The package's entries checked and copied into the import folder, and the
// package closed: what follows reads only the copies.
std::expected<Package, ExchangeError> stage_package(const Staging& s, StoragePlan& plan) {
    Archive archive;
    if (auto opened = open_package(archive, s.source); !opened) return std::unexpected(opened.error());
    auto package = read_metadata(archive);
    if (!package) return std::unexpected(package.error());
    if (auto ok = stage_entries(archive, *package, s.import_folder, plan); !ok) return std::unexpected(ok.error());
    archive.close();
    if (s.source_read) s.source_read();
    return package;
}

// What placing the artifacts leaves for the commit: each artifact with files
// as the journal names it, and where its checked folder moves.
struct Placement {
    std::vector<RuntimeStreamArtifactManifest> journal_manifests;
    std::vector<Move> moves;
};

// The staged files of one artifact under their new identity, written into
// the checked folder and checked there.  The failure of the check is given
// back, not returned: the caller decides whether the recording stays.
std::expected<ImportedArtifactCheck, ExchangeError> place_artifact(const Staging& s, const RecordingStorage& checked,
                                                                   const StoragePlan& plan,
                                                                   const PackageArtifact& artifact,
                                                                   const RuntimeStreamArtifactManifest& rewritten,
                                                                   const fs::path& staged, Placement& placement) {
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
    if (auto ok = rename_path(staged, *checked_folder, Durability::at_journal); !ok) return std::unexpected(ok.error());
    const std::string package_folder = "artifacts/" + artifact.manifest.artifact_id + "/";
    ImportedArtifactCheck check = check_imported_stream_artifact(checked, rewritten, package_folder);
    // A package answers for the files of an artifact it marks
    // readable: they must pass.  Of any other artifact whose files
    // fail, only the documents are kept.
    if (check.files && artifact.shallow_valid) return fail(std::move(*check.files));
    if (check.files) {
        if (auto ok = drop_bodies(plan, package_folder, *checked_folder); !ok) return std::unexpected(ok.error());
    }
    placement.journal_manifests.push_back(rewritten);
    placement.moves.push_back(Move{*checked_folder, *target});
    return check;
}

// A placed stream whose check failed, in package order.
struct FailedStream {
    std::string artifact_id;  // its new id
    ExchangeError failure;
    unsigned failed_parts = 0;
    bool without_files = false;  // the package holds none of its files
};

// The first failed stream of which the recording's description reads
// something that fails: every open of the recording would answer that
// failure and show nothing.  The description is asked of the package's
// capture and tracks, its artifacts under their new identities and files.
std::optional<ExchangeError> first_undescribable(const RecordingStorage& checked, const ImportIdentities& ids,
                                                 const Package& package, const RuntimeStreamArtifactCatalog& catalog,
                                                 std::vector<FailedStream>& failed) {
    if (failed.empty()) return std::nullopt;
    const auto manifest_of = [&](std::string_view package_id) -> const RuntimeStreamArtifactManifest* {
        const auto found = ids.id_map.find(std::string(package_id));
        return found == ids.id_map.end() ? nullptr : stream_artifact::get_artifact_manifest(catalog, found->second);
    };
    const auto tracks = stream_artifact::replayed_tracks(manifest_of, package.capture);
    const auto parts = stream_artifact::described_stream_parts(
        tracks, stream_artifact::recording_documents_in([&](const std::string& id) -> std::optional<fs::path> {
            const auto* manifest = stream_artifact::get_artifact_manifest(catalog, id);
            if (!manifest) return std::nullopt;
            auto folder = stream_artifact::stream_artifact_folder(checked.root(), *manifest);
            if (!folder) return std::nullopt;
            return *folder;
        }));
    for (auto& stream : failed) {
        const auto described = parts.find(stream.artifact_id);
        if (described != parts.end() && (described->second & stream.failed_parts)) return std::move(stream.failure);
    }
    return std::nullopt;
}

// Every artifact of the package under its new identity in `catalog`, those
// with files placed in the checked folder.  A stream that the readers refuse
// stays in the recording, its reads failing with their own codes, so that
// what can be viewed is kept.  A recording of which no stream with files can
// be read is refused, with the first stream's refusal; so is one whose
// description would fail, with the refusal of the stream it fails at.
std::expected<Placement, ExchangeError> place_artifacts(const Staging& s, const ImportIdentities& ids,
                                                        const Package& package, const StoragePlan& plan,
                                                        RuntimeStreamArtifactCatalog& catalog) {
    const RecordingStorage checked = recording_storage::open_recording_storage_from_path(s.import_folder / "checked");
    Placement placement;
    std::size_t with_files = 0;
    std::size_t failed_with_files = 0;
    std::vector<FailedStream> failed;
    for (const auto& artifact : package.artifacts) {
        RuntimeStreamArtifactManifest rewritten = rewrite_artifact_manifest(ids, artifact.manifest);
        const fs::path staged = s.import_folder / "artifacts" / artifact.manifest.artifact_id;
        auto has_files = path_exists(staged);
        if (!has_files) return std::unexpected(has_files.error());
        if (!*has_files && artifact.shallow_valid) return fail(Refusal::readable_artifact_missing);
        if (!*has_files && is_replay_stream(rewritten)) {
            // Kept without a folder, it fails whatever the description reads
            // of it: whether it reads any is asked below.
            const std::string descriptor = "artifacts/" + artifact.manifest.artifact_id + "/descriptor.json";
            failed.push_back(FailedStream{
                rewritten.artifact_id,
                ExchangeError(exchange_error::ReadRefused{
                    stream_artifact::RuntimeStreamArtifactError(stream_artifact::artifact_error::ArtifactFileMissing{
                        rewritten.artifact_id, stream_artifact::RuntimeStreamArtifactFileRole::Descriptor,
                        fs::path(descriptor)}),
                    descriptor}),
                ~0u, true});
        }
        if (*has_files) {
            auto check = place_artifact(s, checked, plan, artifact, rewritten, staged, placement);
            if (!check) return std::unexpected(std::move(check.error()));
            ++with_files;
            if (check->files || check->admission) {
                ++failed_with_files;
                failed.push_back(FailedStream{rewritten.artifact_id,
                                              std::move(check->files ? *check->files : *check->admission),
                                              check->failed_parts});
            }
        }
        catalog.artifact_order.push_back(rewritten.artifact_id);
        catalog.artifacts.emplace(rewritten.artifact_id, std::move(rewritten));
    }
    if (with_files > 0 && failed_with_files == with_files) {
        for (auto& stream : failed)
            if (!stream.without_files) return fail(std::move(stream.failure));
    }
    if (auto refusal = first_undescribable(checked, ids, package, catalog, failed)) return fail(std::move(*refusal));
    return placement;
}

// The storage's observation records with the package's publications added
// under their new identities, bounded as the store's document is.
std::expected<ObservationStore, ExchangeError> append_publications(const Staging& s, ImportIdentities& ids,
                                                                   const Package& package) {
    ObservationStore store = s.store;
    auto appended =
        recording_storage::append_observation_records(store, rewrite_publication_records(ids, package.publications));
    if (!appended) {
        if (const auto* record = std::get_if<ObservationRecordError>(&appended.error().value))
            return fail(exchange_error::Record{*record});
        return fail(exchange_error::Store{appended.error()});
    }
    auto size = recording_storage::observation_store_size(store);
    if (!size) return fail(exchange_error::Store{size.error()});
    if (*size > kPackageDocumentLimit) return fail(Refusal::store_limit);
    return store;
}

// "journal.json" written: from here on recovery finishes the import instead
// of discarding it.  The journal is written under another name, made durable
// with everything staged, and only then renamed.
Outcome write_journal(const Staging& s, const ImportJournal& journal) {
    const std::string journal_text = codec::write_json_text(journal);
    const fs::path pending = s.import_folder / "journal.pending";
    if (auto ok = step("journal-write"); !ok) return ok;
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
    if (auto ok = step("journal-rename"); !ok) return ok;
    return rename_path(pending, s.import_folder / "journal.json");
}

// Commit.  Until journal.json exists, recovery discards the import folder
// and nothing outside it has changed.
Outcome commit_import(const Staging& s, const std::string& capture_id, const Placement& placement,
                      const ObservationStore& store, const RuntimeStreamArtifactCatalog& catalog) {
    const fs::path records_path = recording_storage::observation_store_path(s.storage.root());
    auto had_records = path_exists(records_path);
    if (!had_records) return std::unexpected(had_records.error());
    if (*had_records) {
        if (auto ok = step("old-records"); !ok) return ok;
        auto bytes = read_whole_file(records_path);
        if (!bytes) return std::unexpected(bytes.error());
        // Durable before the journal names it as the way back.
        if (auto written = recording_storage::write_file_atomically(s.import_folder / "old-records.json", *bytes);
            !written)
            return fail(exchange_error::Persistence{written.error()});
    }
    if (auto ok = write_journal(s, ImportJournal{capture_id, placement.journal_manifests, *had_records}); !ok)
        return ok;

    const auto& moves = placement.moves;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (auto ok = step("move " + placement.journal_manifests[i].artifact_id); !ok) return ok;
        if (auto ok = create_folders(moves[i].storage_folder.parent_path()); !ok) return ok;
        if (auto ok = rename_path(moves[i].checked_folder, moves[i].storage_folder); !ok) return ok;
    }
    if (auto ok = step("store"); !ok) return ok;
    if (auto ok = create_folders(records_path.parent_path()); !ok) return ok;
    if (auto saved = recording_storage::save_observation_store(store, records_path); !saved)
        return fail(exchange_error::Store{saved.error()});
    if (auto ok = step("catalog"); !ok) return ok;
    if (auto persisted = stream_artifact::persist_stream_artifact_catalog(s.storage, catalog); !persisted)
        return fail(exchange_error::Artifact{persisted.error()});
    return step("committed");
}

std::expected<ImportResult, ExchangeError> stage_and_commit(const Staging& s) {
    StoragePlan plan;
    auto package = stage_package(s, plan);
    if (!package) return std::unexpected(std::move(package.error()));
    RuntimeStreamArtifactCatalog catalog = s.catalog;
    ImportIdentities ids = allocate_import_identities(catalog, *package);
    auto placement = place_artifacts(s, ids, *package, plan, catalog);
    if (!placement) return std::unexpected(std::move(placement.error()));
    rewrite_capture_record(ids, catalog, package->capture);
    auto store = append_publications(s, ids, *package);
    if (!store) return std::unexpected(std::move(store.error()));
    if (auto ok = commit_import(s, ids.capture_id, *placement, *store, catalog); !ok)
        return std::unexpected(std::move(ok.error()));
    return ImportResult{std::move(catalog), std::move(*store), ids.capture_id};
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
