#include "protocol/replay/overlay_requests.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethEventOverlayRequest, required("replay", &T::replay),
                 defaulted("event_artifact_id", &T::event_artifact_id), required("viewport", &T::viewport),
                 defaulted("filter", &T::filter), defaulted("bounds", &T::bounds));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethViewTrackRequest, required("replay", &T::replay),
                 required("viewport", &T::viewport), defaulted("selected_track_ids", &T::selected_track_ids),
                 defaulted("filter", &T::filter), defaulted("bounds", &T::bounds));
