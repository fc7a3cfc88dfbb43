// Assigning a request (see request_payload_lifetime.cpp for why it has a file of its own).
#include "protocol/envelope/request_payload.h"

ProtocolRequestPayload& ProtocolRequestPayload::operator=(ProtocolRequestPayload&&) noexcept = default;

// A copy made first and moved in: the copying code is compiled once, in the
// copy constructor, and an assignment that fails part way leaves the target
// as it was.
ProtocolRequestPayload& ProtocolRequestPayload::operator=(const ProtocolRequestPayload& other) {
    if (this != &other) *this = ProtocolRequestPayload(other);
    return *this;
}
