#include "protocol/connection_authority/requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_RECORD(ProtocolReadConnectionAuthoritySnapshot,
                        defaulted("observe_serial_presence", &T::observe_serial_presence), required("scope", &T::scope),
                        defaulted("assignment_receipt_query", &T::assignment_receipt_query));

PLORIMETH_STRICT_RECORD(ProtocolExecuteConnectionAuthorityAssignmentControl, required("command_id", &T::command_id),
                        required("control", &T::control));
