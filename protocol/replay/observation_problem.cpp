#include "protocol/replay/observation_problem.h"

#include "protocol/codec/declare.h"

namespace {
constexpr auto omit = codec::WriteRule::omit_absent;
}  // namespace

PLORIMETH_RECORD(ProtocolObservationDiagnosticLogReference, required("log_id", &T::log_id),
                 required("attempt_id", &T::attempt_id), required("location", &T::location),
                 required("content_state", &T::content_state), required("retained_bytes", &T::retained_bytes),
                 required("capture_limit_bytes", &T::capture_limit_bytes),
                 required("state_presentation", &T::state_presentation));

PLORIMETH_RECORD(ProtocolObservationProblemPresentation, required("headline", &T::headline),
                 required("explanation", &T::explanation), required("consequence", &T::consequence),
                 required("recovery", &T::recovery));

PLORIMETH_RECORD(ProtocolObservationProblemAction, required("action_id", &T::action_id), required("label", &T::label));

PLORIMETH_RECORD(ProtocolObservationProblem, required("code", &T::code), required("phase", &T::phase),
                 required("attempt_id", &T::attempt_id), optional("adapter", &T::adapter, omit),
                 required("presentation", &T::presentation),
                 defaulted("actions", &T::actions, codec::WriteRule::omit_empty),
                 optional("technical_detail", &T::technical_detail, omit),
                 optional("adapter_diagnostic_log", &T::adapter_diagnostic_log, omit),
                 required("recording_retained", &T::recording_retained));

PLORIMETH_RECORD(ProtocolObservationCaptureResult, optional("capture_id", &T::capture_id, omit),
                 required("result_kind_id", &T::result_kind_id),
                 optional("capture_started_at", &T::capture_started_at, omit),
                 optional("capture_ended_at", &T::capture_ended_at, omit), optional("replay", &T::replay, omit),
                 optional("recorded_window_count", &T::recorded_window_count, omit),
                 optional("recorded_segment_count", &T::recorded_segment_count, omit),
                 optional("sample_frame_count", &T::sample_frame_count, omit),
                 optional("capture_policy_id", &T::capture_policy_id, omit),
                 optional("empty_reason_id", &T::empty_reason_id, omit),
                 optional("presentation_id", &T::presentation_id, omit),
                 optional("adapter_diagnostic_log", &T::adapter_diagnostic_log, omit));

PLORIMETH_RECORD(ProtocolObservationCaptureAttemptOutcome, required("result_kind_id", &T::result_kind_id),
                 required("reason_id", &T::reason_id), required("accepted_sample_count", &T::accepted_sample_count),
                 required("presentation", &T::presentation),
                 optional("adapter_diagnostic_log", &T::adapter_diagnostic_log, omit));

PLORIMETH_RECORD(ProtocolObservationAdapterStopFailure, required("failure_class_id", &T::failure_class_id),
                 optional("command_id", &T::command_id, omit));
