#include "protocol/stored/observation_store_snapshot.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<RuntimeObservationStoreSnapshot> {
    using T = RuntimeObservationStoreSnapshot;
    static constexpr std::string_view type_name = "RuntimeObservationStoreSnapshot";
    static constexpr auto fields = codec::fields(codec::required("schema_version", &T::schema_version),
                                                 codec::required("records", &T::records));
};

template struct codec::Codec<RuntimeObservationStoreSnapshot>;
