/*
 * Builds the ingestion answers around one status record, which the finished and published answers
 * repeat next to their own result. Inside it the storage and visualization sinks are judged
 * separately, so one can accept while the other refuses. The tagged choices are a struct around a
 * `std::variant` called `value`, and the codec is attached to that struct. The members are
 * independent: keeping stream kind, lifecycle state and summary in agreement is up to the code
 * that fills them.
 */
#pragma once
// What the producer-ingestion operations answer: the status of an ingestion
// and what its sinks made of it, the summary once it finished, and the
// references of a published stream or an append to a replay.  Written only;
// the viewer serves no producer operation, so nothing here fills them.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/observation_record.h"
#include "protocol/replay/event_stream_dumps.h"
#include "protocol/replay/replay_enumerations.h"
#include "protocol/replay/replay_identity.h"
#include "protocol/replay/sample_stream_dumps.h"

// The first state matches the defaults of the status record, where no descriptor has been
// submitted and no unit accepted.
PLORIMETH_ENUM(ProtocolObservationProducerLifecycleState, awaiting_descriptor, active, finished, aborted);

// A sink that refused the ingestion says why; the other statuses carry
// nothing and are written as their bare names.
struct ProtocolObservationProducerSinkStatusNotRequested {
    // Without members, any two values of this type are equal, so comparing two statuses comes down
    // to comparing which alternative they hold.
    friend bool operator==(const ProtocolObservationProducerSinkStatusNotRequested&,
                           const ProtocolObservationProducerSinkStatusNotRequested&) = default;
};
struct ProtocolObservationProducerSinkStatusAccepted {
    friend bool operator==(const ProtocolObservationProducerSinkStatusAccepted&,
                           const ProtocolObservationProducerSinkStatusAccepted&) = default;
};
struct ProtocolObservationProducerSinkStatusRejected {
    // May be empty as far as the type goes; a filler that gives no text still produces a
    // rejection, with an empty reason.
    std::string reason;
    friend bool operator==(const ProtocolObservationProducerSinkStatusRejected&,
                           const ProtocolObservationProducerSinkStatusRejected&) = default;
};
struct ProtocolObservationProducerSinkStatus {
    using NotRequested = ProtocolObservationProducerSinkStatusNotRequested;
    using Accepted = ProtocolObservationProducerSinkStatusAccepted;
    using Rejected = ProtocolObservationProducerSinkStatusRejected;
    // `NotRequested` stands first, so a default-made status means that the sink was not asked for.
    // Reordering the alternatives would change that default as well as the order the union
    // declaration follows.
    std::variant<NotRequested, Accepted, Rejected> value;
    friend bool operator==(const ProtocolObservationProducerSinkStatus&,
                           const ProtocolObservationProducerSinkStatus&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerSinkStatus);
};

struct ProtocolObservationProducerSinkAdmission {
    // Judged apart from `visualization`: for instance storage may be `Rejected` while
    // visualization is `Accepted`, so neither stands for the ingestion as a whole.
    ProtocolObservationProducerSinkStatus storage;
    ProtocolObservationProducerSinkStatus visualization;
    friend bool operator==(const ProtocolObservationProducerSinkAdmission&,
                           const ProtocolObservationProducerSinkAdmission&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerSinkAdmission);
};

struct ProtocolObservationProducerIngestionStatus {
    Identifier ingestion_session_id;
    Identifier producer_id;
    ProtocolObservationProducerStreamKind stream_kind = ProtocolObservationProducerStreamKind::samples;
    // Plain text, whereas the start request takes this id as an `Identifier`. Its key is left out
    // when absent.
    std::optional<std::string> observation_session_id;
    ProtocolObservationProducerLifecycleState lifecycle_state =
        ProtocolObservationProducerLifecycleState::awaiting_descriptor;
    // Kept beside `lifecycle_state` and not derived from it. Code that moves the state on from
    // `awaiting_descriptor` has to set this flag itself, or the answer contradicts itself.
    bool descriptor_submitted = false;
    std::uint64_t accepted_unit_count = 0;
    ProtocolObservationProducerSinkAdmission sink_admission;
    friend bool operator==(const ProtocolObservationProducerIngestionStatus&,
                           const ProtocolObservationProducerIngestionStatus&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerIngestionStatus);
};

// Always a one-key object naming the stream kind, never a bare name: both
// variants carry their stream's session summary.
struct ProtocolObservationProducerIngestionSummary {
    // Default-made, this holds the sample-stream summary with its own defaults, not an empty
    // state. An event-stream answer must assign the other alternative explicitly.
    std::variant<ProtocolSampleStreamSessionSummary, ProtocolEventStreamSessionSummary> value;
    friend bool operator==(const ProtocolObservationProducerIngestionSummary&,
                           const ProtocolObservationProducerIngestionSummary&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerIngestionSummary);
};

struct ProtocolObservationProducerIngestionFinished {
    ProtocolObservationProducerIngestionStatus status;
    // Its alternative should agree with `status.stream_kind`; both default to samples, so changing
    // one for an event stream means changing the other too.
    ProtocolObservationProducerIngestionSummary summary;
    friend bool operator==(const ProtocolObservationProducerIngestionFinished&,
                           const ProtocolObservationProducerIngestionFinished&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerIngestionFinished);
};

struct ProtocolObservationProducerStreamArtifactPublished {
    ProtocolObservationProducerIngestionStatus status;
    // The same reference type as in the append answer below, so a client can handle both with one
    // routine.
    ProtocolObservationArtifactReference artifact_reference;
    friend bool operator==(const ProtocolObservationProducerStreamArtifactPublished&,
                           const ProtocolObservationProducerStreamArtifactPublished&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationProducerStreamArtifactPublished);
};

struct ProtocolObservationReplayAppendCommitted {
    ProtocolObservationReplayIdentity replay;
    std::uint64_t replay_revision = 0;
    // `replay` and `append_id` have the same names and types as in the append request, which lets
    // an answer say which append it belongs to.
    Identifier append_id;
    ProtocolObservationArtifactReference artifact_reference;
    friend bool operator==(const ProtocolObservationReplayAppendCommitted&,
                           const ProtocolObservationReplayAppendCommitted&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationReplayAppendCommitted);
};
