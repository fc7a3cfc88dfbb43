#pragma once
// Fresh identities for an imported recording.  A package carries the ids of
// the storage it came from; the import never keeps them, so one package can
// be imported any number of times (also back into its own library), each
// time as a capture of its own.  Every place that names an old id is
// rewritten through the maps built here.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "observation-core/recording_exchange/exchange_error.h"
#include "observation-core/recording_storage/catalog.h"
#include "protocol/stored/recording_package.h"

namespace recording_exchange {

struct ImportIdentities {
    std::string capture_id;
    std::uint64_t capture_sequence = 0;
    std::map<std::string, std::string> id_map;           // package artifact id -> new id
    std::map<std::string, std::string> replacement_map;  // package id or URI -> new id or URI
    std::map<std::string, std::string> session_map;      // package session id -> new session id
};

// Allocates the new capture (appended to the catalog copy, otherwise empty)
// and one new artifact id per package artifact, in package order.
ImportIdentities allocate_import_identities(stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                                            const Package& package);

RuntimeStreamArtifactManifest rewrite_artifact_manifest(const ImportIdentities& ids,
                                                        const RuntimeStreamArtifactManifest& manifest);

// Rewrites a staged "plorimeth-tiles/manifest.json" so the sidecar names
// its new artifact and revisions; written back compact with sorted keys.
std::expected<void, ExchangeError> rewrite_tile_manifest(const std::filesystem::path& file,
                                                         const RuntimeStreamArtifactManifest& rewritten);

// Replaces the new capture record in the catalog copy by the package's
// capture under its new identity.
void rewrite_capture_record(const ImportIdentities& ids, stream_artifact::RuntimeStreamArtifactCatalog& catalog,
                            const RuntimeStreamCaptureRecord& package_capture);

std::vector<ProtocolObservationRecord> rewrite_publication_records(
    ImportIdentities& ids, const std::vector<ProtocolObservationRecord>& records);

}  // namespace recording_exchange
