#pragma once
// The retained 3D model of a replay: the read request with its source, and
// the answer that carries the model file.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/sample_stream/frame.h"

struct ProtocolObservationModelSourceLive {
    std::optional<Identifier> live_session_id;
    friend bool operator==(const ProtocolObservationModelSourceLive&,
                           const ProtocolObservationModelSourceLive&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationModelSourceLive);
};

// Both cases carry data, so neither is accepted as a bare name.
struct ProtocolObservationModelSource {
    std::variant<ProtocolObservationModelSourceLive, ProtocolObservationReplayIdentity> value;
    friend bool operator==(const ProtocolObservationModelSource&, const ProtocolObservationModelSource&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationModelSource);
};

struct ProtocolReadObservationModel {
    ProtocolObservationModelSource source;
    std::string sha256;
    friend bool operator==(const ProtocolReadObservationModel&, const ProtocolReadObservationModel&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadObservationModel);
};

struct ProtocolObservationModel {
    std::string model_id;
    std::string display_name;
    std::string format;
    std::uint64_t byte_len = 0;
    std::string sha256;
    std::string bytes_base64;
    friend bool operator==(const ProtocolObservationModel&, const ProtocolObservationModel&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationModel);
};

// Body of the answer `observation_model`.
struct ProtocolObservationModelResult {
    ProtocolObservationModel model;
    std::vector<ProtocolDiagnostic> diagnostics;
    friend bool operator==(const ProtocolObservationModelResult&, const ProtocolObservationModelResult&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationModelResult);
};
