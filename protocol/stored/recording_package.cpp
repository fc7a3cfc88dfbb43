#include "protocol/stored/recording_package.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<PackageArtifact> {
    using T = PackageArtifact;
    static constexpr std::string_view type_name = "PackageArtifact";
    static constexpr auto fields = codec::fields(codec::required("manifest", &T::manifest),
                                                 codec::required("shallow_valid", &T::shallow_valid));
};

template <> struct codec::RecordSpec<PackageFile> {
    using T = PackageFile;
    static constexpr std::string_view type_name = "PackageFile";
    static constexpr auto fields = codec::fields(codec::required("path", &T::path),
                                                 codec::required("size", &T::size),
                                                 codec::required("sha256", &T::sha256));
};

template <> struct codec::RecordSpec<Package> {
    using T = Package;
    static constexpr std::string_view type_name = "Package";
    static constexpr auto fields = codec::fields(
        codec::required("format", &T::format), codec::required("version", &T::version),
        codec::required("capture", &T::capture), codec::required("artifacts", &T::artifacts),
        codec::required("publications", &T::publications), codec::required("files", &T::files));
};

template <> struct codec::RecordSpec<ImportJournal> {
    using T = ImportJournal;
    static constexpr std::string_view type_name = "ImportJournal";
    static constexpr auto fields = codec::fields(codec::required("capture_id", &T::capture_id),
                                                 codec::required("artifacts", &T::artifacts),
                                                 codec::required("had_records", &T::had_records));
};

template struct codec::Codec<PackageArtifact>;
template struct codec::Codec<PackageFile>;
template struct codec::Codec<Package>;
template struct codec::Codec<ImportJournal>;
