#pragma once
// The requests that manage a resident session of the workflow runtime: open
// one for a workspace state root, keep it alive, act on a run's abort and on
// a control submission, close or shut it down.  Undeclared keys are
// skipped.  Only read: this program keeps no resident session, so the state
// root is never opened.

#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(ProtocolControlSubmissionAction, bind, inspect, cancel);
PLORIMETH_ENUM(ProtocolRunAbortAction, open, inspect, continue_, stop_after_stage, interrupt);

struct ProtocolOpenResidentSession {
    std::string workspace_state_root;  // any text, the empty one included
    friend bool operator==(const ProtocolOpenResidentSession&, const ProtocolOpenResidentSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolOpenResidentSession);
};

struct ProtocolResidentSessionHeartbeatRequest {
    Identifier runtime_session_id;
    friend bool operator==(const ProtocolResidentSessionHeartbeatRequest&,
                           const ProtocolResidentSessionHeartbeatRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolResidentSessionHeartbeatRequest);
};

struct ProtocolControlSubmissionRequest {
    Identifier runtime_session_id;
    Identifier submission_key;
    ProtocolControlSubmissionAction action = ProtocolControlSubmissionAction::bind;
    friend bool operator==(const ProtocolControlSubmissionRequest&, const ProtocolControlSubmissionRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolControlSubmissionRequest);
};

struct ProtocolRunAbortRequest {
    Identifier runtime_session_id;
    Identifier workflow_run_id;
    Identifier dialog_id;
    ProtocolRunAbortAction action = ProtocolRunAbortAction::open;
    friend bool operator==(const ProtocolRunAbortRequest&, const ProtocolRunAbortRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolRunAbortRequest);
};

struct ProtocolCloseResidentSession {
    Identifier runtime_session_id;
    friend bool operator==(const ProtocolCloseResidentSession&, const ProtocolCloseResidentSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCloseResidentSession);
};

struct ProtocolShutdownResidentSession {
    Identifier runtime_session_id;
    friend bool operator==(const ProtocolShutdownResidentSession&, const ProtocolShutdownResidentSession&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolShutdownResidentSession);
};
