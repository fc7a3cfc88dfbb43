/*
 * Ties each member of the four plot answers to its outward key and says whether that key may be
 * missing. Key strings and member names are given separately, so renaming a member can leave the
 * wire form alone, while editing a string changes it. Absent optionals fall under `omit_absent`,
 * so a receiver has to take a missing key as "no value". The tracks answer nests the single track
 * record, whose own rules then decide the keys of each list element.
 */
#include "protocol/replay/plot_views.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

// In the struct `projection` is a shared pointer to const, yet it is declared here like a plain
// required member: the sharing is a matter of memory and has no key of its own.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethView, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision),
                 optional("sample_artifact", &T::sample_artifact, WriteRule::omit_absent),
                 optional("sample_time_extent", &T::sample_time_extent, WriteRule::omit_absent),
                 optional("replay_time_extent", &T::replay_time_extent, WriteRule::omit_absent),
                 optional("display_time_origin_us", &T::display_time_origin_us, WriteRule::omit_absent),
                 required("projection", &T::projection), required("diagnostics", &T::diagnostics));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethEventOverlay, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision),
                 optional("event_artifact", &T::event_artifact, WriteRule::omit_absent),
                 optional("descriptor", &T::descriptor, WriteRule::omit_absent), required("overlay", &T::overlay),
                 required("diagnostics", &T::diagnostics));

// Six of the twelve keys are optional. A track with none of those set still carries the six
// required ones, with `diagnostics` and `display_pressure` as empty lists.
PLORIMETH_RECORD(ProtocolObservationReplayPlorimethViewTrack, required("source_track_id", &T::source_track_id),
                 required("kind", &T::kind), required("status", &T::status),
                 required("content_revision", &T::content_revision),
                 optional("time_extent", &T::time_extent, WriteRule::omit_absent),
                 optional("sample_artifact", &T::sample_artifact, WriteRule::omit_absent),
                 optional("event_artifact", &T::event_artifact, WriteRule::omit_absent),
                 optional("sample_view", &T::sample_view, WriteRule::omit_absent),
                 optional("event_markers", &T::event_markers, WriteRule::omit_absent),
                 optional("behavior_timeline", &T::behavior_timeline, WriteRule::omit_absent),
                 required("diagnostics", &T::diagnostics), required("display_pressure", &T::display_pressure));

PLORIMETH_RECORD(ProtocolObservationReplayPlorimethViewTracks, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("viewport", &T::viewport),
                 optional("replay_time_extent", &T::replay_time_extent, WriteRule::omit_absent),
                 required("view_tracks", &T::view_tracks), required("diagnostics", &T::diagnostics),
                 required("display_pressure", &T::display_pressure));
