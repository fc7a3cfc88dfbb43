#pragma once
// The metadata of one stored sample frame, checked against its descriptor.
// The descriptor (spatial view included) is checked once when a reader is
// prepared, not again for every frame: the results are the same and a long
// recording no longer pays for a descriptor check per frame.

#include <cstdint>
#include <span>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/error.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/frame.h"

struct StoredFrameDescriber {
    sample_stream::SampleStreamDescriptor descriptor;
    std::uint64_t frame_size = 0;
};

sample_stream::Result<StoredFrameDescriber> prepare_stored_frame_describer(const ProtocolSampleStreamDescriptor& descriptor);

sample_stream::Result<ProtocolSampleStreamFrameMetadata> describe_prepared_sample_frame(
    const StoredFrameDescriber& describer, std::uint64_t k, std::span<const std::uint8_t> frame);

// Both steps for one frame; readers of many frames prepare once instead.
sample_stream::Result<ProtocolSampleStreamFrameMetadata> describe_stored_sample_frame(
    const ProtocolSampleStreamDescriptor& descriptor, std::uint64_t k, std::span<const std::uint8_t> frame);
