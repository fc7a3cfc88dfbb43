#pragma once
// Writing one saved capture of a library as a recording package.  The
// package is written to a uniquely named temporary file beside the
// destination and renamed onto it only when complete, so the destination
// never holds a half-written package.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <vector>

#include "observation-core/recording_exchange/exchange_error.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/observation/observation_record.h"

namespace recording_exchange {

struct ExportContext {
    RuntimeStreamCaptureRecord capture;
    const stream_artifact::RuntimeStreamArtifactCatalog* catalog = nullptr;
    recording_storage::RecordingStorage storage;
    const std::vector<ProtocolObservationRecord>* store_records = nullptr;  // in store order
    std::filesystem::path temporary_path;
    std::filesystem::path final_path;
};

// Gives the size in bytes of the written package.
std::expected<std::uint64_t, ExchangeError> check_export_destination(
    const recording_storage::RecordingStorage& storage, const stream_artifact::RuntimeStreamArtifactCatalog& catalog,
    const std::vector<ProtocolObservationRecord>& store_records, std::string_view capture_id,
    const std::filesystem::path& destination);

// Fills the temporary file and renames it onto the final path.  On failure
// the temporary file may hold a partial archive; the caller removes it.
std::expected<std::uint64_t, ExchangeError> export_recording_package(const ExportContext& context);

// "<file name>.exporting.<pid>.<counter>"
std::string export_temporary_name(const std::filesystem::path& file_name, std::uint64_t pid, std::uint64_t counter);

}  // namespace recording_exchange
