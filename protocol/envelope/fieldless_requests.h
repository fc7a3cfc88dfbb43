#pragma once
// Request records without fields.  Two refuse every key of their object, two
// pass every key over; all four accept an empty array.

#include "protocol/codec/codec.h"

struct ProtocolReadProjectCatalogArchive {
    friend bool operator==(const ProtocolReadProjectCatalogArchive&,
                           const ProtocolReadProjectCatalogArchive&) = default;
};
struct ProtocolReadDeviceBindingProjection {
    friend bool operator==(const ProtocolReadDeviceBindingProjection&,
                           const ProtocolReadDeviceBindingProjection&) = default;
};
struct ProtocolProjectObservationAdapterCatalogRequest {
    friend bool operator==(const ProtocolProjectObservationAdapterCatalogRequest&,
                           const ProtocolProjectObservationAdapterCatalogRequest&) = default;
};
struct ProtocolInspectObservationAdapterHardwarePolicy {
    friend bool operator==(const ProtocolInspectObservationAdapterHardwarePolicy&,
                           const ProtocolInspectObservationAdapterHardwarePolicy&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolReadProjectCatalogArchive);
PLORIMETH_CODEC_EXTERN(ProtocolReadDeviceBindingProjection);
PLORIMETH_CODEC_EXTERN(ProtocolProjectObservationAdapterCatalogRequest);
PLORIMETH_CODEC_EXTERN(ProtocolInspectObservationAdapterHardwarePolicy);
