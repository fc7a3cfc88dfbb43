#pragma once
// The tile sidecar of a fixture's sample artifact, built the way a capture
// builds it: the recording's frames go through the stream core's tile
// sidecar writer, which then publishes "plorimeth-tiles" (manifest and
// packed bodies) into the artifact folder under the artifact's identity.

#include <expected>
#include <filesystem>
#include <string>

#include "protocol/stored/artifact_manifest.h"

namespace recording_fixture {

std::expected<void, std::string> write_fixture_tile_sidecar(const std::filesystem::path& artifact_folder,
                                                            const RuntimeStreamArtifactManifest& artifact);

}  // namespace recording_fixture
