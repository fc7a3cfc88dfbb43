#include "protocol/presentation/presentation_records.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ProtocolPresentationProvenance,
                 defaulted("source_owner_id", &T::source_owner_id, WriteRule::omit_absent),
                 defaulted("catalog_id", &T::catalog_id, WriteRule::omit_absent),
                 defaulted("catalog_revision", &T::catalog_revision, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPresentationObject, required("presentation_id", &T::presentation_id),
                 required("owner", &T::owner), required("purpose", &T::purpose),
                 defaulted("locale", &T::locale, WriteRule::omit_absent), required("text", &T::text),
                 defaulted("detail", &T::detail, WriteRule::omit_absent),
                 defaulted("substitutions", &T::substitutions, WriteRule::omit_empty),
                 defaulted("severity", &T::severity, WriteRule::omit_absent),
                 defaulted("tone", &T::tone, WriteRule::omit_absent),
                 defaulted("safety_classification", &T::safety_classification, WriteRule::omit_absent),
                 required("provenance", &T::provenance));

PLORIMETH_RECORD(ProtocolPresentationRef, required("presentation_id", &T::presentation_id),
                 required("owner", &T::owner), defaulted("catalog_id", &T::catalog_id, WriteRule::omit_absent),
                 defaulted("catalog_revision", &T::catalog_revision, WriteRule::omit_absent),
                 defaulted("fallback_text", &T::fallback_text, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPresentationPayload, defaulted("embedded", &T::embedded, WriteRule::omit_absent),
                 defaulted("reference", &T::reference, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolCompatibilityAssessment, required("assessment", &T::assessment),
                 optional("explanation", &T::explanation, WriteRule::omit_absent));
