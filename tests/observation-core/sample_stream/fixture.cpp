/*
 * Builds the inputs for the sample-stream tests in memory. A descriptor made from channels drives
 * FrameWriter, which encodes values by channel type; the bytes then go either into a stored image
 * or straight into a loaded recording. Bad input throws, so a broken fixture stops the test at
 * once.
 */
#include "tests/observation-core/sample_stream/fixture.h"

#include <bit>
#include <cstring>
#include <stdexcept>

#include "protocol/sample_stream/descriptor.h"

namespace fixture {

SampleChannelDescriptor channel(std::string id, SampleType type, SampleChannelKind kind) {
    SampleChannelDescriptor c;
    c.id = id;
    c.name = id;
    c.unit = "u";
    c.sample_type = type;
    c.kind = kind;
    if (kind == SampleChannelKind::State) c.sample_waveform = true;
    return c;
}

SampleStreamDescriptor descriptor(std::vector<SampleChannelDescriptor> channels, std::uint64_t numerator,
                                  std::uint64_t denominator) {
    SampleStreamDescriptor d;
    d.format_id = "sample-stream";
    d.format_version = 2;
    d.series_start_time = "2024-01-01T00:00:00Z";
    d.channels = std::move(channels);
    d.rate_numerator = numerator;
    d.rate_denominator = denominator;
    return d;
}

// Needs exactly one value per channel, in channel order. An extra value makes at() throw; too few
// are caught after the loop, with the partial frame already appended. The descriptor is held by
// reference and must outlive the writer.
FrameWriter& FrameWriter::frame(std::uint8_t service, std::initializer_list<double> values) {
    bytes.push_back(service);
    bytes.push_back(static_cast<std::uint8_t>(service ^ 0xFF));
    std::size_t c = 0;
    for (double v : values) {
        std::uint32_t bits = 0;
        switch (d.channels.at(c++).sample_type) {
            // Going through the signed type keeps negatives defined: -2 becomes 0xFFFE and is
            // stored as FE FF.
            case SampleType::I16: bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(v)); break;
            case SampleType::U16: bits = static_cast<std::uint16_t>(v); break;
            case SampleType::I32: bits = static_cast<std::uint32_t>(static_cast<std::int32_t>(v)); break;
            case SampleType::F32: bits = std::bit_cast<std::uint32_t>(static_cast<float>(v)); break;
        }
        // The switch has already advanced c, hence the step back.
        const auto width = sample_stream::sample_type_width(d.channels[c - 1].sample_type);
        for (std::uint64_t k = 0; k < width; ++k) bytes.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    if (c != d.channels.size()) throw std::logic_error("one value per channel");
    return *this;
}

// Appends bytes unchecked, so it can also write frames that frame() would not produce.
FrameWriter& FrameWriter::raw(std::initializer_list<std::uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
}

std::vector<std::uint8_t> stored_image(const SampleStreamDescriptor& d, const std::vector<std::uint8_t>& frames) {
    auto projected = sample_stream::project_sample_stream_descriptor(d);
    if (!projected) throw std::logic_error(debugging_form(projected.error()));
    std::string text;
    write_protocol_sample_stream_descriptor(*projected, text);
    std::vector<std::uint8_t> out;
    // Sized up front: growing it byte by byte makes g++ 12 at -O3 warn about
    // reading past the four-byte buffer it moves from, which never happens.
    out.reserve(4 + text.size() + frames.size());
    const auto n = static_cast<std::uint32_t>(text.size());
    // Lowest byte first: a length of 300 is written as 2C 01 00 00.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<std::uint8_t>(n >> (8 * k)));
    out.insert(out.end(), text.begin(), text.end());
    out.insert(out.end(), frames.begin(), frames.end());
    return out;
}

sample_stream::SampleStreamRecording recording(const SampleStreamDescriptor& d, const std::vector<std::uint8_t>& frames,
                                               std::uint64_t first_sample_index) {
    auto r = sample_stream::load_sample_stream_recording(d, 0, first_sample_index, frames);
    if (!r) throw std::logic_error(debugging_form(r.error()));
    // Moves the recording out of the result, which is not used again.
    return std::move(*r);
}

}  // namespace fixture
