/*
 * Binds the six catalog members to their stored keys and requires every one, so even an empty list
 * must have its key present.
 */
#include "protocol/stored/artifact_catalog.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(RuntimeStreamArtifactPersistentCatalogFile, required("schema_version", &T::schema_version),
                 required("next_capture_sequence", &T::next_capture_sequence),
                 required("next_artifact_sequence", &T::next_artifact_sequence), required("captures", &T::captures),
                 required("artifact_order", &T::artifact_order), required("artifacts", &T::artifacts));
