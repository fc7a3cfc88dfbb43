#include "protocol/presentation/catalog_inspect.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPresentationCatalogInspectRequest, defaulted("catalog_id", &T::catalog_id),
                 defaulted("locale", &T::locale));
