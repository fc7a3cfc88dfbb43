#include "protocol/replay/observation_model.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationModelSourceLive, optional("live_session_id", &T::live_session_id));

PLORIMETH_UNION(ProtocolObservationModelSource, "", fields_variant("live", "Live"), newtype("replay", "Replay"));

PLORIMETH_RECORD(ProtocolReadObservationModel, required("source", &T::source), required("sha256", &T::sha256));

PLORIMETH_RECORD(ProtocolObservationModel, required("model_id", &T::model_id),
                 required("display_name", &T::display_name), required("format", &T::format),
                 required("byte_len", &T::byte_len), required("sha256", &T::sha256),
                 required("bytes_base64", &T::bytes_base64));

PLORIMETH_RECORD(ProtocolObservationModelResult, required("model", &T::model),
                 required("diagnostics", &T::diagnostics));
