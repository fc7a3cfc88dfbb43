// The JSON codec on the largest answer the page reads: the view tracks of a
// recording, asked the way the page asks for its plot (a view-tracks read
// through the replay router) and written by the back end as the page
// receives it.  The recording is the fixture builder's complete recording
// with an 8-channel 10 kHz stream of 16 MiB; two answers of about 3 MB:
//
// - 0, the plot: the 8-channel stream and its markers at 2000 buckets;
// - 1, every track (four sample streams, two marker streams, two behavior
//   timelines, raster and scene markers) at 750 buckets.
//
// The codec's typed read of the answer text into the dispatcher's own answer
// type, paired in the same iterations with RapidJSON (a DOM parse at full
// precision, then extraction) and simdjson's on-demand reader filling the
// same structs with the same checks; its compact write beside RapidJSON's
// writer putting down the same text; and the codec's read alone, for
// profiles.
// Kept whole: the codec and the two reference readers fill the same answer structs with the same checks, side by side
// in one program over one fixture.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/paired.h"
#include "bench/recorded_library.h"
#include "bench/reference_json.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "protocol/replay/plot_views.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tools/recording_fixture/recorded_view.h"
#include "tools/recording_fixture/recording_fixture.h"

using ViewTracks = ProtocolObservationReplayPlorimethViewTracks;

// The references of every record of the answer, in the codec's member
// order: which keys are required (the mask), which record refuses
// undeclared keys (the display range and the zone), which members the
// writer leaves out and when.
namespace bench_reference {

// One `fields` body serves both readers: R is RapidReader or SimdReader, and each supplies its own
// Value type and its own way of walking an object. Both references therefore make the same checks
// from one table of keys, and a key changed here changes for both at once. `rapid_read` and
// `simd_read` reach these overloads through `ref::read`.
template <class R> bool fields(R& r, typename R::Value v, ProtocolObservationReplayIdentity& out) {
    // The numbers handed to `required` and to `m.first` are the same member positions, so the two
    // must be changed together. Here position 0 is `replay_id`, and `required(0)` makes an object
    // without that key fail. A key moved to another position without its entry in the mask would
    // make the wrong member compulsory.
    return r.object(v, required(0), [&](std::string_view key, typename R::Value value, Members& m) {
        // The `&&` sets the order: `m.first` is asked before the value is read, and a false from
        // either of them makes the callback refuse the record.
        if (key == "replay_id") return m.first(0) && read(r, value, out.replay_id);
        // Reaching this line means that no declared key matched. Returning true passes over the
        // unknown member and goes on with the object; the strict records further down return false
        // at the same place.
        return true;
    });
}
// The write side has no mask: the order of these calls is the order of the keys in the text. The
// `same_bytes` counter of the write benchmark can be 1 only while this order matches the codec's,
// so members should be added at the place where the codec writes them.
inline void members(RapidWriter& w, const ProtocolObservationReplayIdentity& in) {
    member(w, "replay_id", in.replay_id);
}

// Only `autoscale` must be there. An object holding just that key is accepted, and `y_min` and
// `y_max` then keep what the fresh struct held.
template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethViewDisplayScale& out) {
    return r.object(v, required(0), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "autoscale") return m.first(0) && read(r, value, out.autoscale);
        if (key == "y_min") return m.first(1) && read(r, value, out.y_min);
        if (key == "y_max") return m.first(2) && read(r, value, out.y_max);
        return true;
    });
}
// All three members are written unconditionally, although the reader needs only the first. What a
// reader tolerates and what the writer puts down are separate choices in these pairs, so one can't
// be derived from the other.
inline void members(RapidWriter& w, const ProtocolPlorimethViewDisplayScale& in) {
    member(w, "autoscale", in.autoscale);
    member(w, "y_min", in.y_min);
    member(w, "y_max", in.y_max);
}

// Positions 0 and 6 are left out of the mask, so `session_id` and `device_pixel_ratio` may be
// missing while the other seven may not. The positions still count every member in order, which is
// why the mask jumps from 5 to 7.
template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethViewViewport& out) {
    return r.object(v, required(1, 2, 3, 4, 5, 7, 8), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "session_id") return m.first(0) && read(r, value, out.session_id);
        if (key == "selected_channel_ids") return m.first(1) && read(r, value, out.selected_channel_ids);
        if (key == "visible_start_us") return m.first(2) && read(r, value, out.visible_start_us);
        if (key == "visible_end_us") return m.first(3) && read(r, value, out.visible_end_us);
        if (key == "plot_pixel_width") return m.first(4) && read(r, value, out.plot_pixel_width);
        if (key == "plot_pixel_height") return m.first(5) && read(r, value, out.plot_pixel_height);
        if (key == "device_pixel_ratio") return m.first(6) && read(r, value, out.device_pixel_ratio);
        if (key == "display_scale") return m.first(7) && read(r, value, out.display_scale);
        if (key == "quality") return m.first(8) && read(r, value, out.quality);
        return true;
    });
}
// Every member is written, `session_id` and `device_pixel_ratio` included. Swapping one of these
// calls for `member_if_present` would still give text that the readers accept, but it could cost
// the byte equality with the codec's text.
inline void members(RapidWriter& w, const ProtocolPlorimethViewViewport& in) {
    member(w, "session_id", in.session_id);
    member(w, "selected_channel_ids", in.selected_channel_ids);
    member(w, "visible_start_us", in.visible_start_us);
    member(w, "visible_end_us", in.visible_end_us);
    member(w, "plot_pixel_width", in.plot_pixel_width);
    member(w, "plot_pixel_height", in.plot_pixel_height);
    member(w, "device_pixel_ratio", in.device_pixel_ratio);
    member(w, "display_scale", in.display_scale);
    member(w, "quality", in.quality);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethTimeExtent& out) {
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "start_us") return m.first(0) && read(r, value, out.start_us);
        if (key == "end_us_exclusive") return m.first(1) && read(r, value, out.end_us_exclusive);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethTimeExtent& in) {
    member(w, "start_us", in.start_us);
    member(w, "end_us_exclusive", in.end_us_exclusive);
}

// `schema_ref` is position 4 and is not in the mask, so a reference without it is still accepted.
// The writer below nevertheless puts the key down for every reference.
template <class R> bool fields(R& r, typename R::Value v, ProtocolObservationArtifactReference& out) {
    return r.object(v, required(0, 1, 2, 3), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "artifact_id") return m.first(0) && read(r, value, out.artifact_id);
        if (key == "uri") return m.first(1) && read(r, value, out.uri);
        if (key == "retention_class") return m.first(2) && read(r, value, out.retention_class);
        if (key == "status") return m.first(3) && read(r, value, out.status);
        if (key == "schema_ref") return m.first(4) && read(r, value, out.schema_ref);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolObservationArtifactReference& in) {
    member(w, "artifact_id", in.artifact_id);
    member(w, "uri", in.uri);
    member(w, "retention_class", in.retention_class);
    member(w, "status", in.status);
    member(w, "schema_ref", in.schema_ref);
}

