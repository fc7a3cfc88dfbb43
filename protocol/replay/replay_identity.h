#pragma once
// The replay handle that replay requests carry under `replay` and answers
// write back as an object with the one key `replay_id`.

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

struct ProtocolObservationReplayIdentity {
    Identifier replay_id;
    friend bool operator==(const ProtocolObservationReplayIdentity&,
                           const ProtocolObservationReplayIdentity&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolObservationReplayIdentity);
