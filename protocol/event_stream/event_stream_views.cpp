#include "protocol/event_stream/event_stream_views.h"

#include "protocol/codec/declare.h"
#include "protocol/common/declare_enum.h"

PLORIMETH_STORED_ENUM(ProtocolSceneViewKind, "timed_scene");
PLORIMETH_STORED_ENUM(ProtocolEventStreamViewKind, "timed_raster");

template <> struct codec::RecordSpec<ProtocolSceneBase> {
    using T = ProtocolSceneBase;
    static constexpr std::string_view type_name = "ProtocolSceneBase";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("base_id", &T::base_id),
                                                 codec::required("data_base64", &T::data_base64));
};

template <> struct codec::RecordSpec<ProtocolSceneView> {
    using T = ProtocolSceneView;
    static constexpr std::string_view type_name = "ProtocolSceneView";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &T::view_id).checked(&stored::identifier_rule),
        codec::required("display_name", &T::display_name),
        codec::required("kind", &T::kind),
        codec::required("scene_width", &T::scene_width),
        codec::required("scene_height", &T::scene_height),
        codec::required("frame_event_kind_id", &T::frame_event_kind_id),
        codec::required("bases", &T::bases));
};

template <> struct codec::RecordSpec<ProtocolEventStreamView> {
    using T = ProtocolEventStreamView;
    static constexpr std::string_view type_name = "ProtocolEventStreamView";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &T::view_id).checked(&stored::identifier_rule),
        codec::required("display_name", &T::display_name),
        codec::required("kind", &T::kind),
        codec::required("codec", &T::codec),
        codec::required("coded_width", &T::coded_width),
        codec::required("coded_height", &T::coded_height),
        codec::defaulted("description_base64", &T::description_base64, codec::WriteRule::omit_absent),
        codec::required("key_event_kind_id", &T::key_event_kind_id),
        codec::required("delta_event_kind_id", &T::delta_event_kind_id));
};

template struct codec::Codec<ProtocolSceneBase>;
template struct codec::Codec<ProtocolSceneView>;
template struct codec::Codec<ProtocolEventStreamView>;
