#include "protocol/stored/artifact_catalog.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<RuntimeStreamArtifactPersistentCatalogFile> {
    using T = RuntimeStreamArtifactPersistentCatalogFile;
    static constexpr std::string_view type_name = "RuntimeStreamArtifactPersistentCatalogFile";
    static constexpr auto fields = codec::fields(
        codec::required("schema_version", &T::schema_version),
        codec::required("next_capture_sequence", &T::next_capture_sequence),
        codec::required("next_artifact_sequence", &T::next_artifact_sequence),
        codec::required("captures", &T::captures),
        codec::required("artifact_order", &T::artifact_order),
        codec::required("artifacts", &T::artifacts));
};

template struct codec::Codec<RuntimeStreamArtifactPersistentCatalogFile>;
