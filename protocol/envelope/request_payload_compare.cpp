// Comparing requests (see request_payload_lifetime.cpp for why it has a file of its own).
#include "protocol/envelope/request_payload.h"

bool operator==(const ProtocolRequestPayload&, const ProtocolRequestPayload&) = default;