template <class R>
bool fields(R& r, typename R::Value v, ProtocolObservationProducerArtifactCorrelationReference& out) {
    // The first three members are compulsory and `target_uri` is not. Here the write side agrees:
    // `member_if_present` leaves the key out, and a text without it passes this mask again.
    return r.object(v, required(0, 1, 2), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "relation_kind") return m.first(0) && read(r, value, out.relation_kind);
        if (key == "target_kind") return m.first(1) && read(r, value, out.target_kind);
        if (key == "target_id") return m.first(2) && read(r, value, out.target_id);
        if (key == "target_uri") return m.first(3) && read(r, value, out.target_uri);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolObservationProducerArtifactCorrelationReference& in) {
    member(w, "relation_kind", in.relation_kind);
    member(w, "target_kind", in.target_kind);
    member(w, "target_id", in.target_id);
    member_if_present(w, "target_uri", in.target_uri);
}

// The nested `read` calls carry the checks downwards: `artifact` and `correlation_refs` are filled
// from records that have masks of their own, and a refusal inside one of them comes back as false
// and refuses this record as well.
template <class R> bool fields(R& r, typename R::Value v, ProtocolObservationReplayArtifact& out) {
    return r.object(v, required(0, 1, 2), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "stream_kind") return m.first(0) && read(r, value, out.stream_kind);
        if (key == "artifact") return m.first(1) && read(r, value, out.artifact);
        if (key == "correlation_refs") return m.first(2) && read(r, value, out.correlation_refs);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolObservationReplayArtifact& in) {
    member(w, "stream_kind", in.stream_kind);
    member(w, "artifact", in.artifact);
    member(w, "correlation_refs", in.correlation_refs);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolDiagnostic& out) {
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "code") return m.first(0) && read(r, value, out.code);
        if (key == "message") return m.first(1) && read(r, value, out.message);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolDiagnostic& in) {
    member(w, "code", in.code);
    member(w, "message", in.message);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethTileGrid& out) {
    // A grid is taken whole or not at all: positions 0 to 6 are all compulsory. Doing without a
    // grid is a matter for the record that holds it, where `tile_grid` is a position outside the
    // mask.
    return r.object(v, required(0, 1, 2, 3, 4, 5, 6), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "time_origin_us") return m.first(0) && read(r, value, out.time_origin_us);
        if (key == "resolution_bucket_us") return m.first(1) && read(r, value, out.resolution_bucket_us);
        if (key == "tile_bucket_count") return m.first(2) && read(r, value, out.tile_bucket_count);
        if (key == "first_bucket_index") return m.first(3) && read(r, value, out.first_bucket_index);
        if (key == "last_bucket_index_exclusive") return m.first(4) && read(r, value, out.last_bucket_index_exclusive);
        if (key == "first_tile_index") return m.first(5) && read(r, value, out.first_tile_index);
        if (key == "last_tile_index_exclusive") return m.first(6) && read(r, value, out.last_tile_index_exclusive);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethTileGrid& in) {
    member(w, "time_origin_us", in.time_origin_us);
    member(w, "resolution_bucket_us", in.resolution_bucket_us);
    member(w, "tile_bucket_count", in.tile_bucket_count);
    member(w, "first_bucket_index", in.first_bucket_index);
    member(w, "last_bucket_index_exclusive", in.last_bucket_index_exclusive);
    member(w, "first_tile_index", in.first_tile_index);
    member(w, "last_tile_index_exclusive", in.last_tile_index_exclusive);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolSampleStreamRateRational& out) {
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "numerator") return m.first(0) && read(r, value, out.numerator);
        if (key == "denominator") return m.first(1) && read(r, value, out.denominator);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolSampleStreamRateRational& in) {
    member(w, "numerator", in.numerator);
    member(w, "denominator", in.denominator);
}

// This record has a single member, but it needs its own overload because the rate sits one level
// deeper in the JSON. Reading the rate straight into the timing record would look for its numbers
// at the wrong depth.
template <class R> bool fields(R& r, typename R::Value v, ProtocolSampleStreamTimebase& out) {
    return r.object(v, required(0), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "samples_per_second") return m.first(0) && read(r, value, out.samples_per_second);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolSampleStreamTimebase& in) {
    member(w, "samples_per_second", in.samples_per_second);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolSampleStreamProjectedTiming& out) {
    // All four positions are compulsory, and `timebase` brings two more levels of compulsory
    // members with it. A projection without timing leaves the whole `sample_timing` member out
    // instead of sending part of it.
    return r.object(v, required(0, 1, 2, 3), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "timebase") return m.first(0) && read(r, value, out.timebase);
        if (key == "projected_time_unit") return m.first(1) && read(r, value, out.projected_time_unit);
        if (key == "precision") return m.first(2) && read(r, value, out.precision);
        if (key == "max_endpoint_error_ns_exclusive")
            return m.first(3) && read(r, value, out.max_endpoint_error_ns_exclusive);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolSampleStreamProjectedTiming& in) {
    member(w, "timebase", in.timebase);
    member(w, "projected_time_unit", in.projected_time_unit);
    member(w, "precision", in.precision);
    member(w, "max_endpoint_error_ns_exclusive", in.max_endpoint_error_ns_exclusive);
}

// Strict, and its bounds must be finite.
template <class R> bool fields(R& r, typename R::Value v, ProtocolSampleStreamDisplayRange& out) {
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        // The value has to be read before `std::isfinite` looks at it, since the check is made on
        // the field just filled. With the two swapped, the check would judge the number that the
        // struct held beforehand.
        if (key == "min") return m.first(0) && read(r, value, out.min) && std::isfinite(out.min);
        if (key == "max") return m.first(1) && read(r, value, out.max) && std::isfinite(out.max);
        // This false is what makes the record strict: `{"min":0,"max":1,"step":2}` reads its two
        // bounds and is then refused at `step`. Turning it into true would make the references
        // accept records that the codec refuses.
        return false;
    });
}
inline void members(RapidWriter& w, const ProtocolSampleStreamDisplayRange& in) {
    member(w, "min", in.min);
    member(w, "max", in.max);
}

