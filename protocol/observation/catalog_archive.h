#pragma once
// The archived entries of a project's catalog, and the texts an adapter's
// compatibility caution shows.  Only written: no component of this program
// stores a catalog archive or judges an adapter's compatibility.
//
// Every key is always written; an archive without entries writes [].

#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/observation/catalog_connection_requests.h"

struct ProtocolProjectCatalogEntryRef {
    ProtocolCatalogArchiveKind kind = ProtocolCatalogArchiveKind::build_variant;
    Identifier entry_id;
    friend bool operator==(const ProtocolProjectCatalogEntryRef&, const ProtocolProjectCatalogEntryRef&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCatalogEntryRef);
};

struct ProtocolProjectCatalogArchive {
    std::string archive_revision;
    std::vector<ProtocolProjectCatalogEntryRef> archived_entries;
    friend bool operator==(const ProtocolProjectCatalogArchive&, const ProtocolProjectCatalogArchive&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectCatalogArchive);
};

struct ProtocolObservationAdapterCompatibilityCaution {
    Identifier confirmation_presentation_id;
    Identifier status_presentation_id;
    friend bool operator==(const ProtocolObservationAdapterCompatibilityCaution&,
                           const ProtocolObservationAdapterCompatibilityCaution&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationAdapterCompatibilityCaution);
};
