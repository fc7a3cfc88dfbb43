#pragma once
// Debugging forms of the stored artifact kind, publication state and
// integrity status, which the replay cache key embeds ("state=" and
// ";integrity=" followed by the form).

#include <string>

#include "protocol/common/debug_text.h"
#include "protocol/stored/artifact_manifest.h"

// EventStream, SampleStream, ObservationArtifact, DerivedJson
void write_debugging_form(std::string& out, RuntimeStreamArtifactKind kind);
// Temporary, Finalized, PendingCleanup { reason: "..." }, ...
void write_debugging_form(std::string& out, const RuntimeStreamArtifactPublicationState& state);
// NotChecked, ChecksumPresent { checksum_count: 2 }, ...
void write_debugging_form(std::string& out, const RuntimeStreamArtifactIntegrityStatus& status);
