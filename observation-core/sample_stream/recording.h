#pragma once
// Sample frames and a loaded sample recording.
//
// A frame is: service byte, its complement, then one little-endian sample per
// channel in descriptor order.  A loaded recording keeps its frames exactly as
// stored, one flat byte array of whole, checked frames, with the offset and
// type of each channel inside a frame; samples are read out of it on demand.
// So loading is one checking pass and one copy, with no allocation per frame,
// and a recording costs its payload size in memory.

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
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

// What keeps frame bytes that the recording does not own alive (a range
// filled from the stored files as it is read).  Such bytes can be lost after
// the recording was made (a file cut short or changed reads as zeros from
// then on), so every reader of them asks afterwards whether that happened.
class FrameBytesOwner {
public:
    virtual ~FrameBytesOwner() = default;
    // The file whose bytes were lost (or that changed since the bytes were
    // read), once any were.
    virtual std::optional<std::filesystem::path> lost_file() const = 0;
    // Bytes [first, last) of the range are not read again soon.
    virtual void drop_resident(std::size_t first, std::size_t last) const = 0;
    // The same, and [first, last) is all a pass that ends now touched: what
    // lies after it in a block that begins among them goes too.
    virtual void drop_touched(std::size_t first, std::size_t last) const { drop_resident(first, last); }
    // Bytes [first, last) of the range are about to be read.
    virtual void fill_ahead(std::size_t /*first*/, std::size_t /*last*/) const {}
    // How many passes may read the range at once without one letting go of
    // what another still reads.
    virtual unsigned passes_at_once() const { return std::numeric_limits<unsigned>::max(); }
};

// A recording's frames: a buffer of its own, or a read-only range kept alive
// by its owner (shared by copies, since nothing writes to it).
class FrameBytes {
public:
    FrameBytes() = default;
    FrameBytes(std::vector<std::uint8_t> bytes)
        : owned_(std::move(bytes)), data_(owned_.data()), size_(owned_.size()) {}
    FrameBytes(std::shared_ptr<const FrameBytesOwner> owner, std::span<const std::uint8_t> bytes)
        : owner_(std::move(owner)), data_(bytes.data()), size_(bytes.size()) {}
    FrameBytes(const FrameBytes& other)
        : owned_(other.owned_), owner_(other.owner_), data_(owner_ ? other.data_ : owned_.data()), size_(other.size_) {}
    FrameBytes(FrameBytes&& other) noexcept { *this = std::move(other); }
    FrameBytes& operator=(const FrameBytes& other) {
        if (this != &other) *this = FrameBytes(other);
        return *this;
    }
    FrameBytes& operator=(FrameBytes&& other) noexcept {
        if (this == &other) return *this;
        // A moved vector keeps its buffer, so the view stays valid.
        owned_ = std::move(other.owned_);
        owner_ = std::move(other.owner_);
        data_ = other.data_;
        size_ = other.size_;
        other.owned_.clear();
        other.data_ = nullptr;
        other.size_ = 0;
        return *this;
    }

    // Replaces the bytes with an owned copy of [first, last).
    template <class It> void assign(It first, It last) { *this = FrameBytes(std::vector<std::uint8_t>(first, last)); }

    const std::uint8_t* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const std::uint8_t* begin() const { return data_; }
    const std::uint8_t* end() const { return data_ + size_; }
    std::uint8_t operator[](std::size_t i) const { return data_[i]; }
    std::span<const std::uint8_t> span() const { return {data_, size_}; }
    // The file whose bytes were lost under this recording, if any.
    std::optional<std::filesystem::path> lost_file() const { return owner_ ? owner_->lost_file() : std::nullopt; }
    bool borrowed() const { return owner_ != nullptr; }
    // Bytes [first, last) (clamped to the frames) are not read again soon,
    // nor what lies before them in a block of frames that ends among them.
    // Where they were read from their files as they were needed, such whole
    // blocks leave the process's memory, to be read again when next
    // touched.  A pass over a long recording calls this behind itself, so the
    // viewer's memory grows with what it keeps, not with the recordings it
    // has read.  Owned bytes are kept as they are.
    void drop_resident(std::size_t first, std::size_t last) const {
        last = std::min(last, size_);
        if (owner_ && first < last) owner_->drop_resident(first, last);
    }
    // The same at the end of a pass that touched [first, last) (clamped to
    // the frames), of which nothing is read again soon: whole blocks of
    // frames that [first, last) reaches into go.
    void drop_touched(std::size_t first, std::size_t last) const {
        last = std::min(last, size_);
        if (owner_ && first < last) owner_->drop_touched(first, last);
    }
    // Bytes [first, last) (clamped to the frames) are about to be read, all
    // of them.  Where they are read from their files only when first
    // touched, they are read now, so that a pass over many blocks does not
    // take a fault for each.
    void fill_ahead(std::size_t first, std::size_t last) const {
        last = std::min(last, size_);
        if (owner_ && first < last) owner_->fill_ahead(first, last);
    }
    // How many passes over the frames may run at once, each on a thread of
    // its own: where they are read from their files as they are touched, the
    // process holds only so many blocks of them, and passes that need more
    // between them would each let go of what another is reading.
    unsigned passes_at_once() const { return owner_ ? owner_->passes_at_once() : std::numeric_limits<unsigned>::max(); }

