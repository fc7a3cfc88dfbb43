#include "protocol/device_binding/project_state.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<DeviceMetadataAuthority> {
    static constexpr std::string_view type_name = "DeviceMetadataAuthority";
    static constexpr std::array<std::string_view, 2> names = {"display_only", "discovery_hint"};
};
template <> struct codec::EnumSpec<DeviceBindingProvenanceSource> {
    static constexpr std::string_view type_name = "DeviceBindingProvenanceSource";
    static constexpr std::array<std::string_view, 2> names = {"runtime_authored_project_state",
                                                              "imported_project_state"};
};

template <> struct codec::RecordSpec<DeviceIdentityPart> {
    using T = DeviceIdentityPart;
    static constexpr std::string_view type_name = "DeviceIdentityPart";
    static constexpr auto fields = codec::fields(codec::required("key", &T::key),
                                                 codec::required("value", &T::value));
};

template <> struct codec::RecordSpec<DeviceMetadataEntry> {
    using T = DeviceMetadataEntry;
    static constexpr std::string_view type_name = "DeviceMetadataEntry";
    static constexpr auto fields = codec::fields(codec::required("key", &T::key),
                                                 codec::required("value", &T::value),
                                                 codec::required("authority", &T::authority));
};

template <> struct codec::RecordSpec<DeviceLastResolvedHandleHint> {
    using T = DeviceLastResolvedHandleHint;
    static constexpr std::string_view type_name = "DeviceLastResolvedHandleHint";
    static constexpr auto fields = codec::fields(codec::required("transport_kind", &T::transport_kind),
                                                 codec::required("value", &T::value),
                                                 codec::optional("observed_at", &T::observed_at),
                                                 codec::required("metadata", &T::metadata));
};

template <> struct codec::RecordSpec<DeviceIdentity> {
    using T = DeviceIdentity;
    static constexpr std::string_view type_name = "DeviceIdentity";
    static constexpr auto fields = codec::fields(codec::required("identity_kind", &T::identity_kind),
                                                 codec::required("parts", &T::parts));
};

template <> struct codec::RecordSpec<DeviceBindingProvenance> {
    using T = DeviceBindingProvenance;
    static constexpr std::string_view type_name = "DeviceBindingProvenance";
    static constexpr auto fields = codec::fields(codec::required("source", &T::source),
                                                 codec::optional("updated_at", &T::updated_at),
                                                 codec::optional("actor_id", &T::actor_id));
};

template <> struct codec::RecordSpec<DeviceBinding> {
    using T = DeviceBinding;
    static constexpr std::string_view type_name = "DeviceBinding";
    static constexpr auto fields = codec::fields(
        codec::required("binding_id", &T::binding_id),
        codec::required("role_ids", &T::role_ids),
        codec::required("transport_kind", &T::transport_kind),
        codec::required("identity", &T::identity),
        codec::optional("last_resolved_handle_hint", &T::last_resolved_handle_hint),
        codec::required("metadata", &T::metadata),
        codec::optional("provenance", &T::provenance));
};

template <> struct codec::RecordSpec<DeviceBindingProjectState> {
    using T = DeviceBindingProjectState;
    static constexpr std::string_view type_name = "DeviceBindingProjectState";
    static constexpr auto fields = codec::fields(codec::required("state_version", &T::state_version),
                                                 codec::required("bindings", &T::bindings),
                                                 codec::optional("updated_at", &T::updated_at));
};

template struct codec::Codec<DeviceMetadataAuthority>;
template struct codec::Codec<DeviceBindingProvenanceSource>;
template struct codec::Codec<DeviceIdentityPart>;
template struct codec::Codec<DeviceMetadataEntry>;
template struct codec::Codec<DeviceLastResolvedHandleHint>;
template struct codec::Codec<DeviceIdentity>;
template struct codec::Codec<DeviceBindingProvenance>;
template struct codec::Codec<DeviceBinding>;
template struct codec::Codec<DeviceBindingProjectState>;
