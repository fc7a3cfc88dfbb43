#pragma once
// Moving replay records in and out of the envelopes, for the dispatcher: the
// handlers see neither envelope.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"

namespace observation_replay {

template <class T> struct is_unique_ptr : std::false_type {};
template <class T> struct is_unique_ptr<std::unique_ptr<T>> : std::true_type {};

// The record as the body of answer kind `K`.
template <ProtocolResponseKind K, class Record> ProtocolResponsePayload replay_answer(Record&& record) {
    constexpr std::size_t I = static_cast<std::size_t>(K);
    using Alt = std::variant_alternative_t<I, ProtocolResponsePayload::Value>;
    if constexpr (is_unique_ptr<Alt>::value) {
        using Inner = typename Alt::element_type;
        static_assert(std::is_same_v<Inner, std::decay_t<Record>>, "the answer kind carries another record");
        return ProtocolResponsePayload(std::in_place_index<I>, std::make_unique<Inner>(std::forward<Record>(record)));
    } else {
        static_assert(std::is_same_v<Alt, std::decay_t<Record>>, "the answer kind carries another record");
        return ProtocolResponsePayload(std::in_place_index<I>, std::forward<Record>(record));
    }
}

namespace detail {

// Alternative I when it is a `Record`.  Several kinds share one record (a
// repair's preview and run), so the held index is compared, not the type.
template <class Record, std::size_t I> const Record* held_request_body(const ProtocolRequestPayload::Value& value) {
    if constexpr (std::is_same_v<std::variant_alternative_t<I, ProtocolRequestPayload::Value>, Record>)
        return std::get_if<I>(&value);
    else
        return nullptr;
}

template <class Record, std::size_t... I>
const Record* request_record_at(const ProtocolRequestPayload& request, std::index_sequence<I...>) {
    const Record* held = nullptr;
    const std::size_t index = request.value.index();
    (void)((index == I ? (held = held_request_body<Record, I>(request.value), true) : false) || ...);
    return held;
}

}  // namespace detail

// The request's body, the record its operation's kind names.  The request was
// read as that record before it came here; the dispatcher picks `Record` from
// the kind, so another body is a fault of the dispatcher.
template <class Record> const Record& request_record(const ProtocolRequestPayload& request) {
    const Record* held = detail::request_record_at<Record>(
        request, std::make_index_sequence<std::variant_size_v<ProtocolRequestPayload::Value>>{});
    if (held == nullptr) throw std::logic_error("request body is not the operation's record");
    return *held;
}

}  // namespace observation_replay
