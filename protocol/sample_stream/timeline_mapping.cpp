/*
 * Binds the keys of a channel mapping, its lanes and their details to the struct members, from the
 * innermost record outwards.
 */
#include "protocol/sample_stream/timeline_mapping.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolBehaviorTimelineLaneDetail, required("key", &T::key), required("label", &T::label),
                 required("value", &T::value));

// The optional members are listed with defaulted here, whereas the lane record in
// timeline_projection.cpp uses optional for its own.
PLORIMETH_RECORD(ProtocolBehaviorTimelineLaneMapping, defaulted("legend_key", &T::legend_key, WriteRule::omit_absent),
                 required("value", &T::value), required("lane_id", &T::lane_id), required("name", &T::name),
                 required("order", &T::order), defaulted("display_lane", &T::display_lane, WriteRule::omit_absent),
                 defaulted("color_hint", &T::color_hint, WriteRule::omit_absent),
                 defaulted("details", &T::details, WriteRule::omit_empty));

// lanes may be left out when empty, but the group fields are always needed.
PLORIMETH_RECORD(ProtocolBehaviorTimelineChannelMapping, required("group_id", &T::group_id),
                 required("group_name", &T::group_name), required("group_order", &T::group_order),
                 required("group_stacking", &T::group_stacking), defaulted("lanes", &T::lanes, WriteRule::omit_empty));
