#pragma once
// Sample frames and a loaded sample recording.
//
// A frame is: service byte, its complement, then one little-endian sample per
// channel in descriptor order.  A loaded recording keeps its frames exactly as
// stored, one flat byte array of whole, checked frames, with the offset and
// type of each channel inside a frame; samples are read out of it on demand.
// So loading is one checking pass and one copy, with no allocation per frame,
// and a recording costs its payload size in memory.

#include <concepts>
#include <cstdint>
#include <span>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/sample_stream/error.h"
#include "observation-core/sample_stream/sample.h"

namespace sample_stream {

struct ChannelSlot {
    std::uint64_t offset = 0;  // from the frame's service byte
    SampleType type = SampleType::I16;
};

// Where each channel's sample sits inside a frame, and the frame size.
struct FrameLayout {
    std::vector<ChannelSlot> slots;
    std::uint64_t frame_size = 0;
};
Result<FrameLayout> frame_layout_of(const std::vector<SampleChannelDescriptor>& channels);

struct SampleStreamRecording {
    SampleStreamDescriptor descriptor;
    std::vector<std::uint8_t> frame_bytes;  // frame_count() whole frames, stored layout
    std::uint64_t descriptor_len = 0;       // prefix value when parsed from a stored image, else 0
    std::uint64_t frame_size = 0;
    std::uint64_t first_sample_index = 0;   // sample index of frame 0
    std::vector<ChannelSlot> slots;         // one per descriptor channel

    std::uint64_t frame_count() const { return frame_size == 0 ? 0 : frame_bytes.size() / frame_size; }
    const std::uint8_t* frame_data(std::uint64_t k) const { return frame_bytes.data() + k * frame_size; }
    std::uint8_t service(std::uint64_t k) const { return frame_bytes[k * frame_size]; }
    // Frame k's sample of channel c; k below frame_count() and c below the channel count.
    SampleValue sample(std::uint64_t k, std::size_t c) const {
        return SampleValue::load(slots[c].type, frame_data(k) + slots[c].offset);
    }
    // Frame k as a decoded frame (one allocation; not for per-frame loops).
    SampleFrame frame(std::uint64_t k) const;
};

// Decodes one frame.  `bytes` starts at the service byte; a body shorter than
// one frame is refused with PartialFrame rather than read past its end.
Result<SampleFrame> decode_sample_frame_body(const std::vector<SampleChannelDescriptor>& channels,
                                             std::uint64_t frame_index, std::span<const std::uint8_t> bytes);

// Checks the service bytes of the whole frames of `body` (bytes after the
// last whole frame are not visited), frame k carrying index base + k.
// OffsetOverflow when base + k leaves 64 bits.
Result<void> check_frame_run(std::span<const std::uint8_t> body, std::uint64_t frame_size, std::uint64_t base_index);

// The frame decoding pass: whole frames of `body` as decoded frames.
Result<std::vector<SampleFrame>> decode_sample_frames(std::span<const std::uint8_t> body,
                                                      const std::vector<SampleChannelDescriptor>& channels,
                                                      std::uint64_t base_index);

// Validates the descriptor, then 2 + the channel widths.
Result<std::uint64_t> sample_stream_frame_size(const SampleStreamDescriptor& descriptor);

Result<SampleStreamRecording> load_sample_stream_recording(SampleStreamDescriptor descriptor,
                                                           std::uint64_t descriptor_len,
                                                           std::uint64_t first_sample_index,
                                                           std::span<const std::uint8_t> payload);
// The same, keeping a moved-in `payload` itself as the recording's frames
// (no copy).  A template so that only an actual vector rvalue chooses it.
Result<SampleStreamRecording> adopt_sample_stream_frames(SampleStreamDescriptor descriptor,
                                                         std::uint64_t descriptor_len,
                                                         std::uint64_t first_sample_index,
                                                         std::vector<std::uint8_t>&& payload);
template <class Payload>
    requires std::same_as<Payload, std::vector<std::uint8_t>>
Result<SampleStreamRecording> load_sample_stream_recording(SampleStreamDescriptor descriptor,
                                                           std::uint64_t descriptor_len,
                                                           std::uint64_t first_sample_index, Payload&& payload) {
    return adopt_sample_stream_frames(std::move(descriptor), descriptor_len, first_sample_index, std::move(payload));
}

// Wraps frames decoded elsewhere.  Each frame must hold one sample of the
// channel's type per channel (ChannelIndexOutOfRange / InvalidFormat
// otherwise), so that later reads can never index past a frame.
Result<SampleStreamRecording> sample_stream_recording_from_frames(SampleStreamDescriptor descriptor,
                                                                  std::uint64_t descriptor_len,
                                                                  std::uint64_t first_sample_index,
                                                                  const std::vector<SampleFrame>& frames);

// A stored image: u32 LE descriptor length, descriptor JSON, whole frames.
Result<SampleStreamRecording> parse_stored_sample_recording(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t max_bytes, std::uint64_t descriptor_limit);

}  // namespace sample_stream