// Strict, and a bound that is given must be finite.
template <class R> bool fields(R& r, typename R::Value v, ProtocolSampleStreamZone& out) {
    // Only `class` is compulsory. A zone may be open on either side, so `min` and `max` can be
    // missing, and the finite check applies just to a bound that holds a number.
    return r.object(v, required(0), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "class") return m.first(0) && read(r, value, out.zone_class);
        // The `!out.min ||` guard must stand before the dereference: an empty optional has no
        // value to look at, and it passes without one. With 2.5 read, the guard is false and
        // `std::isfinite(2.5)` decides.
        if (key == "min") return m.first(1) && read(r, value, out.min) && (!out.min || std::isfinite(*out.min));
        if (key == "max") return m.first(2) && read(r, value, out.max) && (!out.max || std::isfinite(*out.max));
        return false;
    });
}
// The JSON key is `class`, but the field is `zone_class` because `class` is a C++ keyword. The two
// bounds go through `member` and not `member_if_present`, so their keys are written for an open
// side too.
inline void members(RapidWriter& w, const ProtocolSampleStreamZone& in) {
    member(w, "class", in.zone_class);
    member(w, "min", in.min);
    member(w, "max", in.max);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolSampleStreamStateValueDescriptor& out) {
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "value") return m.first(0) && read(r, value, out.value);
        if (key == "label") return m.first(1) && read(r, value, out.label);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolSampleStreamStateValueDescriptor& in) {
    member(w, "value", in.value);
    member(w, "label", in.label);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethViewBucketAnnotation& out) {
    // Only what kind of annotation it is and its time are compulsory. The other four positions may
    // each be missing on their own, and the writer leaves out each one that is absent.
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "kind") return m.first(0) && read(r, value, out.kind);
        if (key == "time_us") return m.first(1) && read(r, value, out.time_us);
        if (key == "source_time_us") return m.first(2) && read(r, value, out.source_time_us);
        if (key == "window_us") return m.first(3) && read(r, value, out.window_us);
        if (key == "segment_id") return m.first(4) && read(r, value, out.segment_id);
        if (key == "event_id") return m.first(5) && read(r, value, out.event_id);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethViewBucketAnnotation& in) {
    member(w, "kind", in.kind);
    member(w, "time_us", in.time_us);
    member_if_present(w, "source_time_us", in.source_time_us);
    member_if_present(w, "window_us", in.window_us);
    member_if_present(w, "segment_id", in.segment_id);
    member_if_present(w, "event_id", in.event_id);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethViewBucket& out) {
    // The four `y_` members, `coverage` and `annotations` (positions 3 to 6, 8 and 10) are outside
    // the mask, while `sample_count` at 7 is in it. `checked_answer` leans on this: with the key
    // renamed to `sample_counx`, no line here matches, the unknown key is passed over, position 7
    // stays unmarked, and the mask refuses the bucket.
    return r.object(v, required(0, 1, 2, 7, 9), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "x_bucket_index") return m.first(0) && read(r, value, out.x_bucket_index);
        if (key == "t_start_us") return m.first(1) && read(r, value, out.t_start_us);
        if (key == "t_end_us") return m.first(2) && read(r, value, out.t_end_us);
        if (key == "y_min") return m.first(3) && read(r, value, out.y_min);
        if (key == "y_max") return m.first(4) && read(r, value, out.y_max);
        if (key == "y_first") return m.first(5) && read(r, value, out.y_first);
        if (key == "y_last") return m.first(6) && read(r, value, out.y_last);
        if (key == "sample_count") return m.first(7) && read(r, value, out.sample_count);
        if (key == "coverage") return m.first(8) && read(r, value, out.coverage);
        if (key == "quality_flags") return m.first(9) && read(r, value, out.quality_flags);
        if (key == "annotations") return m.first(10) && read(r, value, out.annotations);
        return true;
    });
}
// Three ways of writing meet here. The `y_` keys are put down in every bucket, `coverage` only
// when it holds a value, and `annotations` only when the list has entries. `quality_flags` is
// written even when empty, because its position is in the reader's mask and a bucket without it
// would be refused.
inline void members(RapidWriter& w, const ProtocolPlorimethViewBucket& in) {
    member(w, "x_bucket_index", in.x_bucket_index);
    member(w, "t_start_us", in.t_start_us);
    member(w, "t_end_us", in.t_end_us);
    member(w, "y_min", in.y_min);
    member(w, "y_max", in.y_max);
    member(w, "y_first", in.y_first);
    member(w, "y_last", in.y_last);
    member(w, "sample_count", in.sample_count);
    member_if_present(w, "coverage", in.coverage);
    member(w, "quality_flags", in.quality_flags);
    member_if_not_empty(w, "annotations", in.annotations);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethViewChannelProjection& out) {
    // Four members are compulsory: id, name, unit and the buckets. For the others a missing key
    // leaves the field as the fresh struct had it, so the result depends on reading into a new
    // struct and not into one that was already filled.
    return r.object(v, required(0, 1, 2, 8), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "channel_id") return m.first(0) && read(r, value, out.channel_id);
        if (key == "name") return m.first(1) && read(r, value, out.name);
        if (key == "unit") return m.first(2) && read(r, value, out.unit);
        if (key == "display_range") return m.first(3) && read(r, value, out.display_range);
        if (key == "color_hint") return m.first(4) && read(r, value, out.color_hint);
        if (key == "zones") return m.first(5) && read(r, value, out.zones);
        if (key == "kind") return m.first(6) && read(r, value, out.kind);
        if (key == "state_values") return m.first(7) && read(r, value, out.state_values);
        if (key == "buckets") return m.first(8) && read(r, value, out.buckets);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethViewChannelProjection& in) {
    member(w, "channel_id", in.channel_id);
    member(w, "name", in.name);
    member(w, "unit", in.unit);
    member_if_present(w, "display_range", in.display_range);
    member_if_present(w, "color_hint", in.color_hint);
    member_if_not_empty(w, "zones", in.zones);
    // The common kind is left unsaid to save text. A reader then finds no `kind` key and keeps the
    // value of a newly made struct, so the round trip holds only while that initial value is
    // `continuous`. Were the default changed without this test, `checked_answer` would find the
    // structs unequal for such a channel.
    if (in.kind != ProtocolSampleStreamChannelKind::continuous) member(w, "kind", in.kind);
    member_if_not_empty(w, "state_values", in.state_values);
    member(w, "buckets", in.buckets);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethViewProjection& out) {
    // Positions 0, 5 and 6 may be missing: `session_id`, `tile_grid` and `sample_timing`. The
    // channel list is compulsory, but the mask asks only that its key be there and says nothing of
    // how many entries it holds.
    return r.object(v, required(1, 2, 3, 4, 7, 8), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "session_id") return m.first(0) && read(r, value, out.session_id);
        if (key == "visible_start_us") return m.first(1) && read(r, value, out.visible_start_us);
        if (key == "visible_end_us") return m.first(2) && read(r, value, out.visible_end_us);
        if (key == "drawable_device_pixel_width") return m.first(3) && read(r, value, out.drawable_device_pixel_width);
        if (key == "bucket_count") return m.first(4) && read(r, value, out.bucket_count);
        if (key == "tile_grid") return m.first(5) && read(r, value, out.tile_grid);
        if (key == "sample_timing") return m.first(6) && read(r, value, out.sample_timing);
        if (key == "channels") return m.first(7) && read(r, value, out.channels);
        if (key == "display_pressure") return m.first(8) && read(r, value, out.display_pressure);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethViewProjection& in) {
    // `session_id` is written whether or not there is one, unlike in the behavior timeline
    // projection below, which leaves the key out when it is absent. The two records look alike,
    // and copying one writer's line into the other would change the text.
    member(w, "session_id", in.session_id);
    member(w, "visible_start_us", in.visible_start_us);
    member(w, "visible_end_us", in.visible_end_us);
    member(w, "drawable_device_pixel_width", in.drawable_device_pixel_width);
    member(w, "bucket_count", in.bucket_count);
    member_if_present(w, "tile_grid", in.tile_grid);
    member_if_present(w, "sample_timing", in.sample_timing);
    member(w, "channels", in.channels);
    member(w, "display_pressure", in.display_pressure);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethEventOverlayMarkerCoalescing& out) {
    // Five members are compulsory and only the summary at position 5 may be missing. A marker that
    // stands for itself carries no such record at all, since `coalescing` is optional in the
    // marker.
    return r.object(v, required(0, 1, 2, 3, 4), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "policy") return m.first(0) && read(r, value, out.policy);
        if (key == "raw_marker_count") return m.first(1) && read(r, value, out.raw_marker_count);
        if (key == "first_marker_timestamp") return m.first(2) && read(r, value, out.first_marker_timestamp);
        if (key == "last_marker_timestamp") return m.first(3) && read(r, value, out.last_marker_timestamp);
        if (key == "selected_marker_timestamp") return m.first(4) && read(r, value, out.selected_marker_timestamp);
        if (key == "selected_payload_summary") return m.first(5) && read(r, value, out.selected_payload_summary);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethEventOverlayMarkerCoalescing& in) {
    member(w, "policy", in.policy);
    member(w, "raw_marker_count", in.raw_marker_count);
    member(w, "first_marker_timestamp", in.first_marker_timestamp);
    member(w, "last_marker_timestamp", in.last_marker_timestamp);
    member(w, "selected_marker_timestamp", in.selected_marker_timestamp);
    member_if_present(w, "selected_payload_summary", in.selected_payload_summary);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethEventOverlayMarker& out) {
    // Position 1, `source_timestamp`, is optional although it sits between compulsory members.
    // Positions follow the order of the members and not whether they are needed, so the gap in 0,
    // 2, 3 is intended.
    return r.object(v, required(0, 2, 3), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "timestamp") return m.first(0) && read(r, value, out.timestamp);
        if (key == "source_timestamp") return m.first(1) && read(r, value, out.source_timestamp);
        if (key == "event_kind_id") return m.first(2) && read(r, value, out.event_kind_id);
        if (key == "event_kind_index") return m.first(3) && read(r, value, out.event_kind_index);
        if (key == "event_kind_role") return m.first(4) && read(r, value, out.event_kind_role);
        if (key == "source_id") return m.first(5) && read(r, value, out.source_id);
        if (key == "source_index") return m.first(6) && read(r, value, out.source_index);
        if (key == "event_flag_ids") return m.first(7) && read(r, value, out.event_flag_ids);
        if (key == "event_flag_indexes") return m.first(8) && read(r, value, out.event_flag_indexes);
        if (key == "payload_summary") return m.first(9) && read(r, value, out.payload_summary);
        if (key == "coalescing") return m.first(10) && read(r, value, out.coalescing);
        if (key == "x_bucket_index") return m.first(11) && read(r, value, out.x_bucket_index);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethEventOverlayMarker& in) {
    member(w, "timestamp", in.timestamp);
    member_if_present(w, "source_timestamp", in.source_timestamp);
    member(w, "event_kind_id", in.event_kind_id);
    member(w, "event_kind_index", in.event_kind_index);
    // The same saving as for a channel's kind: a role equal to `marker` is not written, and the
    // reader leaves the field of a new struct untouched. Any other role gets its key, at this
    // place in the order.
    if (in.event_kind_role != ProtocolEventStreamEventKindRole::marker)
        member(w, "event_kind_role", in.event_kind_role);
    member_if_present(w, "source_id", in.source_id);
    member_if_present(w, "source_index", in.source_index);
    member_if_not_empty(w, "event_flag_ids", in.event_flag_ids);
    member_if_not_empty(w, "event_flag_indexes", in.event_flag_indexes);
    member_if_present(w, "payload_summary", in.payload_summary);
    member_if_present(w, "coalescing", in.coalescing);
    // A marker can be without a bucket, so its index is optional here, while `x_bucket_index` in a
    // plot bucket or an occupancy bucket is compulsory and is always written.
    member_if_present(w, "x_bucket_index", in.x_bucket_index);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolPlorimethEventOverlayProjection& out) {
    // Everything but `session_id` at position 0 is compulsory. The three counts, the `truncated`
    // flag and the marker list are each taken as they are written; nothing in this reader compares
    // the counts with the length of the list.
    return r.object(v, required(1, 2, 3, 4, 5, 6, 7, 8, 9, 10),
                    [&](std::string_view key, typename R::Value value, Members& m) {
                        if (key == "session_id") return m.first(0) && read(r, value, out.session_id);
                        if (key == "visible_start_us") return m.first(1) && read(r, value, out.visible_start_us);
                        if (key == "visible_end_us") return m.first(2) && read(r, value, out.visible_end_us);
                        if (key == "drawable_device_pixel_width")
                            return m.first(3) && read(r, value, out.drawable_device_pixel_width);
                        if (key == "bucket_count") return m.first(4) && read(r, value, out.bucket_count);
                        if (key == "markers") return m.first(5) && read(r, value, out.markers);
                        if (key == "matched_event_count") return m.first(6) && read(r, value, out.matched_event_count);
                        if (key == "emitted_marker_count")
                            return m.first(7) && read(r, value, out.emitted_marker_count);
                        if (key == "omitted_marker_count")
                            return m.first(8) && read(r, value, out.omitted_marker_count);
                        if (key == "truncated") return m.first(9) && read(r, value, out.truncated);
                        if (key == "display_pressure") return m.first(10) && read(r, value, out.display_pressure);
                        return true;
                    });
}
inline void members(RapidWriter& w, const ProtocolPlorimethEventOverlayProjection& in) {
    member(w, "session_id", in.session_id);
    member(w, "visible_start_us", in.visible_start_us);
    member(w, "visible_end_us", in.visible_end_us);
    member(w, "drawable_device_pixel_width", in.drawable_device_pixel_width);
    member(w, "bucket_count", in.bucket_count);
    member(w, "markers", in.markers);
    member(w, "matched_event_count", in.matched_event_count);
    member(w, "emitted_marker_count", in.emitted_marker_count);
    member(w, "omitted_marker_count", in.omitted_marker_count);
    member(w, "truncated", in.truncated);
    member(w, "display_pressure", in.display_pressure);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineGroup& out) {
    return r.object(v, required(0, 1, 2, 3), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "group_id") return m.first(0) && read(r, value, out.group_id);
        if (key == "name") return m.first(1) && read(r, value, out.name);
        if (key == "order") return m.first(2) && read(r, value, out.order);
        if (key == "stacking") return m.first(3) && read(r, value, out.stacking);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineGroup& in) {
    member(w, "group_id", in.group_id);
    member(w, "name", in.name);
    member(w, "order", in.order);
    member(w, "stacking", in.stacking);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineLaneDetail& out) {
    return r.object(v, required(0, 1, 2), [&](std::string_view key, typename R::Value value, Members& m) {
        // Two different things are called key here: the lambda's parameter holds the name of the
        // JSON member at hand, and `out.key` is the field of the record. The test is true when the
        // member is itself named "key".
        if (key == "key") return m.first(0) && read(r, value, out.key);
        if (key == "label") return m.first(1) && read(r, value, out.label);
        if (key == "value") return m.first(2) && read(r, value, out.value);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineLaneDetail& in) {
    member(w, "key", in.key);
    member(w, "label", in.label);
    member(w, "value", in.value);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineOccupancyBucket& out) {
    // `occupancy` and `coverage`, positions 5 and 6, may be missing on reading. The writer treats
    // them differently: it leaves `occupancy` out when there is none, but always writes
    // `coverage`. In the plot bucket it is `coverage` that is left out, so the two bucket writers
    // are not interchangeable.
    return r.object(v, required(0, 1, 2, 3, 4, 7), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "x_bucket_index") return m.first(0) && read(r, value, out.x_bucket_index);
        if (key == "t_start_us") return m.first(1) && read(r, value, out.t_start_us);
        if (key == "t_end_us") return m.first(2) && read(r, value, out.t_end_us);
        if (key == "active_sample_count") return m.first(3) && read(r, value, out.active_sample_count);
        if (key == "total_sample_count") return m.first(4) && read(r, value, out.total_sample_count);
        if (key == "occupancy") return m.first(5) && read(r, value, out.occupancy);
        if (key == "coverage") return m.first(6) && read(r, value, out.coverage);
        if (key == "quality_flags") return m.first(7) && read(r, value, out.quality_flags);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineOccupancyBucket& in) {
    member(w, "x_bucket_index", in.x_bucket_index);
    member(w, "t_start_us", in.t_start_us);
    member(w, "t_end_us", in.t_end_us);
    member(w, "active_sample_count", in.active_sample_count);
    member(w, "total_sample_count", in.total_sample_count);
    member_if_present(w, "occupancy", in.occupancy);
    member(w, "coverage", in.coverage);
    member(w, "quality_flags", in.quality_flags);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineLane& out) {
    // This is the longest table of the file, with positions up to 14, so the mask has to hold at
    // least 15 of them. `legend_key` comes first in the text but is optional, which is why the
    // compulsory run starts at 1; the last compulsory member, `buckets`, comes after a run of
    // seven optional ones.
    return r.object(v, required(1, 2, 3, 4, 5, 6, 14), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "legend_key") return m.first(0) && read(r, value, out.legend_key);
        if (key == "lane_id") return m.first(1) && read(r, value, out.lane_id);
        if (key == "group_id") return m.first(2) && read(r, value, out.group_id);
        if (key == "name") return m.first(3) && read(r, value, out.name);
        if (key == "order") return m.first(4) && read(r, value, out.order);
        if (key == "category") return m.first(5) && read(r, value, out.category);
        if (key == "source_kind") return m.first(6) && read(r, value, out.source_kind);
        if (key == "color_hint") return m.first(7) && read(r, value, out.color_hint);
        if (key == "display_lane") return m.first(8) && read(r, value, out.display_lane);
        if (key == "source_channel_id") return m.first(9) && read(r, value, out.source_channel_id);
        if (key == "source_value") return m.first(10) && read(r, value, out.source_value);
        if (key == "source_event_kind_id") return m.first(11) && read(r, value, out.source_event_kind_id);
        if (key == "source_key") return m.first(12) && read(r, value, out.source_key);
        if (key == "details") return m.first(13) && read(r, value, out.details);
        if (key == "buckets") return m.first(14) && read(r, value, out.buckets);
        return true;
    });
}
// The source members are each written only when they are present, so two lanes can have quite
// different sets of keys. `buckets` is written even for a lane that has none, since the reader
// refuses a lane without that key.
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineLane& in) {
    member_if_present(w, "legend_key", in.legend_key);
    member(w, "lane_id", in.lane_id);
    member(w, "group_id", in.group_id);
    member(w, "name", in.name);
    member(w, "order", in.order);
    member(w, "category", in.category);
    member(w, "source_kind", in.source_kind);
    member_if_present(w, "color_hint", in.color_hint);
    member_if_present(w, "display_lane", in.display_lane);
    member_if_present(w, "source_channel_id", in.source_channel_id);
    member_if_present(w, "source_value", in.source_value);
    member_if_present(w, "source_event_kind_id", in.source_event_kind_id);
    member_if_present(w, "source_key", in.source_key);
    member_if_not_empty(w, "details", in.details);
    member(w, "buckets", in.buckets);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineRunningContext& out) {
    return r.object(v, required(0, 1, 2), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "context_id") return m.first(0) && read(r, value, out.context_id);
        if (key == "name") return m.first(1) && read(r, value, out.name);
        if (key == "display_lane") return m.first(2) && read(r, value, out.display_lane);
        if (key == "color_hint") return m.first(3) && read(r, value, out.color_hint);
        if (key == "details") return m.first(4) && read(r, value, out.details);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineRunningContext& in) {
    member(w, "context_id", in.context_id);
    member(w, "name", in.name);
    member(w, "display_lane", in.display_lane);
    member_if_present(w, "color_hint", in.color_hint);
    member_if_not_empty(w, "details", in.details);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineRunningContextInterval& out) {
    // `quality_flags` is optional here, and the writer drops the key when the list is empty. In
    // both bucket records the same key is compulsory and an empty list is written out, so the
    // meaning of a missing `quality_flags` depends on the record.
    return r.object(v, required(0, 1, 2, 3), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "context_id") return m.first(0) && read(r, value, out.context_id);
        if (key == "t_start_us") return m.first(1) && read(r, value, out.t_start_us);
        if (key == "t_end_us") return m.first(2) && read(r, value, out.t_end_us);
        if (key == "nesting_depth") return m.first(3) && read(r, value, out.nesting_depth);
        if (key == "quality_flags") return m.first(4) && read(r, value, out.quality_flags);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineRunningContextInterval& in) {
    member(w, "context_id", in.context_id);
    member(w, "t_start_us", in.t_start_us);
    member(w, "t_end_us", in.t_end_us);
    member(w, "nesting_depth", in.nesting_depth);
    member_if_not_empty(w, "quality_flags", in.quality_flags);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineRunningContextProjection& out) {
    // Both lists are compulsory once this record is there. A timeline without running context
    // leaves out the whole `running_context` member, while one that has the record with nothing in
    // it writes two empty lists, and the two read back as different answers.
    return r.object(v, required(0, 1), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "contexts") return m.first(0) && read(r, value, out.contexts);
        if (key == "intervals") return m.first(1) && read(r, value, out.intervals);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineRunningContextProjection& in) {
    member(w, "contexts", in.contexts);
    member(w, "intervals", in.intervals);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolBehaviorTimelineProjection& out) {
    // `session_id`, `tile_grid` and `running_context` (positions 0, 5 and 8) may be missing, and
    // the writer leaves out exactly these three when they are absent. For this record, reader and
    // writer therefore agree on what is optional.
    return r.object(v, required(1, 2, 3, 4, 6, 7, 9), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "session_id") return m.first(0) && read(r, value, out.session_id);
        if (key == "visible_start_us") return m.first(1) && read(r, value, out.visible_start_us);
        if (key == "visible_end_us") return m.first(2) && read(r, value, out.visible_end_us);
        if (key == "drawable_device_pixel_width") return m.first(3) && read(r, value, out.drawable_device_pixel_width);
        if (key == "bucket_count") return m.first(4) && read(r, value, out.bucket_count);
        if (key == "tile_grid") return m.first(5) && read(r, value, out.tile_grid);
        if (key == "groups") return m.first(6) && read(r, value, out.groups);
        if (key == "lanes") return m.first(7) && read(r, value, out.lanes);
        if (key == "running_context") return m.first(8) && read(r, value, out.running_context);
        if (key == "display_pressure") return m.first(9) && read(r, value, out.display_pressure);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolBehaviorTimelineProjection& in) {
    member_if_present(w, "session_id", in.session_id);
    member(w, "visible_start_us", in.visible_start_us);
    member(w, "visible_end_us", in.visible_end_us);
    member(w, "drawable_device_pixel_width", in.drawable_device_pixel_width);
    member(w, "bucket_count", in.bucket_count);
    member_if_present(w, "tile_grid", in.tile_grid);
    member(w, "groups", in.groups);
    member(w, "lanes", in.lanes);
    member_if_present(w, "running_context", in.running_context);
    member(w, "display_pressure", in.display_pressure);
}

