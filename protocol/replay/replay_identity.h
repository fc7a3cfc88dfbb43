#pragma once
// The replay handle that replay requests carry under `replay` and answers
// write back as an object with the one key `replay_id`, and the adapter that
// recorded a replay (named by summaries and by observation problems).

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

struct ProtocolObservationReplayIdentity {
    Identifier replay_id;
    friend bool operator==(const ProtocolObservationReplayIdentity&,
                           const ProtocolObservationReplayIdentity&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayIdentity);
};

struct ProtocolObservationReplayAdapter {
    Identifier backend_id;
    Identifier adapter_id;
    std::optional<std::string> display_name;
    friend bool operator==(const ProtocolObservationReplayAdapter&, const ProtocolObservationReplayAdapter&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayAdapter);
};
