/*
 * Carries a package's documents over to the identities they have in the receiving storage.
 * allocate_import_identities comes first, since it fills the id and replacement maps that the
 * rewrites look names up in. Manifests are rewritten next and must be in the catalog before
 * rewrite_capture_record runs, which takes the track revisions from them. The session map starts
 * empty and grows while the publication records are rewritten, so that function takes the
 * identities as mutable.
 */
#include "observation-core/recording_exchange/identity_rewrite.h"

#include <cstdio>
#include <fstream>

#include "observation-core/recording_exchange/package_format.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "observation-core/stream_artifact/sample_stream_index.h"
#include "protocol/stored/stored_document.h"

namespace recording_exchange {

namespace {

// The width is a minimum: 7 at width 12 gives "000000000007", and a longer number is not cut.
// Equal lengths make text order agree with numeric order.
std::string zero_padded(std::uint64_t n, int width) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*llu", width, static_cast<unsigned long long>(n));
    return buf;
}

std::string artifact_uri_for(RuntimeStreamArtifactKind kind, std::string_view id) {
    return std::string(kind == RuntimeStreamArtifactKind::EventStream ? "artifact://event-streams/"
                                                                      : "artifact://sample-streams/") +
           std::string(id);
}

// Matches whole strings only, so a URI with a further path behind a known one is left as it is.
// The result refers into the map or to `key` itself, so both must outlive its use.
const std::string& replaced(const std::map<std::string, std::string>& map, const std::string& key) {
    auto it = map.find(key);
    return it == map.end() ? key : it->second;
}

}  // namespace

ImportIdentities allocate_import_identities(stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                            const Package& package) {
    ImportIdentities ids;
    const auto capture = stream_artifact::allocate_capture_record(catalog, std::nullopt, std::nullopt);
    ids.capture_id = capture.capture_id;
    ids.capture_sequence = capture.sequence;
    for (const auto& artifact : package.artifacts) {
        const auto& m = artifact.manifest;
        const std::string id = stream_artifact::allocate_artifact_id(catalog, m.artifact_kind);
        ids.id_map[m.artifact_id] = id;
        ids.replacement_map[m.artifact_id] = id;
        // Keyed by the URI exactly as the package spells it, so references match whatever its
        // form.
        if (m.artifact_uri) ids.replacement_map[*m.artifact_uri] = artifact_uri_for(m.artifact_kind, id);
    }
    return ids;
}

RuntimeStreamArtifactManifest rewrite_artifact_manifest(const ImportIdentities& ids,
                                                        const RuntimeStreamArtifactManifest& manifest) {
    RuntimeStreamArtifactManifest out = manifest;
    // Throws for an id that was not in the package given to allocate_import_identities.
    out.artifact_id = ids.id_map.at(manifest.artifact_id);
    out.capture_id = ids.capture_id;
    out.retention_class = RuntimeStreamArtifactRetentionClass::Pinned;
    // A manifest without a URI gains none here; the import refuses such an artifact if it has
    // files.
    if (out.artifact_uri) {
        out.artifact_uri = artifact_uri_for(out.artifact_kind, out.artifact_id);
        out.descriptor_ref.descriptor_uri = *out.artifact_uri + "/descriptor.json";
    }
    // References to targets outside the package are not in the map and keep their values.
    for (auto& ref : out.correlation_refs) {
        ref.target_id = replaced(ids.replacement_map, ref.target_id);
        if (ref.target_uri) ref.target_uri = replaced(ids.replacement_map, *ref.target_uri);
    }
    return out;
}

