#pragma once
// Moving replay records in and out of the envelopes.  Some envelope bodies
// are still held as JSON values while their records land; these helpers read
// and write either form, so the handlers do not change when a body type does.

#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "protocol/codec/codec.h"
#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"

namespace observation_replay {

// Positions of the replay answers among the answer kinds.
inline constexpr std::size_t kReplayListAnswer = 33;
inline constexpr std::size_t kReplayRepairAnswer = 35;
inline constexpr std::size_t kReplayDescriptionAnswer = 36;
inline constexpr std::size_t kReplayViewingAnswer = 37;
inline constexpr std::size_t kReplayWindowAnswer = 38;
inline constexpr std::size_t kReplayViewAnswer = 40;

template <class T> struct is_unique_ptr : std::false_type {};
template <class T> struct is_unique_ptr<std::unique_ptr<T>> : std::true_type {};

template <class Body, class Record> Body record_as_body(Record&& record) {
    if constexpr (std::is_same_v<Body, std::decay_t<Record>>)
        return std::forward<Record>(record);
    else
        return codec::write_json_value(record);
}

template <std::size_t I, class Record> ProtocolResponsePayload replay_answer(Record&& record) {
    using Alt = std::variant_alternative_t<I, ProtocolResponsePayload::Value>;
    ProtocolResponsePayload out;
    if constexpr (is_unique_ptr<Alt>::value) {
        using Inner = typename Alt::element_type;
        out.value.template emplace<I>(std::make_unique<Inner>(record_as_body<Inner>(std::forward<Record>(record))));
    } else {
        out.value.template emplace<I>(record_as_body<Alt>(std::forward<Record>(record)));
    }
    return out;
}

// The request's body as `Record`, the record the operation's kind names:
// either it is held as that record or as a JSON value still to be read.
template <class Record> codec::Result<Record> request_record(const ProtocolRequestPayload& request) {
    return std::visit(
        [](const auto& body) -> codec::Result<Record> {
            using Body = std::decay_t<decltype(body)>;
            if constexpr (std::is_same_v<Body, Record>)
                return body;
            else if constexpr (std::is_same_v<Body, codec::JsonValue>)
                return codec::read_json_value<Record>(body);
            else
                return codec::fail("request body is not the operation's record");
        },
        request.value);
}

}  // namespace observation_replay
