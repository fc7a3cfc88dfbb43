#include "protocol/replay/replay_identity.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolObservationReplayIdentity> {
    using T = ProtocolObservationReplayIdentity;
    static constexpr std::string_view type_name = "ProtocolObservationReplayIdentity";
    static constexpr auto fields = codec::fields(codec::required("replay_id", &T::replay_id));
};

template struct codec::Codec<ProtocolObservationReplayIdentity>;
