#include "protocol/observation/connection_authority_answer.h"

#include "protocol/codec/declare.h"

template <> struct codec::RecordSpec<ProtocolConnectionAuthoritySnapshotAnswer> {
    using T = ProtocolConnectionAuthoritySnapshotAnswer;
    static constexpr std::string_view type_name = "ProtocolConnectionAuthoritySnapshotAnswer";
    static constexpr auto fields = codec::fields(
        codec::required("snapshot", &T::snapshot),
        codec::optional("assignment_receipt", &T::assignment_receipt, codec::WriteRule::omit_absent));
};

template struct codec::Codec<ProtocolConnectionAuthoritySnapshotAnswer>;
