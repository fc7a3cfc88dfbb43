#include "protocol/observation/terminal.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationTerminal, required("terminal_id", &T::terminal_id), required("label", &T::label),
                 required("input_behavior", &T::input_behavior),
                 required("output_presentation", &T::output_presentation), required("action_class", &T::action_class));

PLORIMETH_RECORD(ProtocolObservationTerminalInputOutcome, required("input_sequence", &T::input_sequence),
                 required("status", &T::status), optional("reason", &T::reason));

PLORIMETH_RECORD(ProtocolObservationTerminalOutput, required("sequence", &T::sequence), required("text", &T::text));