template <class R> bool fields(R& r, typename R::Value v, ProtocolObservationReplayPlorimethViewTrack& out) {
    // The first four members and the last two are compulsory for every track, and positions 4 to 9
    // are not. The reader doesn't tie `kind` to the views: a track with none of `sample_view`,
    // `event_markers` and `behavior_timeline` still passes, so code that uses one must test for it
    // first, as `make_fixture` does.
    return r.object(v, required(0, 1, 2, 3, 10, 11), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "source_track_id") return m.first(0) && read(r, value, out.source_track_id);
        if (key == "kind") return m.first(1) && read(r, value, out.kind);
        if (key == "status") return m.first(2) && read(r, value, out.status);
        if (key == "content_revision") return m.first(3) && read(r, value, out.content_revision);
        if (key == "time_extent") return m.first(4) && read(r, value, out.time_extent);
        if (key == "sample_artifact") return m.first(5) && read(r, value, out.sample_artifact);
        if (key == "event_artifact") return m.first(6) && read(r, value, out.event_artifact);
        if (key == "sample_view") return m.first(7) && read(r, value, out.sample_view);
        if (key == "event_markers") return m.first(8) && read(r, value, out.event_markers);
        if (key == "behavior_timeline") return m.first(9) && read(r, value, out.behavior_timeline);
        if (key == "diagnostics") return m.first(10) && read(r, value, out.diagnostics);
        if (key == "display_pressure") return m.first(11) && read(r, value, out.display_pressure);
        return true;
    });
}
inline void members(RapidWriter& w, const ProtocolObservationReplayPlorimethViewTrack& in) {
    member(w, "source_track_id", in.source_track_id);
    member(w, "kind", in.kind);
    member(w, "status", in.status);
    member(w, "content_revision", in.content_revision);
    member_if_present(w, "time_extent", in.time_extent);
    member_if_present(w, "sample_artifact", in.sample_artifact);
    member_if_present(w, "event_artifact", in.event_artifact);
    member_if_present(w, "sample_view", in.sample_view);
    member_if_present(w, "event_markers", in.event_markers);
    member_if_present(w, "behavior_timeline", in.behavior_timeline);
    member(w, "diagnostics", in.diagnostics);
    member(w, "display_pressure", in.display_pressure);
}

