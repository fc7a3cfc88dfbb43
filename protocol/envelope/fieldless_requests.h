#pragma once
// Request records without fields.  Two refuse every key of their object, two
// pass every key over; all four accept an empty array.

#include "protocol/codec/codec.h"

struct ProtocolReadProjectCatalogArchive {
    friend bool operator==(const ProtocolReadProjectCatalogArchive&,
                           const ProtocolReadProjectCatalogArchive&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadProjectCatalogArchive);
};
struct ProtocolReadDeviceBindingProjection {
    friend bool operator==(const ProtocolReadDeviceBindingProjection&,
                           const ProtocolReadDeviceBindingProjection&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolReadDeviceBindingProjection);
};
struct ProtocolProjectObservationAdapterCatalogRequest {
    friend bool operator==(const ProtocolProjectObservationAdapterCatalogRequest&,
                           const ProtocolProjectObservationAdapterCatalogRequest&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolProjectObservationAdapterCatalogRequest);
};
struct ProtocolInspectObservationAdapterHardwarePolicy {
    friend bool operator==(const ProtocolInspectObservationAdapterHardwarePolicy&,
                           const ProtocolInspectObservationAdapterHardwarePolicy&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolInspectObservationAdapterHardwarePolicy);
};
