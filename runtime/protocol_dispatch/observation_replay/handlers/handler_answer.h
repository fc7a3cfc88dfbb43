#pragma once
// Puts a handler's answer record into the response envelope under its own
// answer kind, found from the record's type so that no kind position is
// written out by hand.

#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <variant>

#include "protocol/envelope/response_payload.h"
#include "runtime/protocol_dispatch/observation_replay/replay_answers.h"

namespace observation_replay {

template <class Body, std::size_t I = 0> constexpr std::size_t answer_kind_of() {
    using Value = ProtocolResponsePayload::Value;
    static_assert(I < std::variant_size_v<Value>, "no answer kind carries this record");
    using Alt = std::variant_alternative_t<I, Value>;
    if constexpr (std::is_same_v<Alt, Body> || std::is_same_v<Alt, std::unique_ptr<Body>>)
        return I;
    else
        return answer_kind_of<Body, I + 1>();
}

template <class Body> ProtocolResponsePayload handler_answer(Body body) {
    return replay_answer<answer_kind_of<Body>()>(std::move(body));
}

}  // namespace observation_replay
