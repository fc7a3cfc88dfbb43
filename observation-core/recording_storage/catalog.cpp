/*
 * Keeps the catalog of captures and artifacts as one JSON file under the recording root and offers
 * the operations on it in memory. Loading reads the text, reuses a cached parse when the text is
 * the same, checks ids, counters and order, and drops cleaned artifacts. Allocating, looking up
 * and finalizing work on the catalog passed in and write no file, so a change lasts once the
 * caller persists it. Persisting serializes a compacted copy, replaces the file by a rename and
 * then runs an optional hook.
 */
#include "observation-core/recording_storage/catalog.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <unordered_set>

#include "observation-core/event_stream/collection_filters.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/storage_state.h"
#include "protocol/stored/stored_document.h"
#include "protocol/common/stream_text.h"

namespace stream_artifact {

namespace fs = std::filesystem;
using namespace artifact_error;

namespace {

// Loading looks for this code before it adds the diagnostic, so a new spelling would mark
// artifacts again that already carry the old one.
constexpr std::string_view kStaleTemporaryCode = "stream_artifact_stale_temporary_on_reload";
constexpr std::string_view kStaleTemporaryMessage = "stream artifact reloaded from retained temporary catalog state";

const std::string& capture_id_of(const RuntimeStreamCaptureRecord& capture) { return capture.capture_id; }

// Gives at least twelve digits: 7 becomes 000000000007, so ids with one prefix sort as text in
// numeric order while their numbers fit that width. Longer numbers are not cut, and the 20 digits
// of the largest value fit the buffer.
std::string padded(std::uint64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%012llu", static_cast<unsigned long long>(n));
    return buf;
}

// Digits, optionally after one "+", fitting in 64 bits.
std::optional<std::uint64_t> sequence_number(std::string_view text) {
    // std::from_chars takes no plus sign, so one is removed first; +12 gives 12, while ++12 fails
    // the digit test.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    std::uint64_t value = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), value);
    // A number too large for 64 bits is reported as out of range, so 18446744073709551616 gives
    // nothing and not a wrapped value.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// Reads 12 from capture-000000000012. The prefix has eight characters, so the length test asks for
// at least one more; an id of another form gives nothing, and loading then goes by the record's
// own sequence.
std::optional<std::uint64_t> capture_id_number(std::string_view id) {
    if (id.size() <= 8 || !id.starts_with("capture-")) return std::nullopt;
    return sequence_number(id.substr(8));
}

// None of these prefixes holds a dash, so the last dash of an allocated id is the one before its
// number, which loading depends on.
const char* artifact_prefix(RuntimeStreamArtifactKind kind) {
    switch (kind) {
        case RuntimeStreamArtifactKind::EventStream: return "event";
        case RuntimeStreamArtifactKind::SampleStream: return "sample";
        case RuntimeStreamArtifactKind::ObservationArtifact: return "observation_artifact";
        case RuntimeStreamArtifactKind::DerivedJson: return "derived_json";
    }
    return "";
}

template <class T> bool holds(const RuntimeStreamArtifactPublicationState& s) {
    return std::holds_alternative<T>(s.value);
}

}  // namespace

bool is_finalized(const RuntimeStreamArtifactManifest& m) {
    return holds<RuntimeStreamArtifactPublicationStateFinalized>(m.publication_state);
}
bool is_cleaned(const RuntimeStreamArtifactManifest& m) {
    return holds<RuntimeStreamArtifactPublicationStateCleaned>(m.publication_state);
}

fs::path stream_artifact_catalog_path(const fs::path& root) { return root / "replays" / "catalog.json"; }

RuntimeStreamArtifactCatalog new_stream_artifact_catalog() { return {}; }

RuntimeStreamArtifactDiagnostic new_stream_artifact_diagnostic(std::string code, std::string message) {
    return RuntimeStreamArtifactDiagnostic{std::move(code), std::move(message), false, true};
}

ArtifactResult<RuntimeStreamArtifactCatalog> load_stream_artifact_catalog(
    const recording_storage::RecordingStorage& storage) {
    const fs::path path = stream_artifact_catalog_path(storage.root());
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::error_code ec;
        const bool exists = fs::exists(path, ec);
        // A file that does not exist counts as an empty catalog. One that exists but cannot be
        // opened, or whose existence cannot be determined, is an error, because an empty catalog
        // in its place could later be persisted over it.
        if (!exists && !ec) return new_stream_artifact_catalog();
        return std::unexpected(RuntimeStreamArtifactError(
            Io{"read_catalog", path, ec ? ec.message() : std::string(std::strerror(errno))}));
    }
    std::string bytes = codec::read_rest_of_stream(in);
    // A read that breaks off leaves a short text, which would otherwise be parsed and reported as
    // malformed.
    if (in.bad()) return std::unexpected(RuntimeStreamArtifactError(Io{"read_catalog", path, "read failed"}));
    const std::shared_ptr<recording_storage::StreamArtifactReadCache>& cache = storage.read_cache();
    if (cache) {
        std::lock_guard guard(cache->mutex);
        // The whole text is compared, so a changed file is noticed without timestamps. A hit
        // returns a copy that the caller may change; the checks and the compaction are skipped
        // because the cached catalog has been through them.
        if (cache->parsed_catalog && cache->catalog_text == bytes) return *cache->parsed_catalog;
    }