template <class R> bool fields(R& r, typename R::Value v, ViewTracks& out) {
    // This is the record at the root of the answer, and reading it pulls in the tables above. Only
    // `replay_time_extent` at position 3 may be missing. One refusal anywhere below travels up
    // through the `&&` chains and makes the whole read fail, so a reader gives a complete answer
    // or false.
    return r.object(v, required(0, 1, 2, 4, 5, 6), [&](std::string_view key, typename R::Value value, Members& m) {
        if (key == "replay") return m.first(0) && read(r, value, out.replay);
        if (key == "replay_revision") return m.first(1) && read(r, value, out.replay_revision);
        if (key == "viewport") return m.first(2) && read(r, value, out.viewport);
        if (key == "replay_time_extent") return m.first(3) && read(r, value, out.replay_time_extent);
        if (key == "view_tracks") return m.first(4) && read(r, value, out.view_tracks);
        if (key == "diagnostics") return m.first(5) && read(r, value, out.diagnostics);
        if (key == "display_pressure") return m.first(6) && read(r, value, out.display_pressure);
        return true;
    });
}
inline void members(RapidWriter& w, const ViewTracks& in) {
    member(w, "replay", in.replay);
    member(w, "replay_revision", in.replay_revision);
    member(w, "viewport", in.viewport);
    member_if_present(w, "replay_time_extent", in.replay_time_extent);
    member(w, "view_tracks", in.view_tracks);
    member(w, "diagnostics", in.diagnostics);
    member(w, "display_pressure", in.display_pressure);
}

}  // namespace bench_reference

