#pragma once
// Stand-in for ProtocolObservationRecord until the observation records are on this branch:
// publications are kept as JSON values, swap this alias for the record type.
#include "protocol/codec/value.h"

using StoredPublicationRecord = codec::JsonValue;
