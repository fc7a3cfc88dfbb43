/*
 * Binds the preparation structs to their wire keys. An incoming body is read from the outside in:
 * two ids, then `update`, whose "kind" picks the begin or the update record. The outgoing report
 * has a flat record of its own, with no union in it.
 */
#include "protocol/control_plane/preparation.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolPreparationUpdate::Begin, required("reporter", &T::reporter),
                                required("message", &T::message), optional("supersedes", &T::supersedes));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolPreparationUpdate::Update, required("attempt_id", &T::attempt_id),
                                required("sequence", &T::sequence), required("state", &T::state),
                                required("message", &T::message));
// An update may be {"kind":"begin","reporter":"","message":""}: both texts are present though
// empty, and `supersedes` stays unset. A `sequence` beside them is refused, since only the other
// variant declares it.
PLORIMETH_UNION(ProtocolPreparationUpdate, "kind", fields_variant("begin", "Begin"),
                fields_variant("update", "Update"));

PLORIMETH_STRICT_RECORD(ProtocolReportPreparation, required("runtime_session_id", &T::runtime_session_id),
                        required("project_id", &T::project_id), required("update", &T::update));

PLORIMETH_RECORD(ProtocolPreparationReport, required("runtime_session_id", &T::runtime_session_id),
                 required("project_id", &T::project_id), required("attempt_id", &T::attempt_id),
                 required("reporter", &T::reporter), required("sequence", &T::sequence), required("state", &T::state),
                 required("message", &T::message), required("received_at_unix_ms", &T::received_at_unix_ms),
                 required("stale", &T::stale));