namespace {

namespace ref = bench_reference;

// The enumerator's number doubles as the index of the variant's alternative, which requires the
// enum and the variant to be in the same order. The return types of `view_tracks_of` guard this:
// if another type stood at this index, its reference would not bind and the file would not
// compile.
constexpr std::size_t kViewTracksKind =
    static_cast<std::size_t>(ProtocolResponseKind::observation_replay_plorimeth_view_tracks);
// The answer is an object with one member, and this is that member's key. Both readers look for it
// and `rapid_write` puts it down, so it has to be spelled as the codec spells it; a difference
// would show in `checked_answer` as a failed read.
constexpr std::string_view kViewTracksName = "observation_replay_plorimeth_view_tracks";

// The answer envelope the references fill, the same type the codec reads:
// its view-tracks alternative made in place.
ProtocolResponsePayload view_tracks_payload() { return ProtocolResponsePayload(std::in_place_index<kViewTracksKind>); }
// `std::get` throws `std::bad_variant_access` when the payload holds another alternative. Callers
// therefore either start from `view_tracks_payload` or compare `value.index()` with
// `kViewTracksKind` first, and that order has to stay in the conditions that do both.
ViewTracks& view_tracks_of(ProtocolResponsePayload& payload) { return std::get<kViewTracksKind>(payload.value); }
const ViewTracks& view_tracks_of(const ProtocolResponsePayload& payload) {
    return std::get<kViewTracksKind>(payload.value);
}

// `out` must already hold the view-tracks alternative, because the lambda writes into it and does
// not make it. After a false, `out` may be partly filled, so each caller gives a fresh payload and
// drops it on failure.
bool rapid_read(const std::string& text, ProtocolResponsePayload& out) {
    rapidjson::Document d;
    // The full-precision flag matters for the comparison: RapidJSON's default number parsing is
    // faster but can be off in the last bits of a double, and `checked_answer` compares the
    // structs for equality. Without the flag the reference would do less work than the codec and
    // could also fail the check.
    d.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
    if (d.HasParseError()) return false;
    ref::RapidReader r;
    return r.tagged(d, kViewTracksName,
                    [&](ref::RapidReader::Value v) { return ref::read(r, v, view_tracks_of(out)); });
}

// The parser belongs to the caller so that its buffers are kept from one read to the next. A
// parser serves one document at a time, which holds here because `doc` ends with each call. The
// text must be a `padded_string`, since simdjson reads some bytes past the end of the input.
bool simd_read(simdjson::ondemand::parser& parser, const simdjson::padded_string& text, ProtocolResponsePayload& out) {
    simdjson::ondemand::document doc;
    // `get` returns an error code, and zero means success, so a true condition here is a failure.
    // Success doesn't yet mean that the text is valid JSON: the on-demand reader checks values as
    // they are visited, and later errors have to come out of the reads in the lambda.
    if (parser.iterate(text).get(doc)) return false;
    simdjson::ondemand::value root;
    // The root value is a cursor into `doc` and not a copy, so `doc` must stay alive until
    // `tagged` has returned. Here too a nonzero code means failure.
    if (doc.get_value().get(root)) return false;
    ref::SimdReader r;
    return r.tagged(root, kViewTracksName,
                    [&](ref::SimdReader::Value v) { return ref::read(r, v, view_tracks_of(out)); });
}

// The envelope and the record as the codec writes them, member for member.
void rapid_write(const ProtocolResponsePayload& answer, rapidjson::StringBuffer& buffer) {
    // The writer appends to the buffer without clearing it, so every call needs an empty buffer.
    // The callers make a new one each time; reusing one would put two documents behind each other.
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    ref::RapidWriter writer{w};
    w.StartObject();
    // The length is passed because a `string_view` does not promise a terminating zero. The cast
    // is needed since RapidJSON counts in its own `SizeType`, which is narrower than `size_t` on a
    // 64-bit system.
    w.Key(kViewTracksName.data(), static_cast<rapidjson::SizeType>(kViewTracksName.size()));
    ref::write(writer, view_tracks_of(answer));
    w.EndObject();
}

// One answer: the text the back end writes for the page and the answer it
// wrote it from.
struct ViewAnswer {
    // Both halves are kept because they serve different benchmarks: the readers parse `text` and
    // are compared with `answer`, while the writers start from `answer` and are measured against
    // the size of `text`.
    std::string text;
    ProtocolResponsePayload answer;
    std::string label;
};

// An empty `failure` is the sign of success. With a failure set, `answers` can be short or empty,
// so `failure` has to be looked at before an answer is picked.
struct Fixture {
    bench_recorded::RecordedLibrary library;
    std::vector<ViewAnswer> answers;  // by benchmark argument
    std::string failure;
};

// `selected_tracks` is pasted between the brackets as it is, so it must be ready JSON: strings
// already quoted and joined by commas. `"samples","markers"` gives a list of two ids, and an empty
// view gives `[]`, which asks for every track. `capture_id` goes in without escaping as well, so
// it must hold no quote or backslash.
std::string view_tracks_body(const bench_recorded::RecordedLibrary& lib, std::string_view selected_tracks,
                             std::uint32_t width) {
    return R"({"project_observation_replay_plorimeth_view_tracks":{"replay":{"replay_id":")" + lib.capture_id +
           R"("},"selected_track_ids":[)" + std::string(selected_tracks) +
           R"(],"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":)" +
           std::to_string(lib.end_us) + R"(,"plot_pixel_width":)" + std::to_string(width) +
           R"(,"plot_pixel_height":400,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},)"
           R"("filter":{"event_kind_ids":[],"event_kind_indexes":[],"source_ids":[],"source_indexes":[]},)"
           R"("bounds":{"max_markers":null,"max_markers_per_bucket":null}}})";
}

