#pragma once
// "recording.json" of a recording package and "journal.json" of an import.
// Only the shape is read here; the import checks format, version and files.

#include <cstdint>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/capture_record.h"
#include "protocol/observation/observation_record.h"

struct PackageArtifact {
    RuntimeStreamArtifactManifest manifest;
    bool shallow_valid = false;
    friend bool operator==(const PackageArtifact&, const PackageArtifact&) = default;
    PLORIMETH_CODEC_TYPE(PackageArtifact);
};

struct PackageFile {
    std::string path;  // outside input: checked as a path by the import, never used as read
    std::uint64_t size = 0;
    std::string sha256;
    friend bool operator==(const PackageFile&, const PackageFile&) = default;
    PLORIMETH_CODEC_TYPE(PackageFile);
};

struct Package {
    std::string format;
    std::uint32_t version = 0;
    RuntimeStreamCaptureRecord capture;
    std::vector<PackageArtifact> artifacts;
    std::vector<ProtocolObservationRecord> publications;
    std::vector<PackageFile> files;
    friend bool operator==(const Package&, const Package&) = default;
    PLORIMETH_CODEC_TYPE(Package);
};

struct ImportJournal {
    std::string capture_id;
    std::vector<RuntimeStreamArtifactManifest> artifacts;
    bool had_records = false;
    friend bool operator==(const ImportJournal&, const ImportJournal&) = default;
    PLORIMETH_CODEC_TYPE(ImportJournal);
};
