/*
 * Declares the codec record of an explanation reference, whose watermark alone is optional.
 */
#include "protocol/envelope/runtime_vocabularies.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ExplanationReference, required("reference_id", &T::reference_id),
                 required("reference_kind", &T::reference_kind), optional("source_watermark", &T::source_watermark));
