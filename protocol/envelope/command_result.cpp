/*
 * Binds each key of the two records to the struct member that holds it; a member added to either
 * struct needs an entry here as well, although its operator== picks it up unaided.
 */
#include "protocol/envelope/command_result.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(CommandResult, required("command_id", &T::command_id), required("result_class", &T::result_class),
                 defaulted("correlation_ids", &T::correlation_ids),
                 required("trace_or_explanation_reference", &T::trace_or_explanation_reference),
                 optional("projection_reference", &T::projection_reference),
                 optional("rejection_or_blocker_reason", &T::rejection_or_blocker_reason),
                 optional("interaction_id", &T::interaction_id));

PLORIMETH_RECORD(ProtocolCommandResult, required("envelope", &T::envelope));
