// Making, moving and destroying an answer: each visits every alternative, and
// compiled beside the answer's codec they made one compile too big to hold.
#include "protocol/envelope/response_payload.h"

#include <type_traits>

static_assert(std::is_nothrow_move_constructible_v<ProtocolResponsePayload::Value> &&
              std::is_nothrow_move_assignable_v<ProtocolResponsePayload::Value>);

ProtocolResponsePayload::ProtocolResponsePayload() = default;
ProtocolResponsePayload::ProtocolResponsePayload(ProtocolResponsePayload&&) noexcept = default;
ProtocolResponsePayload& ProtocolResponsePayload::operator=(ProtocolResponsePayload&&) noexcept = default;
ProtocolResponsePayload::~ProtocolResponsePayload() = default;
