/*
 * Spells out the keys of a scene base, a scene view and a raster view for the codec, with the
 * scene view nesting its bases as records of the first kind.
 */
#include "protocol/event_stream/event_stream_views.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_RECORD(ProtocolSceneBase, required("base_id", &T::base_id), required("data_base64", &T::data_base64));

PLORIMETH_STRICT_RECORD(ProtocolSceneView, required("view_id", &T::view_id).checked(&stored::identifier_rule),
                        required("display_name", &T::display_name), required("kind", &T::kind),
                        required("scene_width", &T::scene_width), required("scene_height", &T::scene_height),
                        required("frame_event_kind_id", &T::frame_event_kind_id), required("bases", &T::bases));

// description_base64 is the one key a raster view can do without; an empty optional is left out
// when written. Only view_id has a rule attached here, so the sizes and event kind ids are held to
// nothing beyond their types.
PLORIMETH_STRICT_RECORD(ProtocolEventStreamView, required("view_id", &T::view_id).checked(&stored::identifier_rule),
                        required("display_name", &T::display_name), required("kind", &T::kind),
                        required("codec", &T::codec), required("coded_width", &T::coded_width),
                        required("coded_height", &T::coded_height),
                        defaulted("description_base64", &T::description_base64, WriteRule::omit_absent),
                        required("key_event_kind_id", &T::key_event_kind_id),
                        required("delta_event_kind_id", &T::delta_event_kind_id));
