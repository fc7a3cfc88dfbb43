#pragma once
// Records that the replay answers and requests carry but whose owners have
// not declared them yet.  The answer-side ones are held as JSON values (what
// a handler fills is written through unchanged); the overlay filter is read by
// two requests here and is declared in full so that those requests are read
// with every check.  Each goes away when its owner's declaration lands.

#include <cstdint>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/codec/value.h"
#include "protocol/stored/event_stream_descriptor.h"
#include "protocol/sample_stream/validated_text.h"

using ReplayHeldObservationProblem = codec::JsonValue;               // ProtocolObservationProblem
using ReplayHeldDiagnosticLogReference = codec::JsonValue;           // ProtocolObservationDiagnosticLogReference
using ReplayHeldEventOverlayProjection = codec::JsonValue;           // ProtocolPlorimethEventOverlayProjection
using ReplayHeldEventMarkerIndex = codec::JsonValue;                 // ProtocolEventMarkerIndex
using ReplayHeldCompatibilityAssessment = codec::JsonValue;          // CompatibilityAssessment

// The event selection of the overlay, view-track and live requests; every
// list may be left out and is then empty.
struct ProtocolPlorimethEventOverlayFilter {
    std::vector<Identifier> event_kind_ids;
    std::vector<std::uint64_t> event_kind_indexes;
    std::vector<Identifier> source_ids;
    std::vector<std::uint64_t> source_indexes;
    std::vector<ProtocolEventStreamEventKindRole> event_kind_roles;
    friend bool operator==(const ProtocolPlorimethEventOverlayFilter&,
                           const ProtocolPlorimethEventOverlayFilter&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolPlorimethEventOverlayFilter);
