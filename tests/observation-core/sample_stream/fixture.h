#pragma once
// Small sample-stream fixtures built in code: descriptors, frame bytes and
// stored images.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/recording.h"

namespace fixture {

using sample_stream::SampleChannelDescriptor;
using sample_stream::SampleChannelKind;
using sample_stream::SampleStreamDescriptor;
using sample_stream::SampleType;

SampleChannelDescriptor channel(std::string id, SampleType type = SampleType::I16,
                                SampleChannelKind kind = SampleChannelKind::Continuous);

// A valid version-2 descriptor over the channels at numerator/denominator Hz.
SampleStreamDescriptor descriptor(std::vector<SampleChannelDescriptor> channels, std::uint64_t numerator = 1000,
                                  std::uint64_t denominator = 1);

// Appends one frame: service, its complement, each value stored as the channel's type.
struct FrameWriter {
    explicit FrameWriter(const SampleStreamDescriptor& descriptor) : d(descriptor) {}
    const SampleStreamDescriptor& d;
    std::vector<std::uint8_t> bytes;
    FrameWriter& frame(std::uint8_t service, std::initializer_list<double> values);
    FrameWriter& raw(std::initializer_list<std::uint8_t> b);
};

// u32 LE length + compact descriptor JSON + frames.
std::vector<std::uint8_t> stored_image(const SampleStreamDescriptor& d, const std::vector<std::uint8_t>& frames);

sample_stream::SampleStreamRecording recording(const SampleStreamDescriptor& d, const std::vector<std::uint8_t>& frames,
                                               std::uint64_t first_sample_index = 0);

}  // namespace fixture
