#include "observation-core/recording_storage/observation_store.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

#include "observation-core/recording_storage/path_safety.h"
#include "protocol/stored/observation_store_snapshot.h"
#include "protocol/common/stream_text.h"

namespace recording_storage {

namespace fs = std::filesystem;

namespace {

ObservationStoreError record_error(ObservationRecordError e) { return ObservationStoreError{std::move(e)}; }

ObservationRecordKind store_kind(ProtocolObservationRecordKind kind) {
    // Both enumerations list the six kinds in the same order.
    return static_cast<ObservationRecordKind>(static_cast<std::uint8_t>(kind));
}

const char* safety_name(ProtocolObservationOperationSafety s) {
    switch (s) {
        case ProtocolObservationOperationSafety::read_only: return "ReadOnly";
        case ProtocolObservationOperationSafety::safe_write: return "SafeWrite";
        case ProtocolObservationOperationSafety::dangerous_write: return "DangerousWrite";
        case ProtocolObservationOperationSafety::unknown: return "Unknown";
    }
    return "";
}

const char* direction_name(ProtocolObservationChannelDirection d) {
    switch (d) {
        case ProtocolObservationChannelDirection::in: return "In";
        case ProtocolObservationChannelDirection::out: return "Out";
        case ProtocolObservationChannelDirection::bidi: return "Bidi";
    }
    return "";
}

// Byte order, a prefix before what it prefixes.
bool token_greater(std::string_view next, std::string_view previous) {
    return std::lexicographical_compare(previous.begin(), previous.end(), next.begin(), next.end(), [](char a, char b) {
        return static_cast<unsigned char>(a) < static_cast<unsigned char>(b);
    });
}

void index_record(ObservationStore& store, std::size_t position) {
    const auto& payload = store.records[position].payload.value;
    if (const auto* ref = std::get_if<ProtocolObservationArtifactReference>(&payload)) {
        store.artifact_record_positions.push_back(position);
        store.uri_index[ref->uri].push_back(position);
    }
}

}  // namespace

fs::path observation_store_path(const fs::path& root) { return root / "observation-publications" / "records.json"; }

ObservationStore new_empty_observation_store() { return {}; }

StoreResult<void> check_observation_record(const ProtocolObservationRecord& record) {
    const auto kind = payload_kind(record.payload);
    if (kind != record.record_kind)
        return std::unexpected(record_error({ObservationRecordError::RecordKindPayloadMismatch{
            record.record_id, store_kind(record.record_kind), store_kind(kind)}}));
    if (const Identifier* session = payload_session_id(record.payload); session && *session != record.session_id)
        return std::unexpected(record_error(
            {ObservationRecordError::RecordSessionMismatch{record.record_id, record.session_id, *session}}));
    if (const auto* channel = std::get_if<ProtocolObservationChannelDeclaration>(&record.payload.value)) {
        const auto& s = channel->safety;
        const std::pair<const char*, ProtocolObservationOperationSafety> classes[] = {
            {"start", s.start}, {"stop", s.stop}, {"read", s.read}, {"teardown", s.teardown}};
        for (const auto& [field, value] : classes) {
            if (value != ProtocolObservationOperationSafety::read_only)
                return std::unexpected(
                    record_error({ObservationRecordError::NonReadOnlySafetyDeclaration{field, safety_name(value)}}));
        }
        if (s.channel_direction != ProtocolObservationChannelDirection::in)
            return std::unexpected(record_error({ObservationRecordError::NonReadOnlySafetyDeclaration{
                "channel_direction", direction_name(s.channel_direction)}}));
        if (channel->direction != ProtocolObservationChannelDirection::in)
            return std::unexpected(record_error({ObservationRecordError::NonReadOnlySafetyDeclaration{
                "direction", direction_name(channel->direction)}}));
    }
    return {};
}

StoreResult<AppendOutcome> append_observation_records(ObservationStore& store,
                                                      std::vector<ProtocolObservationRecord> records) {
    std::unordered_map<std::string, std::string> latest;
    for (const auto& r : store.records) latest[r.session_id] = r.ordering_token;
    for (const auto& r : records) {
        if (auto ok = check_observation_record(r); !ok) return std::unexpected(ok.error());
        auto it = latest.find(r.session_id);
        if (it != latest.end() && !token_greater(r.ordering_token, it->second))
            return std::unexpected(
                record_error({ObservationRecordError::NonIncreasingOrderingToken{it->second, r.ordering_token}}));
        latest[r.session_id] = r.ordering_token;
    }
    AppendOutcome outcome;
    outcome.appended = records.size();
    for (auto& r : records) {
        store.records.push_back(std::move(r));
        index_record(store, store.records.size() - 1);
    }
    if (!store.records.empty()) outcome.last_ordering_token = store.records.back().ordering_token;
    return outcome;
}

StoreResult<ObservationStore> rebuild_observation_store(std::vector<ProtocolObservationRecord> records) {
    ObservationStore store;
    if (auto r = append_observation_records(store, std::move(records)); !r) return std::unexpected(r.error());
    return store;
}

StoreResult<ObservationStore> load_observation_store(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::unexpected(ObservationStoreError{
            PersistenceError{PersistenceError::IoFailed{PersistenceOperation::Read, path, std::strerror(errno)}}});
    std::string bytes = codec::read_rest_of_stream(in);
    if (in.bad())
        return std::unexpected(ObservationStoreError{
            PersistenceError{PersistenceError::IoFailed{PersistenceOperation::Read, path, "read failed"}}});
    auto snapshot = codec::read_json_text<RuntimeObservationStoreSnapshot>(bytes);
    if (!snapshot)
        return std::unexpected(ObservationStoreError{ObservationStoreError::Codec{snapshot.error().to_string()}});
    if (snapshot->schema_version != kObservationStoreSchemaVersion)
        return std::unexpected(ObservationStoreError{
            ObservationStoreError::Codec{"unsupported observation store schema version: " + snapshot->schema_version}});
    return rebuild_observation_store(std::move(snapshot->records));
}

StoreResult<std::string> serialize_observation_store(const ObservationStore& store) {
    RuntimeObservationStoreSnapshot snapshot{std::string(kObservationStoreSchemaVersion), store.records};
    return codec::write_json_pretty(snapshot);
}

StoreResult<void> save_observation_store(const ObservationStore& store, const fs::path& path) {
    auto bytes = serialize_observation_store(store);
    if (!bytes) return std::unexpected(bytes.error());
    if (auto written = write_file_atomically(path, *bytes); !written)
        return std::unexpected(ObservationStoreError{written.error()});
    return {};
}

StoreResult<std::size_t> observation_store_size(const ObservationStore& store) {
    auto bytes = serialize_observation_store(store);
    if (!bytes) return std::unexpected(bytes.error());
    return bytes->size();
}

std::vector<ProtocolObservationArtifactReference> artifact_references_of_record(
    const ProtocolObservationRecord& record) {
    std::vector<ProtocolObservationArtifactReference> refs;
    if (const auto* marker = std::get_if<ProtocolObservationMarkerRecord>(&record.payload.value)) {
        if (marker->payload_ref) refs.push_back(*marker->payload_ref);
    } else if (const auto* provider = std::get_if<ProtocolObservationProviderRecord>(&record.payload.value)) {
        if (provider->depends_on_artifact) refs.push_back(*provider->depends_on_artifact);
    } else if (const auto* ref = std::get_if<ProtocolObservationArtifactReference>(&record.payload.value)) {
        refs.push_back(*ref);
    }
    return refs;
}

StoreResult<PruneOutcome> prune_dangling_publication_records(
    const ObservationStore& store, const stream_artifact::RuntimeStreamArtifactCatalog& catalog) {
    auto live = [&](const ProtocolObservationArtifactReference& ref) {
        // The first catalog artifact with that URI decides, in catalog order.
        for (const auto& id : catalog.artifact_order) {
            const auto* m = stream_artifact::get_artifact_manifest(catalog, id);
            if (m && m->artifact_uri && *m->artifact_uri == ref.uri) return !stream_artifact::is_cleaned(*m);
        }
        return false;
    };
    std::vector<ProtocolObservationRecord> kept;
    for (const auto& record : store.records) {
        const auto refs = artifact_references_of_record(record);
        if (refs.empty() || std::any_of(refs.begin(), refs.end(), live)) kept.push_back(record);
    }
    PruneOutcome outcome;
    outcome.records_before = store.records.size();
    outcome.records_kept = kept.size();
    outcome.records_removed = outcome.records_before - outcome.records_kept;
    auto rebuilt = rebuild_observation_store(std::move(kept));
    if (!rebuilt) return std::unexpected(rebuilt.error());
    outcome.store = std::move(*rebuilt);
    return outcome;
}

std::uint64_t highest_runtime_session_number(const std::vector<ProtocolObservationRecord>& records) {
    constexpr std::string_view prefix = "observation-session-runtime-";
    std::uint64_t highest = 0;
    for (const auto& r : records) {
        std::string_view id = r.session_id;
        if (id.size() < prefix.size() || !id.starts_with(prefix)) continue;
        std::string_view rest = id.substr(prefix.size());
        if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
        if (rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos) continue;
        std::uint64_t n = 0;
        auto res = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (res.ec != std::errc()) continue;
        highest = std::max(highest, n);
    }
    return highest;
}

PublicationState new_publication_state(ObservationStore store) {
    PublicationState state;
    state.highest_runtime_session_number = highest_runtime_session_number(store.records);
    state.store = std::move(store);
    return state;
}

std::vector<RecordForUri> records_for_artifact_uri(const ObservationStore& store, std::string_view uri) {
    std::vector<RecordForUri> out;
    auto it = store.uri_index.find(std::string(uri));
    if (it == store.uri_index.end()) return out;
    for (std::size_t position : it->second) {
        if (position >= store.records.size()) continue;
        const auto* ref = std::get_if<ProtocolObservationArtifactReference>(&store.records[position].payload.value);
        if (ref) out.push_back({&store.records[position], position, ref});
    }
    return out;
}

}  // namespace recording_storage
