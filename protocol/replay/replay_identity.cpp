/*
 * Binds the replay handle to its one required key, `replay_id`.
 */
#include "protocol/replay/replay_identity.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolObservationReplayIdentity, required("replay_id", &T::replay_id));
