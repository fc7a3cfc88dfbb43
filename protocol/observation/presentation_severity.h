#pragma once
// The presentation severity that observation presentation hints carry.  It
// belongs to the presentation vocabularies; it is declared here only until
// those are merged, and this file (with its .cpp) then gives way to them.

#include <cstdint>

#include "protocol/codec/codec.h"

enum class ProtocolPresentationSeverity : std::uint8_t { info, attention, warning, error };

PLORIMETH_CODEC_EXTERN(ProtocolPresentationSeverity);
