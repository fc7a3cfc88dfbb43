/*
 * Binds catalog entry references, the archive that lists them and the compatibility caution to
 * wire keys, each of them required.
 */
#include "protocol/observation/catalog_archive.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolProjectCatalogEntryRef, required("kind", &T::kind), required("entry_id", &T::entry_id));

// The list passes no omit rule, unlike the lists of the hardware policy, so its key stays when it
// is empty.
PLORIMETH_RECORD(ProtocolProjectCatalogArchive, required("archive_revision", &T::archive_revision),
                 required("archived_entries", &T::archived_entries));

PLORIMETH_RECORD(ProtocolObservationAdapterCompatibilityCaution,
                 required("confirmation_presentation_id", &T::confirmation_presentation_id),
                 required("status_presentation_id", &T::status_presentation_id));
