#include "protocol/observation/approval.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolObservationApprovalScope> {
    static constexpr std::string_view type_name = "ProtocolObservationApprovalScope";
    static constexpr std::array<std::string_view, 2> names = {"once", "until_disconnect"};
};

template <> struct codec::EnumSpec<ProtocolObservationApprovalState> {
    static constexpr std::string_view type_name = "ProtocolObservationApprovalState";
    static constexpr std::array<std::string_view, 6> names = {
        "pending", "issued", "canceled", "consumed", "invalidated", "not_found"};
};

template struct codec::Codec<ProtocolObservationApprovalScope>;
template struct codec::Codec<ProtocolObservationApprovalState>;
