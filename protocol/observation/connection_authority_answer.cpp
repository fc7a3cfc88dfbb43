#include "protocol/observation/connection_authority_answer.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolConnectionAuthoritySnapshotAnswer,
    required("snapshot", &T::snapshot),
    optional("assignment_receipt", &T::assignment_receipt, WriteRule::omit_absent));
