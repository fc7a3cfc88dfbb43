/*
 * Maps the snapshot's two members to required keys of the same names.
 */
#include "protocol/stored/observation_store_snapshot.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(RuntimeObservationStoreSnapshot, required("schema_version", &T::schema_version),
                 required("records", &T::records));
