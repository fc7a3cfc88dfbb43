#include "protocol/envelope/panel_state_answers.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolPanelStreamOpened, required("stream_session_id", &T::stream_session_id),
                 required("initial_snapshot", &T::initial_snapshot),
                 required("next_stream_sequence", &T::next_stream_sequence));

PLORIMETH_RECORD(ProtocolPanelStageAdapterSelectionApplied, required("status", &T::status),
                 required("selected_adapter_id", &T::selected_adapter_id), required("panel_state", &T::panel_state));
