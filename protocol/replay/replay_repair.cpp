#include "protocol/replay/replay_repair.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolObservationReplayRepairCounts> {
    using T = ProtocolObservationReplayRepairCounts;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRepairCounts";
    static constexpr auto fields = codec::fields(
        codec::required("records_read", &T::records_read),
        codec::required("records_kept", &T::records_kept),
        codec::required("records_compacted", &T::records_compacted),
        codec::required("records_quarantined", &T::records_quarantined),
        codec::required("records_reconstructed", &T::records_reconstructed));
};

// Unlike most replay answers, an empty `diagnostics` is left out.
template <> struct codec::RecordSpec<ProtocolObservationReplayRepair> {
    using T = ProtocolObservationReplayRepair;
    static constexpr std::string_view type_name = "ProtocolObservationReplayRepair";
    static constexpr auto fields = codec::fields(
        codec::required("outcome", &T::outcome),
        codec::required("before_health", &T::before_health),
        codec::required("after_health", &T::after_health),
        codec::defaulted("reason_codes", &T::reason_codes, WriteRule::omit_empty),
        codec::defaulted("diagnostics", &T::diagnostics, WriteRule::omit_empty),
        codec::required("durable_state_mutated", &T::durable_state_mutated),
        codec::required("restart_recommended", &T::restart_recommended),
        codec::optional("counts", &T::counts, WriteRule::omit_absent));
};

template struct codec::Codec<ProtocolObservationReplayRepairCounts>;
template struct codec::Codec<ProtocolObservationReplayRepair>;
