/*
 * Binds the bodies of two connection authority answers, the snapshot and the assignment control,
 * the latter through a union that writes "kind" beside the members of the applied or rejected
 * variant.
 */
#include "protocol/observation/connection_authority_answer.h"

#include "protocol/codec/declare.h"

// The receipt needs the explicit rule, because a plain optional would write null, as
// outcome_presentation does in the control response below.
PLORIMETH_RECORD(ProtocolConnectionAuthoritySnapshotAnswer, required("snapshot", &T::snapshot),
                 optional("assignment_receipt", &T::assignment_receipt, WriteRule::omit_absent));

PLORIMETH_VARIANT_RECORD(ProtocolConnectionAuthorityAssignmentControlOutcome::Applied, required("result", &T::result));
PLORIMETH_VARIANT_RECORD(ProtocolConnectionAuthorityAssignmentControlOutcome::Rejected, required("code", &T::code));
PLORIMETH_UNION(ProtocolConnectionAuthorityAssignmentControlOutcome, "kind", fields_variant("applied", "Applied"),
                fields_variant("rejected", "Rejected"));

PLORIMETH_RECORD(ProtocolConnectionAuthorityAssignmentControlResponse, required("outcome", &T::outcome),
                 optional("outcome_presentation", &T::outcome_presentation), required("snapshot", &T::snapshot));
