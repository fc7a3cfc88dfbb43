#include "protocol/envelope/fieldless_requests.h"

#include "protocol/codec/declare.h"

template <>
struct codec::RecordSpec<ProtocolReadProjectCatalogArchive> {
    static constexpr std::string_view type_name = "ProtocolReadProjectCatalogArchive";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields();
};
template <>
struct codec::RecordSpec<ProtocolReadDeviceBindingProjection> {
    static constexpr std::string_view type_name = "ProtocolReadDeviceBindingProjection";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields();
};
template <>
struct codec::RecordSpec<ProtocolProjectObservationAdapterCatalogRequest> {
    static constexpr std::string_view type_name = "ProtocolProjectObservationAdapterCatalogRequest";
    static constexpr auto fields = codec::fields();
};
template <>
struct codec::RecordSpec<ProtocolInspectObservationAdapterHardwarePolicy> {
    static constexpr std::string_view type_name = "ProtocolInspectObservationAdapterHardwarePolicy";
    static constexpr auto fields = codec::fields();
};

template struct codec::Codec<ProtocolReadProjectCatalogArchive>;
template struct codec::Codec<ProtocolReadDeviceBindingProjection>;
template struct codec::Codec<ProtocolProjectObservationAdapterCatalogRequest>;
template struct codec::Codec<ProtocolInspectObservationAdapterHardwarePolicy>;
