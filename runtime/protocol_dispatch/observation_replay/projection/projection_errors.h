#pragma once
// The failures of the projection's parts as the projection reports them.
// Internal to projection/.

#include <expected>
#include <utility>

#include "runtime/protocol_dispatch/observation_replay/projection/projection_types.h"

namespace observation_replay::projection_detail {

inline std::unexpected<RawProjectionError> fail(SampleStreamError error) {
    return std::unexpected(RawProjectionError(std::move(error)));
}
inline std::unexpected<RawProjectionError> overflow() {
    return fail(SampleStreamError(SampleStreamError::OffsetOverflow{}));
}

}  // namespace observation_replay::projection_detail
