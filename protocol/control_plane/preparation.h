#pragma once
// Preparation reports: a runtime session tells how the preparation of a
// project goes, first by beginning an attempt, then by updates on it.  The
// body is read in full before the operation is refused as unsupported.  The
// system's view of one attempt, the report, is only written.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(ProtocolPreparationState, working, waiting, finished, failed);

struct ProtocolPreparationUpdateBegin {
    std::string reporter;  // the empty text included
    std::string message;   // the empty text included
    std::optional<Identifier> supersedes;
    friend bool operator==(const ProtocolPreparationUpdateBegin&, const ProtocolPreparationUpdateBegin&) = default;
};
struct ProtocolPreparationUpdateUpdate {
    Identifier attempt_id;
    std::uint64_t sequence = 0;
    ProtocolPreparationState state = ProtocolPreparationState::working;
    std::string message;  // the empty text included
    friend bool operator==(const ProtocolPreparationUpdateUpdate&, const ProtocolPreparationUpdateUpdate&) = default;
};
// Internally tagged by "kind".  Neither variant takes a key it does not
// declare: a report names exactly what it reports.
struct ProtocolPreparationUpdate {
    using Begin = ProtocolPreparationUpdateBegin;
    using Update = ProtocolPreparationUpdateUpdate;
    std::variant<Begin, Update> value;
    friend bool operator==(const ProtocolPreparationUpdate&, const ProtocolPreparationUpdate&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPreparationUpdate);
};

// The body of `report_preparation`; undeclared keys are refused.
struct ProtocolReportPreparation {
    Identifier runtime_session_id;
    Identifier project_id;
    ProtocolPreparationUpdate update;
    friend bool operator==(const ProtocolReportPreparation&, const ProtocolReportPreparation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReportPreparation);
};

// Every key is written every time: an empty message and a report that is not
// stale still show.
struct ProtocolPreparationReport {
    Identifier runtime_session_id;
    Identifier project_id;
    Identifier attempt_id;
    std::string reporter;
    std::uint64_t sequence = 0;
    ProtocolPreparationState state = ProtocolPreparationState::working;
    std::string message;
    std::uint64_t received_at_unix_ms = 0;
    bool stale = false;
    friend bool operator==(const ProtocolPreparationReport&, const ProtocolPreparationReport&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPreparationReport);
};
