/*
 * Ties the members of the session requests to their JSON keys, every one of them required, so the
 * in-class defaults for the actions never stand in for a missing key.
 */
#include "protocol/envelope/resident_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolOpenResidentSession, required("workspace_state_root", &T::workspace_state_root));

PLORIMETH_RECORD(ProtocolResidentSessionHeartbeatRequest, required("runtime_session_id", &T::runtime_session_id));

PLORIMETH_RECORD(ProtocolControlSubmissionRequest, required("runtime_session_id", &T::runtime_session_id),
                 required("submission_key", &T::submission_key), required("action", &T::action));

// A dialog_id is required here, although ProtocolRunAbortState may answer without one.
PLORIMETH_RECORD(ProtocolRunAbortRequest, required("runtime_session_id", &T::runtime_session_id),
                 required("workflow_run_id", &T::workflow_run_id), required("dialog_id", &T::dialog_id),
                 required("action", &T::action));

PLORIMETH_RECORD(ProtocolCloseResidentSession, required("runtime_session_id", &T::runtime_session_id));

PLORIMETH_RECORD(ProtocolShutdownResidentSession, required("runtime_session_id", &T::runtime_session_id));
