#pragma once
// The observation publication store of a recording storage: the records that
// accompany its stream artifacts, held in append order with an index by
// artifact URI.  Every record passes the same intake checks whether it is
// appended, loaded or rebuilt by pruning, so a document whose records break a
// rule cannot be loaded.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "observation-core/recording_storage/catalog.h"
#include "protocol/observation/observation_record.h"
#include "protocol/store/observation_store_error.h"

namespace recording_storage {

inline constexpr std::string_view kObservationStoreSchemaVersion = "runtime-observation-store-v1";

struct ObservationStore {
    std::vector<ProtocolObservationRecord> records;
    std::vector<std::size_t> artifact_record_positions;
    std::unordered_map<std::string, std::vector<std::size_t>> uri_index;
};

struct PruneOutcome {
    ObservationStore store;
    std::size_t records_before = 0;
    std::size_t records_kept = 0;
    std::size_t records_removed = 0;
};

struct AppendOutcome {
    std::optional<OrderingToken> last_ordering_token;
    std::size_t appended = 0;
};

struct PublicationState {
    ObservationStore store;
    std::vector<ProtocolObservationRecord> runtime_records;  // belongs to the replay runtime
    std::uint64_t highest_runtime_session_number = 0;
};

struct RecordForUri {
    const ProtocolObservationRecord* record;
    std::size_t position;
    const ProtocolObservationArtifactReference* reference;
};

template <class T> using StoreResult = std::expected<T, ObservationStoreError>;

std::filesystem::path observation_store_path(const std::filesystem::path& root);

ObservationStore new_empty_observation_store();
StoreResult<ObservationStore> load_observation_store(const std::filesystem::path& path);
StoreResult<std::string> serialize_observation_store(const ObservationStore& store);
StoreResult<void> save_observation_store(const ObservationStore& store, const std::filesystem::path& path);
StoreResult<std::size_t> observation_store_size(const ObservationStore& store);
StoreResult<ObservationStore> rebuild_observation_store(std::vector<ProtocolObservationRecord> records);
StoreResult<AppendOutcome> append_observation_records(ObservationStore& store,
                                                      std::vector<ProtocolObservationRecord> records);
StoreResult<void> check_observation_record(const ProtocolObservationRecord& record);
std::vector<ProtocolObservationArtifactReference> artifact_references_of_record(
    const ProtocolObservationRecord& record);
StoreResult<PruneOutcome> prune_dangling_publication_records(
    const ObservationStore& store, const stream_artifact::RuntimeStreamArtifactCatalog& catalog);
std::uint64_t highest_runtime_session_number(const std::vector<ProtocolObservationRecord>& records);
PublicationState new_publication_state(ObservationStore store);
std::vector<RecordForUri> records_for_artifact_uri(const ObservationStore& store, std::string_view uri);

}  // namespace recording_storage
