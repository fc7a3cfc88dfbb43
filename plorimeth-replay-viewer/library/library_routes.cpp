/*
 * Serves the page's library requests by turning backend results, or the first error met, into a
 * RouteResponse. Listing reads the catalog file as plain JSON, while import, export and delete
 * load the backend's own catalog through the storage held by the lock guard. Import and export
 * also read the publication store and pass the recording through a temporary entry in the library
 * folder. The guard is declared ahead of the temporary entries, so early returns too remove those
 * entries before the lock is released.
 */
#include "plorimeth-replay-viewer/library/library_routes.h"

#include <ranges>
#include <utility>

#include "plorimeth-replay-viewer/common/files.h"
#include "plorimeth-replay-viewer/library/library_lock.h"
#include "plorimeth-replay-viewer/library/temp_entries.h"
#include "protocol/codec/codec.h"

namespace viewer {
namespace {

constexpr std::string_view kDeleteReason = "deleted from the viewer library";

// The body must already be JSON text; it is passed on unchecked.
RouteResponse json_answer(std::string body) { return RouteBody{std::string(kJsonContentType), std::move(body)}; }

// One list entry per capture, newest (last in the catalog) first. The list
// reads the catalog as plain JSON and needs nothing of a capture but its id.
RouteResponse library_entries_from_catalog(std::string_view catalog_text) {
    auto catalog = codec::parse_json(catalog_text);
    if (!catalog) return route_error(catalog.error().to_string());
    const codec::JsonValue* captures = catalog->find("captures");
    if (captures == nullptr || !captures->is_array()) return route_error("Unreadable library catalog");

    codec::JsonArray entries;
    // Catalog order a, b, c becomes c, b, a in the answer.
    for (const codec::JsonValue& capture : std::views::reverse(*captures->as_array())) {
        const codec::JsonValue* id = capture.find("capture_id");
        // One capture without a string ID fails the whole list instead of being skipped.
        if (id == nullptr || !id->is_string()) return route_error("Missing library recording ID");
        const codec::JsonValue* name = capture.find("name");
        // A name that is missing, empty or not a string falls back to the ID: ID "a1" with name ""
        // is listed as "a1".
        const bool named = name != nullptr && name->is_string() && !name->as_string()->empty();
        const codec::JsonValue* recorded_at = capture.find("recorded_at");
        codec::JsonObject entry;
        entry.emplace("id", *id);
        entry.emplace("name", named ? *name : *id);
        // The value is copied whatever its JSON type; when absent it becomes null, so each entry
        // has the key.
        entry.emplace("recordedAt", recorded_at != nullptr ? *recorded_at : codec::JsonValue(nullptr));
        entries.emplace_back(std::move(entry));
    }
    return json_answer(codec::to_json_text(codec::JsonValue(std::move(entries))));
}

}  // namespace

std::string format_library_catalog_error(std::string_view diagnostic) {
    return "Could not prepare the library catalog: " + std::string(diagnostic);
}

std::expected<backend::PublicationStore, std::string> read_saved_recordings(
    const std::filesystem::path& library_folder) {
    const std::filesystem::path file = library_folder / "observation-publications" / "records.json";
    auto exists = entry_exists(file);
    if (!exists) return std::unexpected(std::move(exists.error()));
    // Only a missing file counts as an empty store. One that exists but cannot be loaded is an
    // error, so an import never goes on as if there were no saved records.
    if (!*exists) return backend::new_empty_observation_store();
    auto store = backend::load_observation_store_file(file);
    if (!store) return std::unexpected("Could not read saved recordings: " + store.error());
    return std::move(*store);
}

RouteResponse list_library_recordings(const std::filesystem::path& library_folder) {
    // A fresh profile lists nothing and creates nothing.
    auto exists = entry_exists(library_folder);
    if (!exists) return route_error(std::move(exists.error()));
    if (!*exists) return json_answer("[]");

    auto guard = lock_library_for_reading(library_folder);
    if (!guard) return route_error(std::move(guard.error()));
    auto catalog = read_file_if_present(library_folder / "replays" / "catalog.json");
    if (!catalog) return route_error(std::move(catalog.error()));
    // The outer result reports a failed read, the inner one a missing file; a library without a
    // catalog lists as empty.
    if (!*catalog) return json_answer("[]");
    return library_entries_from_catalog(**catalog);
}

RouteResponse import_library_recording(const std::filesystem::path& library_folder, std::string_view package,
                                       std::string* package_owner) {
    auto guard = lock_library_for_operation(library_folder);
    if (!guard) return route_error(std::move(guard.error()));
    // Declared after the guard, so the file is removed before the lock goes.
    auto upload = create_library_temp_file(library_folder);
    if (!upload) return route_error(std::move(upload.error()));
    if (auto written = upload->write_all(package); !written) return route_error(std::move(written.error()));
    // Closing gives up only the descriptor. The file keeps its path, which the import below reads
    // from.
    upload->close();
    // From here `package` may view freed memory, so nothing below may use it.
    if (package_owner != nullptr) release_written_bytes(*package_owner);

    auto catalog = backend::load_stream_artifact_catalog(guard->storage);
    if (!catalog) return route_error(std::move(catalog.error()));
    auto store = read_saved_recordings(library_folder);
    if (!store) return route_error(std::move(store.error()));
    // Pruning reads the catalog and consumes the store, so it has to come before the import, which
    // takes over both the catalog and the pruned store.
    auto pruned = backend::prune_dangling_publication_records(*catalog, std::move(*store));
    if (!pruned) return route_error(format_library_catalog_error(pruned.error()));
    // The upload is a scratch copy in the library's own file system: removed
    // once read, its pages are dropped rather than written out by the sync
    // that makes the import durable.
    auto imported = backend::import_recording_package(guard->storage, std::move(*catalog), std::move(*pruned),
                                                      upload->path(), true, [&upload] { upload->remove(); });
    // If the import fails before its callback runs, the handle's destructor removes the upload;
    // after the callback, the destructor finds an empty path and does nothing.
    if (!imported) return route_error(std::move(imported.error()));

    codec::JsonObject answer;
    answer.emplace("id", std::move(imported->capture_id));
    return json_answer(codec::to_json_text(codec::JsonValue(std::move(answer))));
}

RouteResponse export_library_recording(const std::filesystem::path& library_folder, std::string_view id) {
    auto guard = lock_library_for_operation(library_folder);
    if (!guard) return route_error(std::move(guard.error()));
    auto catalog = backend::load_stream_artifact_catalog(guard->storage);
    if (!catalog) return route_error(std::move(catalog.error()));
    // The start-up clean-up treats temporary entries here as dead once it has the library lock, so
    // this folder must live entirely under the guard.
    auto folder = create_library_temp_folder(library_folder);
    if (!folder) return route_error(std::move(folder.error()));
    const std::filesystem::path destination = folder->path() / "recording.rcrd";
    auto store = read_saved_recordings(library_folder);
    if (!store) return route_error(std::move(store.error()));
    // Despite its name, this call has to leave the package at `destination`: nothing else here
    // writes that file, and the next step reads it.
    if (auto written = backend::check_export_destination(guard->storage, *catalog, *store, id, destination); !written) {
        return route_error(std::move(written.error()));
    }
    // The answer needs its own copy of the bytes, because the file disappears with its folder on
    // return.
    auto bytes = read_whole_file(destination);
    if (!bytes) return route_error(std::move(bytes.error()));
    return RouteBody{"application/octet-stream", std::move(*bytes)};
}

RouteResponse delete_library_recording(const std::filesystem::path& library_folder, std::string_view id) {
    auto guard = lock_library_for_operation(library_folder);
    if (!guard) return route_error(std::move(guard.error()));
    auto catalog = backend::load_stream_artifact_catalog(guard->storage);
    if (!catalog) return route_error(std::move(catalog.error()));
    // An unknown ID gets the same answer as a completed deletion, so repeating a delete that
    // succeeded is not an error.
    if (!backend::has_capture_record(*catalog, id)) return json_answer("{}");

    auto report =
        backend::cleanup_library_recording_artifacts(guard->storage, *catalog, std::string(id), kDeleteReason);
    if (!report) return route_error("Could not delete the library recording: " + report.error());
    // A cleanup can return a report and still have stopped partway; that case is answered as an
    // error too, with a text that invites a retry.
    if (report->failure_message) {
        return route_error("Could not finish deleting the library recording: " + *report->failure_message +
                           ". Try again.");
    }
    return json_answer("{}");
}

}  // namespace viewer
