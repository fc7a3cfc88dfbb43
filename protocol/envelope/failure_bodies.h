#pragma once
// The names under which the failure answer carries the records that other
// subsystems own (pending_bodies.h names the rest). Kept apart from that list
// so that a file which only hands a failure on reads these four families and
// not every one the envelopes carry.

#include "protocol/device_binding/diagnostic.h"
#include "protocol/device_binding/link_roles.h"
#include "protocol/presentation/presentation_records.h"
#include "protocol/replay/observation_problem.h"

using ProtocolPresentationPayloadBody = ProtocolPresentationPayload;
using ProtocolObservationProblemBody = ProtocolObservationProblem;
using DeviceBindingDiagnosticBody = DeviceBindingDiagnostic;
// Also carried by the resident session's opened answer.
using ProtocolLinkRoleCompositionFailureBody = LinkRoleCompositionFailure;
