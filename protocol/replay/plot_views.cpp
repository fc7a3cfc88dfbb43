#include "protocol/replay/plot_views.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethView> {
    using T = ProtocolObservationReplayPlorimethView;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethView";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::optional("sample_artifact", &T::sample_artifact, WriteRule::omit_absent),
        codec::optional("sample_time_extent", &T::sample_time_extent, WriteRule::omit_absent),
        codec::optional("replay_time_extent", &T::replay_time_extent, WriteRule::omit_absent),
        codec::optional("display_time_origin_us", &T::display_time_origin_us, WriteRule::omit_absent),
        codec::required("projection", &T::projection),
        codec::required("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethEventOverlay> {
    using T = ProtocolObservationReplayPlorimethEventOverlay;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethEventOverlay";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::optional("event_artifact", &T::event_artifact, WriteRule::omit_absent),
        codec::optional("descriptor", &T::descriptor, WriteRule::omit_absent),
        codec::required("overlay", &T::overlay),
        codec::required("diagnostics", &T::diagnostics));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethViewTrack> {
    using T = ProtocolObservationReplayPlorimethViewTrack;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethViewTrack";
    static constexpr auto fields = codec::fields(
        codec::required("source_track_id", &T::source_track_id),
        codec::required("kind", &T::kind),
        codec::required("status", &T::status),
        codec::required("content_revision", &T::content_revision),
        codec::optional("time_extent", &T::time_extent, WriteRule::omit_absent),
        codec::optional("sample_artifact", &T::sample_artifact, WriteRule::omit_absent),
        codec::optional("event_artifact", &T::event_artifact, WriteRule::omit_absent),
        codec::optional("sample_view", &T::sample_view, WriteRule::omit_absent),
        codec::optional("event_markers", &T::event_markers, WriteRule::omit_absent),
        codec::optional("behavior_timeline", &T::behavior_timeline, WriteRule::omit_absent),
        codec::required("diagnostics", &T::diagnostics),
        codec::required("display_pressure", &T::display_pressure));
};

template <> struct codec::RecordSpec<ProtocolObservationReplayPlorimethViewTracks> {
    using T = ProtocolObservationReplayPlorimethViewTracks;
    static constexpr std::string_view type_name = "ProtocolObservationReplayPlorimethViewTracks";
    static constexpr auto fields = codec::fields(
        codec::required("replay", &T::replay),
        codec::required("replay_revision", &T::replay_revision),
        codec::required("viewport", &T::viewport),
        codec::optional("replay_time_extent", &T::replay_time_extent, WriteRule::omit_absent),
        codec::required("view_tracks", &T::view_tracks),
        codec::required("diagnostics", &T::diagnostics),
        codec::required("display_pressure", &T::display_pressure));
};

template struct codec::Codec<ProtocolObservationReplayPlorimethView>;
template struct codec::Codec<ProtocolObservationReplayPlorimethEventOverlay>;
template struct codec::Codec<ProtocolObservationReplayPlorimethViewTrack>;
template struct codec::Codec<ProtocolObservationReplayPlorimethViewTracks>;
