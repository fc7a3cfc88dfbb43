#pragma once
// Records that the replay answers carry but whose owners have not declared
// them yet.  Each is held as a JSON value: what a handler fills is written
// through unchanged.  Each alias goes away when its owner's declaration lands.

#include "protocol/codec/value.h"

using ReplayHeldObservationProblem = codec::JsonValue;          // ProtocolObservationProblem
using ReplayHeldDiagnosticLogReference = codec::JsonValue;      // ProtocolObservationDiagnosticLogReference
