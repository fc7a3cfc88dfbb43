#pragma once
// Vocabularies of observation approvals: how long an approval issued through
// a panel control lasts, and where an approval request stands.  Requests that
// carry a scope are read in full before the operation is refused as
// unsupported, so a malformed scope is reported as such.

#include <cstdint>

#include "protocol/codec/codec.h"

enum class ProtocolObservationApprovalScope : std::uint8_t { once, until_disconnect };

// Only ever written: nothing in this program decides an approval.
enum class ProtocolObservationApprovalState : std::uint8_t {
    pending,
    issued,
    canceled,
    consumed,
    invalidated,
    not_found,
};

PLORIMETH_CODEC_EXTERN(ProtocolObservationApprovalScope);
PLORIMETH_CODEC_EXTERN(ProtocolObservationApprovalState);
