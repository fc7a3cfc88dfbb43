#pragma once
// The handlers of the replay reads of stream data, for the dispatcher.

#include "runtime/protocol_dispatch/observation_replay/handlers/event_overlay.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/model.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/raster_prefix.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/sample_frame_at_cursor.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/scene_frame.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/spectrum.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/view_tracks.h"
#include "runtime/protocol_dispatch/observation_replay/handlers/xy.h"