// Every path returns a fixture, also the failing ones, with the reason in `failure`. That lets
// `fixture` dereference the pointer without a test and lets each benchmark report the reason
// instead of ending the program.
std::unique_ptr<Fixture> make_fixture() {
    auto f = std::make_unique<Fixture>();
    // The size is 16 shifted left by 20 bits, 16 * 1,048,576 = 16,777,216 bytes. The library is
    // written into the fixture itself, so the recording belongs to the same object as the answers
    // made from it.
    if (!bench_recorded::write_recorded_library(f->library, "view-answer-codec-bench", "complete",
                                                recording_fixture::sized_recording_fixture_spec(16u << 20))) {
        f->failure = "the recording could not be written";
        return f;
    }
    auto runtime = recording_fixture::open_replay_runtime(f->library.root);
    if (!runtime) {
        f->failure = runtime.error();
        return f;
    }
    // The order of this list is the benchmark argument: entry 0 is asked at a width of 2000 and
    // entry 1 at 750. Each pass appends one answer, so reordering the entries would silently swap
    // what arguments 0 and 1 measure.
    const std::pair<std::string_view, std::uint32_t> reads[] = {{R"("samples","markers")", 2000}, {"", 750}};
    for (const auto& [tracks, width] : reads) {
        // The request goes through the protocol's own parser instead of being built as a struct,
        // so the fixture asks in the form that a page would send. The parsed request is then moved
        // into the dispatcher and can't be used again.
        auto request = parse_protocol_request_body(view_tracks_body(f->library, tracks, width));
        if (!request) {
            f->failure = "request: " + request.error().to_string();
            return f;
        }
        auto answer = observation_replay::dispatch_viewer_observation_replay_request(*runtime, std::move(*request));
        ViewAnswer a;
        // The order of the three tests counts: the answer must exist before its index is read, and
        // it must be of the right kind before it is written. The last test also does work, since
        // it fills `a.text`; that has to happen before the answer is moved into `a`.
        if (!answer || answer->value.index() != kViewTracksKind || !write_protocol_response_payload(*answer, a.text)) {
            f->failure = "the view tracks were not answered";
            return f;
        }
        a.answer = std::move(*answer);
        // The reference is taken after the move, so it points into `a`. It is last used for the
        // label, before `a` is itself moved into the list.
        const auto& record = view_tracks_of(a.answer);
        std::size_t channels = 0;
        std::size_t lanes = 0;
        std::size_t markers = 0;
        // The three views are tested on their own and not as alternatives, so a track counts
        // towards each view it carries. A track with none adds nothing to the sums but is still in
        // the track count of the label.
        for (const auto& track : record.view_tracks) {
            if (track.sample_view) channels += track.sample_view->channels.size();
            if (track.behavior_timeline) lanes += track.behavior_timeline->lanes.size();
            if (track.event_markers) markers += track.event_markers->markers.size();
        }
        char label[160];
        // `snprintf` cuts a label that does not fit in the 160 bytes and still ends it with a
        // zero. The size is in decimal megabytes, so a text of 3,000,000 bytes shows as 3.00 MB,
        // unlike the recording's size, which is given in binary units.
        std::snprintf(label, sizeof label, "%.2f MB: %zu tracks, %zu channels, %zu lanes, %zu markers, %u buckets",
                      static_cast<double>(a.text.size()) / 1e6, record.view_tracks.size(), channels, lanes, markers,
                      width);
        a.label = label;
        f->answers.push_back(std::move(a));
    }
    return f;
}

// The fixture is made at the first call and shared by all benchmarks of the program, so the
// recording is written once. A failure is kept in the same way: it isn't tried again, and each
// benchmark that asks is skipped with the same message.
const Fixture& fixture() {
    static const std::unique_ptr<Fixture> f = make_fixture();
    return *f;
}

// The answer of a benchmark's argument, checked once: the codec reads the
// text back to the answer it was written from, and each reference reads it
// to the same struct.  Null (the benchmark skipped) otherwise.
const ViewAnswer* checked_answer(benchmark::State& state) {
    const Fixture& f = fixture();
    if (!f.failure.empty()) {
        state.SkipWithError(f.failure.c_str());
        return nullptr;
    }
    // `at` throws for an argument without an answer, so the arguments given at registration must
    // stay within the list that `make_fixture` fills, now 0 and 1.
    const auto& a = f.answers.at(static_cast<std::size_t>(state.range(0)));
    auto codec_read = codec::read_json_text<ProtocolResponsePayload>(a.text);
    // The index is compared before `view_tracks_of` is called, since that would throw on another
    // kind of answer. The equality then covers the whole record and not just the counts in the
    // label.
    if (!codec_read || codec_read->value.index() != kViewTracksKind ||
        view_tracks_of(*codec_read) != view_tracks_of(a.answer)) {
        state.SkipWithError("the codec does not read the answer back");
        return nullptr;
    }
    ProtocolResponsePayload rapid = view_tracks_payload();
    if (!rapid_read(a.text, rapid) || view_tracks_of(rapid) != view_tracks_of(a.answer)) {
        state.SkipWithError("RapidJSON's struct differs from the codec's");
        return nullptr;
    }
    simdjson::ondemand::parser parser;
    // The padded copy is a second copy of the text, made only for simdjson. The parser beside it
    // is used again for the refused text further down, which is fine because the first document is
    // gone by then.
    const simdjson::padded_string padded(a.text);
    ProtocolResponsePayload simd = view_tracks_payload();
    if (!simd_read(parser, padded, simd) || view_tracks_of(simd) != view_tracks_of(a.answer)) {
        state.SkipWithError("simdjson's struct differs from the codec's");
        return nullptr;
    }
    // And all three refuse the answer with one bucket's required sample
    // count renamed, so no reference skips the checks the codec makes.
    std::string refused = a.text;
    // The name with its quotes is 14 characters, 12 letters and underscore plus two quotes, and
    // the new one is just as long, so the JSON stays well formed. The leading quote keeps
    // `active_sample_count` from matching. Only the first hit is changed. `find` must succeed:
    // with no hit, `replace` would throw `std::out_of_range`.
    refused.replace(refused.find("\"sample_count\""), 14, "\"sample_counx\"");
    const simdjson::padded_string padded_refused(refused);
    // New payloads are needed because the earlier ones are already full. A reader that left a
    // field alone could otherwise seem to have read it.
    ProtocolResponsePayload rapid_refused = view_tracks_payload();
    ProtocolResponsePayload simd_refused = view_tracks_payload();
    // Here success is the failure: a true from any one reader means that it accepted the broken
    // bucket. The references are held to this so that their times include the check for compulsory
    // members and are not better for leaving it out.
    if (codec::read_json_text<ProtocolResponsePayload>(refused) || rapid_read(refused, rapid_refused) ||
        simd_read(parser, padded_refused, simd_refused)) {
        state.SkipWithError("a reader took a bucket without its sample count");
        return nullptr;
    }
    // The pointer leads into the shared fixture, which lives until the program ends, so the
    // benchmarks may keep references to its text and answer.
    return &a;
}