std::expected<void, ExchangeError> rewrite_tile_manifest(const std::filesystem::path& file,
                                                         const RuntimeStreamArtifactManifest& rewritten) {
    auto bytes = read_bounded_file(file, kPackageDocumentLimit, exchange_error::Refusal::metadata_too_large);
    if (!bytes) return std::unexpected(bytes.error());
    auto value = stored::read_json_value_document_from_slice(*bytes);
    if (!value) return std::unexpected(exchange_error::Malformed{value.error().to_string()});
    // A null document counts as an empty object, so the members below can be set; other
    // non-objects are refused.
    if (value->is_null()) *value = codec::JsonValue(codec::JsonObject{});
    auto* object = value->as_object();
    if (!object) return std::unexpected(refused(exchange_error::Refusal::tile_manifest_not_object));
    (*object)["sample_artifact_id"] = codec::JsonValue(rewritten.artifact_id);
    (*object)["sample_artifact_uri"] = codec::JsonValue(rewritten.artifact_uri.value_or(std::string()));
    (*object)["sample_artifact_content_revision"] =
        codec::JsonValue(stream_artifact::format_artifact_cache_key(rewritten));
    (*object)["descriptor_revision"] = codec::JsonValue(stream_artifact::format_optional_pair_key(rewritten));
    // Objects keep their members in key order, so the compact text is sorted.
    const std::string text = codec::to_json_text(*value);
    // Overwritten in place: the importer passes its staged copy, which recovery discards with the
    // import folder until the journal exists.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Brings buffered write errors out before the check; the destructor's own flush could not
    // report them.
    out.flush();
    if (!out)
        return std::unexpected(
            exchange_error::EntryRefused{exchange_error::EntryRefusal::tile_manifest_unwritable, file.string()});
    return {};
}

void rewrite_capture_record(const ImportIdentities& ids, stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                            const RuntimeStreamCaptureRecord& package_capture) {
    RuntimeStreamCaptureRecord record = package_capture;
    record.capture_id = ids.capture_id;
    record.sequence = ids.capture_sequence;
    // The record starts as a copy, so whatever is not cleared here carries over from the package's
    // storage.
    record.workflow_run_id.reset();
    record.adapter_diagnostic_log.reset();
    record.folder_id.reset();
    record.archived_at.reset();
    record.archive_expires_at.reset();
    for (auto& track : record.logical_tracks) {
        for (auto& generation : track.generations) {
            generation.artifact_id = ids.id_map.at(generation.artifact_id);
            // Looked up by the new id just assigned; with no such manifest in the catalog the
            // package's revision stays.
            if (const auto* m = stream_artifact::get_artifact_manifest(catalog, generation.artifact_id))
                generation.content_revision = stream_artifact::format_artifact_revision_text(*m);
        }
        // The track follows its last generation, and one without generations keeps its own
        // revision.
        if (!track.generations.empty()) track.content_revision = track.generations.back().content_revision;
    }
    if (auto* slot = stream_artifact::find_capture_record_by_id(catalog, ids.capture_id)) *slot = std::move(record);
}

std::vector<ProtocolObservationRecord> rewrite_publication_records(
    ImportIdentities& ids, const std::vector<ProtocolObservationRecord>& records) {
    std::vector<ProtocolObservationRecord> out;
    out.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        ProtocolObservationRecord r = records[i];
        // Numbering restarts at 0 on each call, so a second call with the same identities would
        // repeat record ids.
        r.record_id = "import-" + ids.capture_id + "-" + zero_padded(i, 12);
        auto [slot, fresh] = ids.session_map.try_emplace(r.session_id);
        // The new key is already counted, hence the minus one: sessions a, b, a become 0, 1, 0.
        if (fresh) slot->second = "import-" + ids.capture_id + "-session-" + std::to_string(ids.session_map.size() - 1);
        r.session_id = slot->second;
        // Package order becomes the token; 20 digits hold the largest 64-bit value.
        r.ordering_token = zero_padded(i, 20);
        if (auto* ref = std::get_if<ProtocolObservationArtifactReference>(&r.payload.value)) {
            ref->artifact_id = replaced(ids.replacement_map, ref->artifact_id);
            ref->uri = replaced(ids.replacement_map, ref->uri);
        }
        out.push_back(std::move(r));
    }
    return out;
}

}  // namespace recording_exchange
