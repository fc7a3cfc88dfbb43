#pragma once
// The event-stream core fails with the system's one EventStreamError; this
// header gives its operations the result type and the shorthands they share.

#include <expected>
#include <string>
#include <utility>

#include "protocol/common/debugging_form.h"
#include "protocol/sample_stream/sample_stream_error.h"
#include "protocol/event_stream/event_stream_error.h"

template <class T> using EventStreamResult = std::expected<T, EventStreamError>;

template <class V> std::unexpected<EventStreamError> event_stream_failure(V v) {
    return std::unexpected(EventStreamError{std::move(v)});
}

inline std::unexpected<EventStreamError> invalid_view_projection(std::string reason) {
    return event_stream_failure(EventStreamError::InvalidViewProjection{std::move(reason)});
}

// The one-line debugging form: Name, or Name { field: value, ... }.
inline std::string debug_text(const EventStreamError& error) {
    std::string out;
    write_debugging_form(out, error);
    return out;
}
