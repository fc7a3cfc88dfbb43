#pragma once
// "replays/catalog.json": the library's stream artifact catalog.  The loader
// checks schema version, sequences and artifact order after reading.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/capture_record.h"

struct RuntimeStreamArtifactPersistentCatalogFile {
    std::uint16_t schema_version = 0;
    std::uint64_t next_capture_sequence = 0;
    std::uint64_t next_artifact_sequence = 0;
    std::vector<RuntimeStreamCaptureRecord> captures;
    std::vector<std::string> artifact_order;
    std::vector<RuntimeStreamArtifactManifest> artifacts;
    friend bool operator==(const RuntimeStreamArtifactPersistentCatalogFile&,
                           const RuntimeStreamArtifactPersistentCatalogFile&) = default;
    PLORIMETH_CODEC_TYPE(RuntimeStreamArtifactPersistentCatalogFile);
};
