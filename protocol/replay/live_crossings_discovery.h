#pragma once
// Two small live answers' records: one crossing of a level between two
// consecutive samples of a live channel, and the progress of a connection
// discovery refresh for one scope.  Written only; the viewer answers the live
// and connection operations as unsupported.

#include <cstdint>

#include "protocol/codec/codec.h"
#include "protocol/connection_authority/presentation.h"

PLORIMETH_ENUM(ProtocolConnectionDiscoveryRefreshState, idle, blocked, running, complete, error);

// A value that is not finite is written as null; the crossing keeps all
// seven keys.
struct ProtocolObservationSampleCrossing {
    std::uint64_t t_us = 0;
    std::uint64_t previous_sample_time_us = 0;
    std::uint64_t sample_time_us = 0;
    std::uint64_t previous_sample_sequence = 0;
    std::uint64_t sample_sequence = 0;
    double previous_value = 0;
    double value = 0;
    friend bool operator==(const ProtocolObservationSampleCrossing&,
                           const ProtocolObservationSampleCrossing&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationSampleCrossing);
};

struct ProtocolConnectionDiscoveryRefresh {
    ConnectionAuthorityScope scope;
    ProtocolConnectionDiscoveryRefreshState state = ProtocolConnectionDiscoveryRefreshState::idle;
    std::uint64_t source_count = 0;
    std::uint64_t pending_source_count = 0;
    std::uint64_t endpoint_count = 0;
    std::uint64_t failed_source_count = 0;
    friend bool operator==(const ProtocolConnectionDiscoveryRefresh&,
                           const ProtocolConnectionDiscoveryRefresh&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolConnectionDiscoveryRefresh);
};
