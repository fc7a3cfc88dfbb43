/*
 * Declares the keys of the request for the frame at a replay cursor and of its answer; the request
 * may leave out artifact and channels.
 */
#include "protocol/replay/sample_frame_cursor.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolReadObservationReplaySampleFrameAtCursor, required("replay", &T::replay),
                 defaulted("sample_artifact_id", &T::sample_artifact_id), required("cursor_us", &T::cursor_us),
                 defaulted("channel_ids", &T::channel_ids));

// Without write rules the four optional values keep their keys and are written as null when
// absent.
PLORIMETH_RECORD(ProtocolObservationReplaySampleFrameAtCursor, required("replay", &T::replay),
                 required("replay_revision", &T::replay_revision), required("cursor_us", &T::cursor_us),
                 required("coverage", &T::coverage), optional("segment_id", &T::segment_id),
                 optional("frame_display_time_us", &T::frame_display_time_us),
                 optional("frame_age_us", &T::frame_age_us), optional("frame", &T::frame),
                 required("diagnostics", &T::diagnostics));
