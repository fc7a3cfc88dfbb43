#include "protocol/connection_authority/presentation.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ConnectionPresentationSubstitution, required("key", &T::key), required("kind", &T::kind),
                 required("value", &T::value));
PLORIMETH_RECORD(ConnectionPresentationReference, required("presentation_id", &T::presentation_id),
                 required("substitutions", &T::substitutions));
PLORIMETH_RECORD(ConnectionAllowedSubstitution, required("key", &T::key), required("kind", &T::kind));
PLORIMETH_STRICT_RECORD(ConnectionAuthorityScope, required("project_id", &T::project_id),
                        optional("selector", &T::selector));
PLORIMETH_STRICT_RECORD(ConnectionStableIdentity, required("identity_domain_id", &T::identity_domain_id),
                        required("subject_id", &T::subject_id), required("generation_id", &T::generation_id),
                        required("assurance", &T::assurance), required("assertion_source_id", &T::assertion_source_id));
