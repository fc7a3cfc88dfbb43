#pragma once
// What became of an earlier assignment control, asked with a snapshot read.

#include <optional>

#include "runtime/connection_authority_derivation/runtime_state.h"

bool connection_receipt_query_valid(const ConnectionAssignmentReceiptQuery& query);

// The caller holds the state lock shared; no other lock is taken.
ConnectionAssignmentReceipt evaluate_connection_receipt_query(const ConnectionAuthorityRuntime& runtime,
                                                              const ConnectionAssignmentReceiptQuery& query);

std::optional<ConnectionPresentationReference> connection_receipt_presentation(
    const ConnectionAuthorityRuntime& runtime, const ConnectionAuthorityAssignmentControlResult& result);
