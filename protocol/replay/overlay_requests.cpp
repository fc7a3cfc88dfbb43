#include "protocol/replay/overlay_requests.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethEventOverlayRequest> {
    using T = ProtocolObservationReplayPlorimethEventOverlayRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethEventOverlayRequest";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::defaulted("event_artifact_id", &T::event_artifact_id),
        codec::required("viewport", &T::viewport),
        codec::defaulted("filter", &T::filter),
        codec::defaulted("bounds", &T::bounds));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethViewTrackRequest> {
    using T = ProtocolObservationReplayPlorimethViewTrackRequest;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethViewTrackRequest";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("viewport", &T::viewport),
        codec::defaulted("selected_track_ids", &T::selected_track_ids),
        codec::defaulted("filter", &T::filter),
        codec::defaulted("bounds", &T::bounds));
};

template struct codec::Codec<ProtocolObservationReplayPlorimethEventOverlayRequest>;
template struct codec::Codec<ProtocolObservationReplayPlorimethViewTrackRequest>;
