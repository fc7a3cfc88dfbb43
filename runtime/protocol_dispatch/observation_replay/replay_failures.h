#pragma once
// How a replay read fills its failure answer: the plain failure, the safe
// user-facing text of a code, the summary/detail presentation that mapped
// failures carry, and the mappings from artifact lookups, storage errors and
// stream-core errors onto replay failure codes.

#include <expected>
#include <string>
#include <string_view>

#include "observation-core/sample_stream/error.h"
#include "observation-core/recording_storage/artifact_error.h"
#include "protocol/envelope/failure.h"
#include "runtime/protocol_dispatch/observation_replay/failure_codes.h"

namespace observation_replay {

// The code's text and the message copied, the explanation as given, nothing
// else set.
ProtocolFailure new_protocol_failure(FailureCode code, std::string_view message,
                                     std::optional<ExplanationReference> explanation = {});
// The same failure as a handler's answer.
std::unexpected<ProtocolFailure> failure_answer(FailureCode code, std::string_view message);

// A failure holds its code as the text that travels.
inline bool has_failure_code(const ProtocolFailure& failure, FailureCode code) {
    return failure.code == failure_code_text(code);
}

// Looked up by text, since a failure's presentation is built from the code
// the failure already holds.
std::string_view replay_failure_safe_text(std::string_view code);

// Replaces any earlier presentation: summary = the code's safe text, detail =
// `detail_text`, both owned by the runtime system.
void attach_replay_failure_presentation(ProtocolFailure& failure, std::string_view detail_text);

// A failed artifact lookup (codes "stream_artifact_...") as a replay failure.
ProtocolFailure remap_artifact_access_failure(ProtocolFailure failure);

ProtocolFailure stream_artifact_error_failure(const stream_artifact::RuntimeStreamArtifactError& error);

// Stream-core errors of the sample side, wrapped by storage or direct.
ProtocolFailure sample_admission_error_failure(const stream_artifact::RuntimeStreamArtifactError& error);
ProtocolFailure sample_stream_error_failure(const SampleStreamError& error);
// The event side: the wrapped event-stream error's kind picks the code.
ProtocolFailure event_admission_error_failure(const stream_artifact::RuntimeStreamArtifactError& error);

// Whether a read failed on what the recording's files hold (a file missing,
// cut short, unreadable, or holding what does not decode or validate),
// rather than on what was asked.  Such a failure may be the first sign that
// a file changed under what was kept of it.
bool failed_on_saved_data(const ProtocolFailure& failure);

std::string stream_artifact_error_debug_text(const stream_artifact::RuntimeStreamArtifactError& error);

}  // namespace observation_replay
