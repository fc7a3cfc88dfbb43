/*
 * Binds three request bodies to wire keys, two strictly and one with defaults.
 */
#include "protocol/observation/catalog_connection_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_RECORD(ProtocolSetProjectCatalogEntryArchived, required("kind", &T::kind),
                        required("entry_id", &T::entry_id), required("archived", &T::archived));

// Both keys are defaulted, so {} reads as an unconfirmed selection with no backend named.
PLORIMETH_RECORD(ProtocolApplyObservationAdapterSelection,
                 defaulted("compatibility_risk_confirmed", &T::compatibility_risk_confirmed),
                 defaulted("backend_id", &T::backend_id));

PLORIMETH_STRICT_RECORD(ProtocolConnectionDiscoveryRefreshRequest, required("scope", &T::scope));