    friend bool operator==(const FrameBytes& a, const FrameBytes& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const FrameBytes& a, const std::vector<std::uint8_t>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    std::vector<std::uint8_t> owned_;
    std::shared_ptr<const FrameBytesOwner> owner_;
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

struct SampleStreamRecording {
    SampleStreamDescriptor descriptor;
    FrameBytes frame_bytes;            // frame_count() whole frames, stored layout
    std::uint64_t descriptor_len = 0;  // prefix value when parsed from a stored image, else 0
    std::uint64_t frame_size = 0;
    std::uint64_t first_sample_index = 0;  // sample index of frame 0
    std::vector<ChannelSlot> slots;        // one per descriptor channel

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
// The first of `count` frames back to back (each `frame_size` bytes) whose
// service byte and complement fail the check, or `count`.  It reads only the
// first two bytes of each frame and allocates nothing, so a fault handler
// may call it.
std::uint64_t first_failing_frame(const std::uint8_t* frames, std::uint64_t count, std::uint64_t frame_size);
// Why frame `frame_index`, with this service byte and complement, fails the
// check (for a frame that does).
SampleStreamError frame_check_failure(std::uint64_t frame_index, std::uint8_t service, std::uint8_t inverse);
// The same check split into up to `parts` runs of frames checked at once on
// their own threads; the result is the single pass's (its first fault).
// Checked frames are dropped from the resident set behind the check (see
// FrameBytes::drop_resident): loading reads every frame once and a view
// reads only the ones it needs again.
Result<void> check_frame_run_in_parts(const FrameBytes& body, std::uint64_t frame_size, std::uint64_t base_index,
                                      unsigned parts);

// Frames [first, last) of a body, by their position in it.
struct FrameRun {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
};
// The check of the frames in `runs` alone (in frame order, apart from each
// other, within the body's whole frames), split as above by the frames to
// check; the result is what a single pass over those runs would give.
Result<void> check_frame_runs_in_parts(const FrameBytes& body, std::uint64_t frame_size, std::uint64_t base_index,
                                       std::span<const FrameRun> runs, unsigned parts);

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
// (no copy).  A template so that only an actual vector (or frame bytes)
// rvalue chooses it.
Result<SampleStreamRecording> adopt_sample_stream_frames(SampleStreamDescriptor descriptor,
                                                         std::uint64_t descriptor_len, std::uint64_t first_sample_index,
                                                         FrameBytes&& payload);
// The same, checking only the frames in `unchecked` (frame runs as
// check_frame_runs_in_parts takes them): the caller knows that every other
// frame of the payload has passed the same check.
Result<SampleStreamRecording> adopt_sample_stream_frames(SampleStreamDescriptor descriptor,
                                                         std::uint64_t descriptor_len, std::uint64_t first_sample_index,
                                                         FrameBytes&& payload, std::span<const FrameRun> unchecked);
template <class Payload>
requires std::same_as<Payload, std::vector<std::uint8_t>> || std::same_as<Payload, FrameBytes>
    Result<SampleStreamRecording> load_sample_stream_recording(SampleStreamDescriptor descriptor,
                                                               std::uint64_t descriptor_len,
                                                               std::uint64_t first_sample_index, Payload&& payload) {
    return adopt_sample_stream_frames(std::move(descriptor), descriptor_len, first_sample_index,
                                      FrameBytes(std::move(payload)));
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
