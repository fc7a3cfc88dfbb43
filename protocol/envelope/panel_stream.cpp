/*
 * Declares the forms of the stream's opening request and of its acknowledgement, whose two members
 * must both be given.
 */
#include "protocol/envelope/panel_stream.h"

#include "protocol/codec/declare.h"

// Entry order matters for arrays: a one-item array sets `surface_id` and leaves the other two
// disengaged.
PLORIMETH_RECORD(ProtocolPanelStreamOpen, defaulted("surface_id", &T::surface_id),
                 defaulted("last_seen_stream_sequence", &T::last_seen_stream_sequence),
                 defaulted("requested_panel_contract_version", &T::requested_panel_contract_version));

PLORIMETH_RECORD(ProtocolPanelStreamSequenceAck, required("stream_session_id", &T::stream_session_id),
                 required("through_stream_sequence", &T::through_stream_sequence));
