#include "protocol/observation/terminal_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolReadObservationTerminal, optional("adapter_session_id", &T::adapter_session_id),
                 optional("after_sequence", &T::after_sequence));

PLORIMETH_RECORD(ProtocolSubmitObservationTerminalInput, required("adapter_session_id", &T::adapter_session_id),
                 required("terminal_id", &T::terminal_id),
                 required("interaction_generation", &T::interaction_generation),
                 required("input_sequence", &T::input_sequence), required("text", &T::text),
                 optional("hardware_confirmation_acknowledgment", &T::hardware_confirmation_acknowledgment));
