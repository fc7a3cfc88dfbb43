#pragma once
// The stream core's sample frame readouts and dumps as the wire records that
// the cursor, window and inspection reads answer with.

#include "observation-core/sample_stream/inspection.h"
#include "protocol/replay/sample_frame_cursor.h"

namespace observation_replay {

ProtocolSampleStreamJsonFrame sample_frame_json(const sample_stream::SampleFrameReadout& readout);
// A dump of the stream core as the wire record, with `bounds` echoed.
ProtocolSampleStreamDump protocol_sample_stream_dump(sample_stream::SampleStreamDump dump,
                                                     const ProtocolSampleStreamDumpBounds& bounds);

}  // namespace observation_replay
