/*
 * Maps the repair answer and its record counts to wire keys. The counts are nested in the answer
 * under `counts` and appear there only when set.
 */
#include "protocol/replay/replay_repair.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// All five counts are written whenever the object is, zeros included, so a 0 is told apart from a
// repair that carries no counts.
PLORIMETH_RECORD(ProtocolObservationReplayRepairCounts, required("records_read", &T::records_read),
                 required("records_kept", &T::records_kept), required("records_compacted", &T::records_compacted),
                 required("records_quarantined", &T::records_quarantined),
                 required("records_reconstructed", &T::records_reconstructed));

// Unlike most replay answers, an empty `diagnostics` is left out.
PLORIMETH_RECORD(ProtocolObservationReplayRepair, required("outcome", &T::outcome),
                 required("before_health", &T::before_health), required("after_health", &T::after_health),
                 defaulted("reason_codes", &T::reason_codes, WriteRule::omit_empty),
                 defaulted("diagnostics", &T::diagnostics, WriteRule::omit_empty),
                 required("durable_state_mutated", &T::durable_state_mutated),
                 required("restart_recommended", &T::restart_recommended),
                 optional("counts", &T::counts, WriteRule::omit_absent));