    auto file = stored::read_stream_artifact_catalog_document(bytes);
    if (!file) return std::unexpected(RuntimeStreamArtifactError(CatalogFileMalformed{path, file.error().to_string()}));
    if (file->schema_version != 1)
        return std::unexpected(RuntimeStreamArtifactError(CatalogSchemaUnsupported{path, file->schema_version}));

    RuntimeStreamArtifactCatalog catalog;
    std::unordered_set<std::string> capture_ids;
    std::uint64_t observed_capture = 0;
    for (const auto& capture : file->captures) {
        if (!capture_ids.insert(capture.capture_id).second)
            return std::unexpected(RuntimeStreamArtifactError(CatalogDuplicateCaptureId{path, capture.capture_id}));
        observed_capture = std::max(observed_capture, capture.sequence);
        // Both the sequence field and the number in the id count, so the next allocated number
        // repeats neither.
        if (auto n = capture_id_number(capture.capture_id)) observed_capture = std::max(observed_capture, *n);
    }
    // The counter is the last number used, and allocation adds one first. With 7 the highest seen,
    // a counter of 7 is valid and the next id gets 8; a counter of 6 would give 7 again, so the
    // file is refused.
    if (file->next_capture_sequence < observed_capture)
        return std::unexpected(RuntimeStreamArtifactError(
            CatalogIdSequenceRegression{path, "capture", file->next_capture_sequence, observed_capture}));

