// Making, moving and destroying a request: each visits all 115 alternatives,
// so each kind of member has a file of its own (request_payload_copy.cpp,
// request_payload_assign.cpp, request_payload_compare.cpp) and no compile has
// to hold all of them at once.
#include "protocol/envelope/request_payload.h"

#include <type_traits>

static_assert(std::is_nothrow_move_constructible_v<ProtocolRequestPayload::Value> &&
              std::is_nothrow_move_assignable_v<ProtocolRequestPayload::Value>);

ProtocolRequestPayload::ProtocolRequestPayload() = default;
ProtocolRequestPayload::ProtocolRequestPayload(ProtocolRequestPayload&&) noexcept = default;
ProtocolRequestPayload::~ProtocolRequestPayload() = default;