// The typed read beside RapidJSON and simdjson doing the same work, turn
// about in every iteration.  simdjson's padded copy of the input is made
// once, outside the timing; every reader's struct is freed inside it.
void BM_ViewAnswerTypedReadBesideReferences(benchmark::State& state) {
    const ViewAnswer* a = checked_answer(state);
    if (!a) return;
    const std::string& text = a->text;
    const simdjson::padded_string padded(text);
    simdjson::ondemand::parser parser;
    // The turn captures by reference, so `text`, `padded` and `parser` must outlive `run_paired`;
    // they do, being locals of the same function. Its result tells whether the read worked, and
    // `r` is freed when the lambda returns, so the cost of freeing the answer belongs to the turn.
    const bench_paired::Turn codec_read{"codec", [&] {
                                            auto r = codec::read_json_text<ProtocolResponsePayload>(text);
                                            return r.has_value() && r->value.index() == kViewTracksKind;
                                        }};
    const std::vector<bench_paired::Turn> floors{
        {"rapidjson",
         [&] {
             // The payload is made inside the turn so that each reading starts from an empty
             // struct and pays for its own allocations, as the codec's does. Moving it out would
             // let later turns reuse memory and would make the comparison uneven.
             ProtocolResponsePayload out = view_tracks_payload();
             return rapid_read(text, out);
         }},
        {"simdjson",
         [&] {
             ProtocolResponsePayload out = view_tracks_payload();
             // Unlike the payload, the parser and the padded text come from outside the turn.
             // simdjson's parser is meant to be kept, and its buffers then need to grow only for
             // the first read.
             return simd_read(parser, padded, out);
         }},
    };
    bench_paired::run_paired(state, codec_read, floors);
    state.counters["answer_bytes"] = static_cast<double>(text.size());
    // The text is counted once per iteration, although each iteration runs the codec and both
    // references over it. The figure therefore describes the answer's size and not the sum of the
    // bytes read by all three.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(a->label);
}

// The codec's read alone, for profiles of it.
void BM_ViewAnswerCodecTypedRead(benchmark::State& state) {
    const ViewAnswer* a = checked_answer(state);
    if (!a) return;
    for (auto _ : state) {
        // The result is declared inside the loop, so freeing the previous answer is part of each
        // iteration, the same as in the paired benchmark. `DoNotOptimize` keeps the compiler from
        // dropping a read whose result is otherwise unused.
        auto r = codec::read_json_text<ProtocolResponsePayload>(a->text);
        if (!r) state.SkipWithError(r.error().to_string().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * a->text.size()));
    state.SetLabel(a->label);
}

// Compact writing beside RapidJSON's writer of the same members, both into
// a buffer reserved to the answer's size.  Checked once: RapidJSON's text
// reads back to the same answer.  `same_bytes` says whether it is also the
// codec's text byte for byte: the members come in the same order, but
// RapidJSON's float digits are not always the shortest that read back (the
// last digit of an occupancy may differ).
void BM_ViewAnswerCompactWriteBesideRapidJson(benchmark::State& state) {
    const ViewAnswer* a = checked_answer(state);
    if (!a) return;
    const ProtocolResponsePayload& answer = a->answer;
    const std::size_t size = a->text.size();
    {
        // The null first argument makes RapidJSON use an allocator of its own, and the second is
        // the starting capacity. This buffer serves only the check, and it is freed at the end of
        // the block, before any timing.
        rapidjson::StringBuffer buffer(nullptr, size);
        rapid_write(answer, buffer);
        const std::string rapid_text(buffer.GetString(), buffer.GetSize());
        auto back = codec::read_json_text<ProtocolResponsePayload>(rapid_text);
        // The text is judged by what it reads back to and not by its bytes, since two spellings of
        // a number can stand for the same value. A text that reads back differently would mean
        // that the reference writes something else, and the benchmark is skipped.
        if (!back || back->value.index() != kViewTracksKind || view_tracks_of(*back) != view_tracks_of(answer))
            return state.SkipWithError("RapidJSON's text does not read back to the answer");
        // This is a report and not a condition: 0 does not stop the benchmark. It must come after
        // the check above, which is what makes a difference in bytes harmless.
        state.counters["same_bytes"] = rapid_text == a->text ? 1 : 0;
    }
    const bench_paired::Turn codec_write{"codec", [&] {
                                             std::string out;
                                             // Reserving the final size up front means that the
                                             // string need not grow while it is written, so the
                                             // turn measures the writing and a single allocation.
                                             // RapidJSON's buffer gets the same starting capacity
                                             // for the same reason.
                                             out.reserve(size);
                                             if (!write_protocol_response_payload(answer, out)) return false;
                                             benchmark::DoNotOptimize(out.data());
                                             // The codec must give the length of the stored text
                                             // again, which catches a write that stopped short.
                                             // The content is not compared here, as that would add
                                             // to the measured time.
                                             return out.size() == size;
                                         }};
    const std::vector<bench_paired::Turn> floors{
        {"rapidjson",
         [&] {
             rapidjson::StringBuffer buffer(nullptr, size);
             rapid_write(answer, buffer);
             benchmark::DoNotOptimize(buffer.GetString());
             // The test is weaker than the codec's on purpose: RapidJSON may spell a float with
             // other digits, so its length can differ from `size` although the text is right.
             // Asking for an equal size would fail a correct write.
             return buffer.GetSize() > 0;
         }},
    };
    bench_paired::run_paired(state, codec_write, floors);
    state.counters["answer_bytes"] = static_cast<double>(size);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
    state.SetLabel(a->label);
}

// The paired benchmarks share this setup so that they run over the same two answers in the same
// unit. The arguments are positions in the fixture's answer list, and a third answer there would
// need its own `Arg` here and at the last registration.
void answers(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
    bench_paired::with_spread(b);
}

}  // namespace

BENCHMARK(BM_ViewAnswerTypedReadBesideReferences)->Apply(answers);
BENCHMARK(BM_ViewAnswerCompactWriteBesideRapidJson)->Apply(answers);
// The codec's read alone is registered without `answers`, so `with_spread` is not applied to it.
// Its arguments and unit are spelled out for that reason and should be kept in step with the
// paired ones.
BENCHMARK(BM_ViewAnswerCodecTypedRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