    std::uint64_t observed_artifact = 0;
    for (auto& manifest : file->artifacts) {
        // The captures were gathered first, so an artifact without an owner is caught here.
        if (!capture_ids.count(manifest.capture_id))
            return std::unexpected(RuntimeStreamArtifactError(CatalogFileMalformed{
                path, "artifact " + manifest.artifact_id + " references unknown capture " + manifest.capture_id}));
        // For observation_artifact-000000000003 this finds the dash before the 3. An id without a
        // number at its end is refused, since it could not be compared with the counter.
        const auto dash = manifest.artifact_id.rfind('-');
        std::optional<std::uint64_t> number;
        if (dash != std::string::npos)
            number = sequence_number(std::string_view(manifest.artifact_id).substr(dash + 1));
        if (!number)
            return std::unexpected(RuntimeStreamArtifactError(
                CatalogFileMalformed{path, "artifact id " + manifest.artifact_id + " is malformed"}));
        observed_artifact = std::max(observed_artifact, *number);
        // An artifact that is still temporary in the stored file is kept and marked, not dropped.
        // The mark is added once, however often the catalog is loaded and stored again.
        if (holds<RuntimeStreamArtifactPublicationStateTemporary>(manifest.publication_state)) {
            const bool marked = std::any_of(manifest.diagnostics.begin(), manifest.diagnostics.end(),
                                            [](const auto& d) { return d.code == kStaleTemporaryCode; });
            if (!marked)
                manifest.diagnostics.push_back(new_stream_artifact_diagnostic(std::string(kStaleTemporaryCode),
                                                                              std::string(kStaleTemporaryMessage)));
        }
        // Copied before the move, because the map key and the duplicate error both need the id
        // afterwards.
        std::string id = manifest.artifact_id;
        if (!catalog.artifacts.emplace(id, std::move(manifest)).second)
            return std::unexpected(RuntimeStreamArtifactError(CatalogDuplicateArtifactId{path, id}));
    }
    if (file->next_artifact_sequence < observed_artifact)
        return std::unexpected(RuntimeStreamArtifactError(
            CatalogIdSequenceRegression{path, "artifact", file->next_artifact_sequence, observed_artifact}));

    // Holds views into file->artifact_order, which stays unchanged until the checks are over.
    std::unordered_set<std::string_view> ordered;
    for (const auto& id : file->artifact_order) {
        if (!catalog.artifacts.count(id) || !ordered.insert(id).second)
            return std::unexpected(RuntimeStreamArtifactError(CatalogArtifactOrderInvalid{path, id}));
    }
    // Listed ids are known and unique by now, so equal sizes prove that the list names every
    // artifact exactly once.
    if (file->artifact_order.size() != catalog.artifacts.size())
        return std::unexpected(RuntimeStreamArtifactError(
            CatalogFileMalformed{path, "artifact order does not cover all catalog artifacts"}));

    catalog.captures = std::move(file->captures);
    catalog.artifact_order = std::move(file->artifact_order);
    catalog.next_capture_sequence = file->next_capture_sequence;
    catalog.next_artifact_sequence = file->next_artifact_sequence;

