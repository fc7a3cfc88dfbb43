#pragma once
// Moving replay records in and out of the envelopes, for the dispatcher: the
// handlers see neither envelope.  Some envelope bodies are still held as JSON
// values while their records land; these helpers read and write either form,
// so the handlers do not change when a body type does.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"

namespace observation_replay {

template <class T> struct is_unique_ptr : std::false_type {};
template <class T> struct is_unique_ptr<std::unique_ptr<T>> : std::true_type {};

template <class Body, class Record> Body record_as_body(Record&& record) {
    if constexpr (std::is_same_v<Body, std::decay_t<Record>>) {
        return std::forward<Record>(record);
    } else {
        static_assert(std::is_same_v<Body, codec::JsonValue>, "the answer kind carries another record");
        return codec::write_json_value(record);
    }
}

// The record as the body of answer kind `K`.
template <ProtocolResponseKind K, class Record> ProtocolResponsePayload replay_answer(Record&& record) {
    constexpr std::size_t I = static_cast<std::size_t>(K);
    using Alt = std::variant_alternative_t<I, ProtocolResponsePayload::Value>;
    if constexpr (is_unique_ptr<Alt>::value) {
        using Inner = typename Alt::element_type;
        return ProtocolResponsePayload(std::in_place_index<I>,
                                       std::make_unique<Inner>(record_as_body<Inner>(std::forward<Record>(record))));
    } else {
        return ProtocolResponsePayload(std::in_place_index<I>, record_as_body<Alt>(std::forward<Record>(record)));
    }
}

namespace detail {

// Points at alternative I when it can carry `Record`: held as that record or
// as a JSON value.  The request has 115 alternatives; only the index is
// compared for each, and the body is read once, after the search.
template <class Record, std::size_t I>
void point_at_request_body(const ProtocolRequestPayload::Value& value, const Record*& held,
                           const codec::JsonValue*& json) {
    using Body = std::variant_alternative_t<I, ProtocolRequestPayload::Value>;
    if constexpr (std::is_same_v<Body, Record>)
        held = std::get_if<I>(&value);
    else if constexpr (std::is_same_v<Body, codec::JsonValue>)
        json = std::get_if<I>(&value);
}

template <class Record, std::size_t... I>
codec::Result<Record> request_record_at(const ProtocolRequestPayload& request, std::index_sequence<I...>) {
    const Record* held = nullptr;
    const codec::JsonValue* json = nullptr;
    const std::size_t index = request.value.index();
    (void)((index == I ? (point_at_request_body<Record, I>(request.value, held, json), true) : false) || ...);
    if (held != nullptr) return *held;
    if (json != nullptr) return codec::read_json_value<Record>(*json);
    return codec::fail("request body is not the operation's record");
}

}  // namespace detail

// The request's body as `Record`, the record the operation's kind names:
// either it is held as that record or as a JSON value still to be read.
template <class Record> codec::Result<Record> request_record(const ProtocolRequestPayload& request) {
    return detail::request_record_at<Record>(
        request, std::make_index_sequence<std::variant_size_v<ProtocolRequestPayload::Value>>{});
}

}  // namespace observation_replay
