#pragma once
// The request to inspect a presentation catalog: which catalog, in which
// locale.  Both may be left out, so an empty object or array asks for the
// default catalog in the default locale.

#include <optional>
#include <string>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

struct ProtocolPresentationCatalogInspectRequest {
    std::optional<Identifier> catalog_id;
    std::optional<std::string> locale;  // the empty text included
    friend bool operator==(const ProtocolPresentationCatalogInspectRequest&,
                           const ProtocolPresentationCatalogInspectRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolPresentationCatalogInspectRequest);
};