    const auto [removed_artifacts, removed_captures] = compact_stream_artifact_catalog(catalog);
    if (removed_artifacts == 0 && removed_captures == 0 && cache) {
        // Only a catalog the text gives whole: a compacted one is written
        // back, and the next load reads the new text.
        auto parsed = std::make_shared<const RuntimeStreamArtifactCatalog>(catalog);
        // Text and parse are replaced together under the lock, so a reader cannot pair one with an
        // older copy of the other. The copy is built before the lock is taken to keep it short.
        std::lock_guard guard(cache->mutex);
        cache->catalog_text = std::move(bytes);
        cache->parsed_catalog = std::move(parsed);
    }
    if (removed_artifacts != 0 || removed_captures != 0) {
        // A failed write does not fail the load: the catalog in memory is compacted, and the old
        // text on disk leads to the same compaction next time. The warning is not stored, since
        // serialization does not copy warnings.
        if (auto persisted = persist_stream_artifact_catalog(storage, catalog); !persisted) {
            catalog.warnings.push_back(RuntimeStreamArtifactDiagnostic{
                "stream_artifact_catalog_compaction_persist_failed",
                "stream artifact catalog compaction recovered in memory but could not update disk catalog: " +
                    persisted.error().to_string(),
                false, true});
        }
    }
    return catalog;
}

ArtifactResult<void> persist_stream_artifact_catalog(const recording_storage::RecordingStorage& storage,
                                                     const RuntimeStreamArtifactCatalog& catalog) {
    if (auto written = write_stream_artifact_catalog_file(stream_artifact_catalog_path(storage.root()), catalog);
        !written)
        return written;
    // Normally unset: nothing in this program turns compression on.
    decltype(recording_storage::RecordingStorageState::after_catalog_persisted) after_persisted = nullptr;
    {
        // The hook is copied under the lock and called after its release, so it can take the same
        // mutex itself. A failed write has returned before this point.
        std::lock_guard guard(storage.state()->mutex);
        after_persisted = storage.state()->after_catalog_persisted;
    }
    if (after_persisted) after_persisted(storage, catalog);
    return {};
}

// Removes cleaned artifacts from the map, the order list and the tracks of their captures, then
// the captures left without artifacts, and returns both counts. Artifacts are found through
// artifact_order, so that list must cover the map. A second run on the result gives 0 and 0.
std::pair<std::size_t, std::size_t> compact_stream_artifact_catalog(RuntimeStreamArtifactCatalog& catalog) {
    // The ids are copied, since the strings in artifact_order are removed below while the ids are
    // still needed.
    std::set<std::string, std::less<>> cleaned;
    std::set<std::string, std::less<>> affected_captures;
    for (const auto& id : catalog.artifact_order) {
        auto it = catalog.artifacts.find(id);
        if (it != catalog.artifacts.end() && is_cleaned(it->second)) {
            cleaned.insert(id);
            affected_captures.insert(it->second.capture_id);
        }
    }
    // With nothing cleaned, the stored counters are left as they are and no recount takes place.
    if (cleaned.empty()) return {0, 0};
    remove_texts_in_set(catalog.artifact_order, cleaned);
    for (const auto& id : cleaned) catalog.artifacts.erase(id);
    // Gathered after the erase, so just the remaining artifacts keep a capture alive.
    std::set<std::string, std::less<>> still_owning;
    for (const auto& [id, m] : catalog.artifacts) still_owning.insert(m.capture_id);

    for (auto& capture : catalog.captures) {
        if (!affected_captures.count(capture.capture_id)) continue;
        for (auto& track : capture.logical_tracks)
            remove_records_whose_text_in_set(track.generations, cleaned,
                                             [](const auto& g) -> const std::string& { return g.artifact_id; });
        // A track whose generations were all cleaned has nothing left to refer to and goes too.
        std::erase_if(capture.logical_tracks, [](const auto& t) { return t.generations.empty(); });
        // The counters are rebuilt from the remaining manifests, not reduced. If one of three
        // artifacts was cleaned and the other two are finalized with 100 and 50 bytes, the result
        // is 2 prepared, 2 finalized and 150 bytes.
        capture.prepared_artifact_count = 0;
        capture.finalized_artifact_count = 0;
        capture.rejected_artifact_count = 0;
        capture.aborted_artifact_count = 0;
        capture.finalized_payload_bytes = 0;
        capture.pressure_rejection_count = 0;
        for (const auto& [id, m] : catalog.artifacts) {
            if (m.capture_id != capture.capture_id) continue;
            // Each remaining artifact counts as prepared whatever its state; temporary and
            // pending-cleanup ones add to no other counter.
            ++capture.prepared_artifact_count;
            if (is_finalized(m)) {
                ++capture.finalized_artifact_count;
                const std::uint64_t sum = capture.finalized_payload_bytes + m.payload_summary.byte_count;
                // An overflowing total stays at the largest 64-bit value instead of wrapping to a
                // small one.
                capture.finalized_payload_bytes = sum < capture.finalized_payload_bytes ? UINT64_MAX : sum;
            } else if (holds<RuntimeStreamArtifactPublicationStateRejected>(m.publication_state)) {
                ++capture.rejected_artifact_count;
                // Counts the artifact once, even if several of its diagnostics report pressure.
                if (std::any_of(m.diagnostics.begin(), m.diagnostics.end(),
                                [](const auto& d) { return d.storage_pressure; }))
                    ++capture.pressure_rejection_count;
            } else if (holds<RuntimeStreamArtifactPublicationStateAborted>(m.publication_state)) {
                ++capture.aborted_artifact_count;
            }
        }
    }
    const std::size_t before = catalog.captures.size();
    // A capture goes when it lost a cleaned artifact and owns no other. One that had no artifacts
    // at all is not in affected_captures and stays.
    remove_records_in_set_unless_kept(catalog.captures, affected_captures, still_owning, capture_id_of);
    return {cleaned.size(), before - catalog.captures.size()};
}

// Compacts a copy, so cleaned artifacts stay out of the file while the caller's catalog is left as
// it was.
std::string serialize_stream_artifact_catalog(const RuntimeStreamArtifactCatalog& catalog) {
    RuntimeStreamArtifactCatalog copy = catalog;
    compact_stream_artifact_catalog(copy);
    RuntimeStreamArtifactPersistentCatalogFile file;
    file.schema_version = 1;
    file.next_capture_sequence = copy.next_capture_sequence;
    file.next_artifact_sequence = copy.next_artifact_sequence;
    file.captures = std::move(copy.captures);
    // Copied and not moved, because the loop below still walks copy.artifact_order.
    file.artifact_order = copy.artifact_order;
    for (const auto& id : copy.artifact_order) {
        auto it = copy.artifacts.find(id);
        if (it != copy.artifacts.end()) file.artifacts.push_back(std::move(it->second));
    }
    return codec::write_json_pretty(file);
}

// Writes a temporary file beside the target and renames it over the old one, so a failure before
// the rename leaves the earlier catalog in place. Being in the same folder keeps the rename within
// one file system.
ArtifactResult<void> write_stream_artifact_catalog_file(const fs::path& path,
                                                        const RuntimeStreamArtifactCatalog& catalog) {
    const fs::path parent = path.parent_path();
    if (parent.empty())
        return std::unexpected(RuntimeStreamArtifactError(CatalogFileWrite{path, "catalog path has no parent"}));
    std::error_code ec;
    fs::create_directories(parent, ec);
    if (ec) return std::unexpected(RuntimeStreamArtifactError(Io{"create_catalog_dir", parent, ec.message()}));
    const std::string bytes = serialize_stream_artifact_catalog(catalog);
    fs::path temporary = path;
    temporary += ".tmp";
    {
        std::FILE* f = std::fopen(temporary.c_str(), "wb");
        if (!f) return std::unexpected(RuntimeStreamArtifactError(CatalogFileWrite{temporary, std::strerror(errno)}));
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        // Saved at once, because the flush, the sync and the close may set errno again.
        const int err = errno;
        // The catalog must reach the disk before it replaces the old one.
        const bool flushed = written && std::fflush(f) == 0 && ::fsync(fileno(f)) == 0;
        const int flush_err = errno;
        std::fclose(f);
        if (!written)
            return std::unexpected(RuntimeStreamArtifactError(CatalogFileWrite{temporary, std::strerror(err)}));
        if (!flushed)
            return std::unexpected(RuntimeStreamArtifactError(CatalogFileWrite{temporary, std::strerror(flush_err)}));
    }
    fs::rename(temporary, path, ec);
    if (ec) return std::unexpected(RuntimeStreamArtifactError(CatalogFileRename{temporary, path, ec.message()}));
    // The new name is an entry of the folder, which syncing the file itself does not cover.
    recording_storage::fsync_folder(parent);
    return {};
}

RuntimeStreamCaptureRecord allocate_capture_record(RuntimeStreamArtifactCatalog& catalog,
                                                   std::optional<std::string> workflow_run_id,
                                                   std::optional<std::string> label) {
    const std::uint64_t n = ++catalog.next_capture_sequence;
    RuntimeStreamCaptureRecord record;
    record.capture_id = "capture-" + padded(n);
    record.sequence = n;
    record.workflow_run_id = std::move(workflow_run_id);
    record.label = std::move(label);
    // The catalog keeps its own copy, so later changes to the returned record do not reach it;
    // find the record by id to change it.
    catalog.captures.push_back(record);
    return record;
}

// One counter serves all kinds, so an event artifact numbered 4 can be followed by
// sample-000000000005. No manifest is added here; the caller has to enter it in both the map and
// the order list.
std::string allocate_artifact_id(RuntimeStreamArtifactCatalog& catalog, RuntimeStreamArtifactKind kind) {
    const std::uint64_t n = ++catalog.next_artifact_sequence;
    return std::string(artifact_prefix(kind)) + "-" + padded(n);
}

// The pointer leads into catalog.captures, so look the record up again after captures are added or
// removed. Null means that no capture has the id.
const RuntimeStreamCaptureRecord* find_capture_record_by_id(const RuntimeStreamArtifactCatalog& catalog,
                                                            std::string_view capture_id) {
    for (const auto& c : catalog.captures)
        if (c.capture_id == capture_id) return &c;
    return nullptr;
}

RuntimeStreamCaptureRecord* find_capture_record_by_id(RuntimeStreamArtifactCatalog& catalog,
                                                      std::string_view capture_id) {
    for (auto& c : catalog.captures)
        if (c.capture_id == capture_id) return &c;
    return nullptr;
}

const RuntimeStreamArtifactManifest* get_artifact_manifest(const RuntimeStreamArtifactCatalog& catalog,
                                                           std::string_view artifact_id) {
    auto it = catalog.artifacts.find(std::string(artifact_id));
    return it == catalog.artifacts.end() ? nullptr : &it->second;
}

// Success never carries a null pointer: an unknown id is a catalog error instead. Changing
// artifact_id through the pointer would leave the map key behind.
ArtifactResult<RuntimeStreamArtifactManifest*> get_artifact_manifest_mut(RuntimeStreamArtifactCatalog& catalog,
                                                                         std::string_view artifact_id) {
    auto it = catalog.artifacts.find(std::string(artifact_id));
    if (it == catalog.artifacts.end())
        return std::unexpected(RuntimeStreamArtifactError(
            Catalog{RuntimeStreamArtifactCatalogError{CatalogUnknownArtifactIdError{std::string(artifact_id)}}}));
    return &it->second;
}

// Compares the id inside each manifest and not the map key, so it walks the map where
// get_artifact_manifest looks up directly.
const RuntimeStreamArtifactManifest* find_artifact_manifest_by_id(const RuntimeStreamArtifactCatalog& catalog,
                                                                  std::string_view artifact_id) {
    for (const auto& [id, m] : catalog.artifacts)
        if (m.artifact_id == artifact_id) return &m;
    return nullptr;
}

// Manifests without a URI cannot match, not even for an empty argument.
const RuntimeStreamArtifactManifest* find_artifact_manifest_by_uri(const RuntimeStreamArtifactCatalog& catalog,
                                                                   std::string_view artifact_uri) {
    for (const auto& [id, m] : catalog.artifacts)
        if (m.artifact_uri && *m.artifact_uri == artifact_uri) return &m;
    return nullptr;
}

fs::path event_stream_artifact_folder(const fs::path& root, std::string_view artifact_id) {
    return root / "replays" / "event-streams" / std::string(artifact_id);
}
fs::path sample_stream_artifact_folder(const fs::path& root, std::string_view artifact_id) {
    return root / "replays" / "sample-streams" / std::string(artifact_id);
}
// Staging folders are not divided by kind; the shared counter keeps allocated ids from colliding
// there.
fs::path stream_artifact_staging_folder(const fs::path& root, std::string_view artifact_id) {
    return root / "replays" / "tmp" / std::string(artifact_id);
}

ArtifactResult<fs::path> stream_artifact_folder(const fs::path& root, const RuntimeStreamArtifactManifest& manifest) {
    if (!manifest.artifact_uri)
        return std::unexpected(RuntimeStreamArtifactError(ArtifactUriMissing{manifest.artifact_id}));
    const std::string& uri = *manifest.artifact_uri;
    std::string_view prefix;
    switch (manifest.artifact_kind) {
        case RuntimeStreamArtifactKind::EventStream: prefix = "artifact://event-streams/"; break;
        case RuntimeStreamArtifactKind::SampleStream: prefix = "artifact://sample-streams/"; break;
        default:
            return std::unexpected(
                RuntimeStreamArtifactError(UnsupportedArtifactKind{manifest.artifact_id, manifest.artifact_kind}));
    }
    // The URI must name exactly this artifact: its id is also the folder name,
    // so nothing else may reach the path.
    if (uri.size() != prefix.size() + manifest.artifact_id.size() || !std::string_view(uri).starts_with(prefix) ||
        std::string_view(uri).substr(prefix.size()) != manifest.artifact_id)
        return std::unexpected(RuntimeStreamArtifactError(ArtifactUriMalformedOrNotOwned{manifest.artifact_id, uri}));
    if (manifest.artifact_kind == RuntimeStreamArtifactKind::EventStream)
        return event_stream_artifact_folder(root, manifest.artifact_id);
    return sample_stream_artifact_folder(root, manifest.artifact_id);
}

bool is_readable_stream_artifact(const RuntimeStreamArtifactManifest& manifest) {
    // Indexes 0 to 2 are not checked, checksum present and checksum verified; index 3 is the
    // mismatch. A finalized artifact that was not checked therefore counts as readable, and a
    // reordered status variant needs a new bound here.
    return is_finalized(manifest) && manifest.integrity_status.value.index() <= 2;
}

// Nothing means that there is no current capture, which differs from an empty one. An artifact, a
// nonzero counter or a track is each enough to count as content.
std::optional<CurrentRecordingInspection> inspect_current_recording_capture(
    const RuntimeStreamArtifactCatalog& catalog) {
    const auto* capture = find_capture_record_by_id(catalog, kCurrentRecordingCaptureId);
    if (!capture) return std::nullopt;
    for (const auto& [id, m] : catalog.artifacts)
        if (m.capture_id == kCurrentRecordingCaptureId) return CurrentRecordingInspection::has_content;
    if (capture->prepared_artifact_count || capture->finalized_artifact_count || capture->rejected_artifact_count ||
        capture->aborted_artifact_count)
        return CurrentRecordingInspection::has_content;
    return capture->logical_tracks.empty() ? CurrentRecordingInspection::empty
                                           : CurrentRecordingInspection::has_content;
}

// Ends the current recording: an empty one is removed without using up a number, one with content
// gets a regular capture id. The result tells what was found before the change.
std::optional<CurrentRecordingInspection> finalize_current_recording_capture(RuntimeStreamArtifactCatalog& catalog) {
    const auto inspection = inspect_current_recording_capture(catalog);
    if (!inspection) return inspection;
    if (*inspection == CurrentRecordingInspection::empty) {
        remove_records_with_key(catalog.captures, kCurrentRecordingCaptureId, capture_id_of);
        return inspection;
    }
    std::string id;
    // Numbers already in use are skipped: with the counter at 5 and capture-000000000006 taken,
    // the capture becomes number 7.
    do {
        ++catalog.next_capture_sequence;
        id = "capture-" + padded(catalog.next_capture_sequence);
    } while (find_capture_record_by_id(catalog, id));
    // Not null, since the inspection found the record and nothing has been removed since.
    auto* capture = find_capture_record_by_id(catalog, kCurrentRecordingCaptureId);
    capture->capture_id = id;
    capture->sequence = catalog.next_capture_sequence;
    // The manifests must follow the rename; left with the old id, they would make the next load
    // refuse the catalog for an unknown capture. The map is keyed by artifact id, so its keys stay
    // valid.
    for (auto& [artifact_id, m] : catalog.artifacts)
        if (m.capture_id == kCurrentRecordingCaptureId) m.capture_id = id;
    return inspection;
}

}  // namespace stream_artifact
