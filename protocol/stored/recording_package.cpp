/*
 * Ties the package and import journal records to their stored keys. Every member of the four
 * records is required, so an empty list must be present as an empty array, and adding another
 * required member makes documents without it fail to read.
 */
#include "protocol/stored/recording_package.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(PackageArtifact, required("manifest", &T::manifest), required("shallow_valid", &T::shallow_valid));

PLORIMETH_RECORD(PackageFile, required("path", &T::path), required("size", &T::size), required("sha256", &T::sha256));

PLORIMETH_RECORD(Package, required("format", &T::format), required("version", &T::version),
                 required("capture", &T::capture), required("artifacts", &T::artifacts),
                 required("publications", &T::publications), required("files", &T::files));

PLORIMETH_RECORD(ImportJournal, required("capture_id", &T::capture_id), required("artifacts", &T::artifacts),
                 required("had_records", &T::had_records));
