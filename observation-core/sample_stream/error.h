#pragma once
// The sample-stream core fails with the system's one SampleStreamError; this
// header gives its operations the result type and the shorthand they share.
// Errors are passed upward unchanged; their debugging form is what users see.

#include <expected>
#include <string>
#include <utility>

#include "protocol/common/debugging_form.h"
#include "protocol/sample_stream/sample_stream_error.h"
#include "protocol/event_stream/event_stream_error.h"

namespace sample_stream {

using SampleHexError = ::HexDecodeError;

template <class T> using Result = std::expected<T, SampleStreamError>;

template <class V> std::unexpected<SampleStreamError> fail(V v) {
    return std::unexpected(SampleStreamError{std::move(v)});
}

}  // namespace sample_stream
