#include "protocol/control_plane/preparation.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_VARIANT_RECORD(ProtocolPreparationUpdate::Begin, required("reporter", &T::reporter),
                                required("message", &T::message), optional("supersedes", &T::supersedes));
PLORIMETH_STRICT_VARIANT_RECORD(ProtocolPreparationUpdate::Update, required("attempt_id", &T::attempt_id),
                                required("sequence", &T::sequence), required("state", &T::state),
                                required("message", &T::message));
PLORIMETH_UNION(ProtocolPreparationUpdate, "kind", fields_variant("begin", "Begin"),
                fields_variant("update", "Update"));

PLORIMETH_STRICT_RECORD(ProtocolReportPreparation, required("runtime_session_id", &T::runtime_session_id),
                        required("project_id", &T::project_id), required("update", &T::update));
