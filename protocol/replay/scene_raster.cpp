/*
 * Binds the members of the scene and raster records to their wire keys, one table per record, with
 * T standing for the record named first. Requests are read through these tables and answers are
 * written through them. The strict form is kept for the two scene-frame requests; the other tables
 * use the plain one. An optional entry without a value is still written, as null, since no table
 * here asks for omission. A member that its table does not name has no key, although the struct's
 * equality compares it, so struct and table must change together.
 */
#include "protocol/replay/scene_raster.h"

#include "protocol/codec/declare.h"

// Being strict, this request is refused when it carries after_sequence or max_payload_bytes, which
// belong to the raster requests.
PLORIMETH_STRICT_RECORD(ProtocolReadObservationLiveSceneFrame, required("live_session_id", &T::live_session_id),
                        required("ingestion_session_id", &T::ingestion_session_id), required("view_id", &T::view_id),
                        required("request_generation", &T::request_generation));

// A cursor at 0 has to be sent as 0, because cursor_us is required and leaving the key out is not
// another way to say it.
PLORIMETH_STRICT_RECORD(ProtocolReadObservationReplaySceneFrame, required("replay", &T::replay),
                        required("replay_revision", &T::replay_revision),
                        required("event_artifact_id", &T::event_artifact_id), required("view_id", &T::view_id),
                        required("cursor_us", &T::cursor_us), required("request_generation", &T::request_generation));

// Only after_sequence may be left out. The 0 that the struct gives max_payload_bytes is an initial
// value, not a fallback for a missing key.
PLORIMETH_RECORD(ProtocolReadObservationLiveRasterPackets, required("live_session_id", &T::live_session_id),
                 required("ingestion_session_id", &T::ingestion_session_id), required("view_id", &T::view_id),
                 required("request_generation", &T::request_generation), optional("after_sequence", &T::after_sequence),
                 required("max_payload_bytes", &T::max_payload_bytes));

// Takes the same paging pair as the live request, with the replay, its revision, the artifact and
// the cursor in place of the two session ids.
PLORIMETH_RECORD(ProtocolReadObservationReplayRasterPrefix, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("event_artifact_id", &T::event_artifact_id),
                 required("view_id", &T::view_id), required("cursor_us", &T::cursor_us),
                 required("request_generation", &T::request_generation), optional("after_sequence", &T::after_sequence),
                 required("max_payload_bytes", &T::max_payload_bytes));

// The view stays nested under its own key, so its member names cannot clash with
// ingestion_session_id.
PLORIMETH_RECORD(ProtocolObservationLiveSceneView, required("ingestion_session_id", &T::ingestion_session_id),
                 required("view", &T::view));

// Without a timestamp the key is written as null, which keeps it distinct from a timestamp of 0.
PLORIMETH_RECORD(ProtocolObservationReplaySceneView, required("event_artifact_id", &T::event_artifact_id),
                 required("view", &T::view),
                 optional("first_frame_display_timestamp_us", &T::first_frame_display_timestamp_us));

// The outer keys equal those of the live scene view, so they cannot tell a reader which of the two
// it holds.
PLORIMETH_RECORD(ProtocolObservationLiveRasterView, required("ingestion_session_id", &T::ingestion_session_id),
                 required("view", &T::view));

// Shares its three keys with the replay scene view, but a rename in one table does not carry over
// to the other.
PLORIMETH_RECORD(ProtocolObservationReplayRasterView, required("event_artifact_id", &T::event_artifact_id),
                 required("view", &T::view),
                 optional("first_frame_display_timestamp_us", &T::first_frame_display_timestamp_us));

PLORIMETH_RECORD(ProtocolSceneFramePacket, required("sequence", &T::sequence),
                 required("timestamp_us", &T::timestamp_us), required("data_base64", &T::data_base64));

// The key flag is written even when false, so a reader need not infer it from absence.
PLORIMETH_RECORD(ProtocolRasterPacket, required("sequence", &T::sequence), required("timestamp_us", &T::timestamp_us),
                 required("key", &T::key), required("data_base64", &T::data_base64));

// With no frame to give, the four request keys are still written and frame is null, so the answer
// can be matched to its request.
PLORIMETH_RECORD(ProtocolObservationLiveSceneFrame, required("live_session_id", &T::live_session_id),
                 required("ingestion_session_id", &T::ingestion_session_id), required("view_id", &T::view_id),
                 required("request_generation", &T::request_generation), optional("frame", &T::frame));

// The table ties none of the three optional members to coverage; each becomes null by itself.
PLORIMETH_RECORD(ProtocolObservationReplaySceneFrame, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("event_artifact_id", &T::event_artifact_id),
                 required("view_id", &T::view_id), required("cursor_us", &T::cursor_us),
                 required("request_generation", &T::request_generation), required("coverage", &T::coverage),
                 optional("segment_id", &T::segment_id),
                 optional("target_display_timestamp_us", &T::target_display_timestamp_us),
                 optional("frame", &T::frame));

// An answer without packets still carries an empty list, while the two sequence members turn to
// null when they have no value.
PLORIMETH_RECORD(ProtocolObservationLiveRasterPackets, required("live_session_id", &T::live_session_id),
                 required("ingestion_session_id", &T::ingestion_session_id), required("view_id", &T::view_id),
                 required("request_generation", &T::request_generation), required("reset", &T::reset),
                 required("packets", &T::packets), optional("last_sequence", &T::last_sequence),
                 optional("latest_sequence", &T::latest_sequence), required("has_more", &T::has_more));

// Four target and segment members and last_sequence may be null; coverage, packets and has_more
// are part of each answer.
PLORIMETH_RECORD(ProtocolObservationReplayRasterPrefix, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("event_artifact_id", &T::event_artifact_id),
                 required("view_id", &T::view_id), required("cursor_us", &T::cursor_us),
                 required("request_generation", &T::request_generation), required("coverage", &T::coverage),
                 optional("segment_id", &T::segment_id), optional("target_sequence", &T::target_sequence),
                 optional("target_source_timestamp_us", &T::target_source_timestamp_us),
                 optional("target_display_timestamp_us", &T::target_display_timestamp_us),
                 required("packets", &T::packets), optional("last_sequence", &T::last_sequence),
                 required("has_more", &T::has_more));
