#include "protocol/presentation/vocabularies.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPresentationSubstitution, required("key", &T::key), required("kind", &T::kind),
                 required("value", &T::value));
