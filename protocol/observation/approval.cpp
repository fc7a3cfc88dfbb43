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

template <> struct codec::RecordSpec<ProtocolObservationApprovalTarget::AdapterAction> {
    using T = ProtocolObservationApprovalTarget::AdapterAction;
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("adapter_session_id", &T::adapter_session_id),
        codec::required("action_id", &T::action_id), codec::required("payload", &T::payload));
};
template <> struct codec::RecordSpec<ProtocolObservationApprovalTarget::TerminalInput> {
    using T = ProtocolObservationApprovalTarget::TerminalInput;
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("adapter_session_id", &T::adapter_session_id),
        codec::required("terminal_id", &T::terminal_id),
        codec::required("interaction_generation", &T::interaction_generation),
        codec::required("input_sequence", &T::input_sequence), codec::required("text", &T::text));
};
template <> struct codec::UnionSpec<ProtocolObservationApprovalTarget> {
    static constexpr std::string_view type_name = "ProtocolObservationApprovalTarget";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("adapter_action", "AdapterAction"),
        codec::fields_variant("terminal_input", "TerminalInput"));
};

template <> struct codec::RecordSpec<ProtocolObservationApprovalStatus> {
    using T = ProtocolObservationApprovalStatus;
    static constexpr std::string_view type_name = "ProtocolObservationApprovalStatus";
    static constexpr auto fields = codec::fields(
        codec::required("approval_request_id", &T::approval_request_id),
        codec::optional("target", &T::target), codec::required("state", &T::state),
        codec::required("usable", &T::usable), codec::optional("reason", &T::reason));
};

template struct codec::Codec<ProtocolObservationApprovalScope>;
template struct codec::Codec<ProtocolObservationApprovalTarget>;
template struct codec::Codec<ProtocolObservationApprovalStatus>;
template struct codec::Codec<ProtocolObservationApprovalState>;
