// Copying a request (see request_payload_lifetime.cpp for why it has a file of its own).
#include "protocol/envelope/request_payload.h"

ProtocolRequestPayload::ProtocolRequestPayload(const ProtocolRequestPayload&) = default;
