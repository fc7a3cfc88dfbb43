/*
 * Lays out, checks, decodes and builds sample recordings, whose frames are a service byte, its
 * complement and one sample per channel. The functions that build a recording first validate the
 * descriptor and derive the slots and frame size, then check or encode the frames, and store the
 * bytes only once that has succeeded, so a failure hands back an error and no half-filled
 * recording. Checking rests on one branch-free scan that finds the first bad frame. Large bodies
 * are split into parts that run this scan at once and release the frames behind them, while errors
 * still name the first fault in frame order.
 */
#include "observation-core/sample_stream/recording.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "observation-core/sample_stream/frame_pass_parts.h"

namespace sample_stream {
namespace {

// One frame's service byte and complement.
inline Result<void> check_service(const std::uint8_t* frame, std::uint64_t frame_index) {
    if (frame_service_fails(frame[0], frame[1]))
        return std::unexpected(frame_check_failure(frame_index, frame[0], frame[1]));
    return {};
}

// Writes the value little-endian, so bits 0x0102 are stored as 02 01. The width follows the
// value's own type, not the slot's, so the caller has to make sure the two match.
void store_sample(std::uint8_t* out, SampleValue v) {
    out[0] = static_cast<std::uint8_t>(v.bits);
    out[1] = static_cast<std::uint8_t>(v.bits >> 8);
    if (sample_type_width(v.type) == 4) {
        out[2] = static_cast<std::uint8_t>(v.bits >> 16);
        out[3] = static_cast<std::uint8_t>(v.bits >> 24);
    }
}

// Fills in everything but the frame bytes, which each caller sets after its own checks have
// passed.
Result<SampleStreamRecording> empty_recording(SampleStreamDescriptor descriptor, std::uint64_t descriptor_len,
                                              std::uint64_t first_sample_index) {
    if (auto r = validate_sample_stream_descriptor(descriptor); !r) return std::unexpected(std::move(r.error()));
    // The layout reads the channels, so it has to be taken before the descriptor is moved into the
    // recording.
    auto layout = frame_layout_of(descriptor.channels);
    if (!layout) return std::unexpected(std::move(layout.error()));
    SampleStreamRecording rec;
    rec.descriptor = std::move(descriptor);
    rec.descriptor_len = descriptor_len;
    rec.frame_size = layout->frame_size;
    rec.first_sample_index = first_sample_index;
    rec.slots = std::move(layout->slots);
    return rec;
}

}  // namespace

// Slots are packed without padding: a 2-byte channel followed by a 4-byte one gives offsets 2 and
// 4 in a frame of 8 bytes.
Result<FrameLayout> frame_layout_of(const std::vector<SampleChannelDescriptor>& channels) {
    auto size = frame_size_of_channels(channels);
    if (!size) return std::unexpected(std::move(size.error()));
    FrameLayout layout;
    layout.frame_size = *size;
    layout.slots.reserve(channels.size());
    // The service byte and its complement take the first two bytes.
    std::uint64_t offset = 2;
    for (const auto& c : channels) {
        layout.slots.push_back({offset, c.sample_type});
        offset += sample_type_width(c.sample_type);
    }
    return layout;
}

// Nothing is bounds-checked here, so k must be below frame_count().
SampleFrame SampleStreamRecording::frame(std::uint64_t k) const {
    SampleFrame f;
    f.service = service(k);
    f.samples.reserve(slots.size());
    for (std::size_t c = 0; c < slots.size(); ++c) f.samples.push_back(sample(k, c));
    return f;
}

Result<SampleFrame> decode_sample_frame_body(const std::vector<SampleChannelDescriptor>& channels,
                                             std::uint64_t frame_index, std::span<const std::uint8_t> bytes) {
    auto size = frame_size_of_channels(channels);
    if (!size) return std::unexpected(std::move(size.error()));
    // The length has to be settled first, since the service check and the sample loads below read
    // without bounds checks. Bytes past the first frame are ignored.
    if (bytes.size() < *size) return fail(SampleStreamError::PartialFrame{bytes.size(), *size});
    // The index serves only to name the frame in an error; it does not choose which bytes are
    // read.
    if (auto r = check_service(bytes.data(), frame_index); !r) return std::unexpected(std::move(r.error()));
    SampleFrame frame;
    frame.service = bytes[0];
    frame.samples.reserve(channels.size());
    std::uint64_t offset = 2;
    for (const auto& c : channels) {
        frame.samples.push_back(SampleValue::load(c.sample_type, bytes.data() + offset));
        offset += sample_type_width(c.sample_type);
    }
    return frame;
}

Result<void> check_frame_run(std::span<const std::uint8_t> body, std::uint64_t frame_size, std::uint64_t base_index) {
    // A frame must at least hold the service byte and its complement. This also keeps a size of 0
    // out of the division below.
    if (frame_size < 2) return fail(SampleStreamError::PartialFrame{body.size(), frame_size});
    const std::uint64_t count = body.size() / frame_size;
    if (count == 0) return {};
    // The last index is base_index + count - 1, and the test is turned round so that it cannot
    // wrap itself. With a base one below the maximum and 3 frames, two indexes can be formed and
    // the third cannot.
    if (base_index > std::numeric_limits<std::uint64_t>::max() - (count - 1)) {
        // Report the first frame whose index cannot be formed, after the
        // frames before it were checked.
        const std::uint64_t representable = std::numeric_limits<std::uint64_t>::max() - base_index + 1;
        // A bad service byte in one of these frames comes before the overflow in frame order, so
        // it is the error returned.
        for (std::uint64_t k = 0; k < representable; ++k) {
            if (auto r = check_service(body.data() + k * frame_size, base_index + k); !r) return r;
        }
        return fail(SampleStreamError::OffsetOverflow{});
    }
    const std::uint64_t bad = first_failing_frame(body.data(), count, frame_size);
    if (bad == count) return {};
    // The scan gives only a position, so the frame is checked once more to build the error with
    // its index and bytes.
    return check_service(body.data() + bad * frame_size, base_index + bad);
}

std::uint64_t first_failing_frame(const std::uint8_t* frames, std::uint64_t count, std::uint64_t frame_size) {
    // Frames are checked in blocks without a branch per frame (a fault of
    // either kind leaves a bit set); only a block with a fault is walked
    // again to find its first frame.
    constexpr std::uint64_t kBlock = 512;
    const std::uint8_t* p = frames;
    for (std::uint64_t k = 0; k < count;) {
        // The last block may be shorter than the others.
        const std::uint64_t n = std::min(kBlock, count - k);
        // A correct pair XORs to 0xFF and so adds nothing: 0x01 with 0xFE gives 0, while 0x01 with
        // 0xFF leaves bit 0 set. Reserved bits in the service byte are gathered into the same
        // value.
        unsigned faults = 0;
        const std::uint8_t* q = p;
        for (std::uint64_t i = 0; i < n; ++i, q += frame_size)
            faults |= (q[0] ^ q[1] ^ 0xFFu) | (q[0] & kServiceReservedMask);
        // p still stands at the block's start, as only q has moved. The second walk depends on
        // frame_service_fails agreeing with the expression above: a fault that only the expression
        // saw would be passed over.
        if (faults != 0)
            for (std::uint64_t i = 0; i < n; ++i, p += frame_size)
                if (frame_service_fails(p[0], p[1])) return k + i;
        k += n;
        p = q;
    }
    return count;
}

SampleStreamError frame_check_failure(std::uint64_t frame_index, std::uint8_t service, std::uint8_t inverse) {
    // The complement is tested first, so a frame with both faults is reported as
    // InvalidServiceInverse.
    if ((service ^ inverse) != 0xFF)
        return SampleStreamError{SampleStreamError::InvalidServiceInverse{frame_index, service, inverse}};
    return SampleStreamError{SampleStreamError::ReservedServiceBitsSet{frame_index, service}};
}

Result<void> check_frame_run_in_parts(const FrameBytes& body, std::uint64_t frame_size, std::uint64_t base_index,
                                      unsigned parts) {
    // A frame size below 2 gives an empty run rather than a division by zero; the call below then
    // reports it as PartialFrame.
    const FrameRun whole{0, frame_size < 2 ? 0 : body.size() / frame_size};
    return check_frame_runs_in_parts(body, frame_size, base_index, std::span(&whole, 1), parts);
}

Result<void> check_frame_runs_in_parts(const FrameBytes& body, std::uint64_t frame_size, std::uint64_t base_index,
                                       std::span<const FrameRun> runs, unsigned parts) {
    const std::uint64_t count = frame_size < 2 ? 0 : body.size() / frame_size;
    // Each run must have first no greater than last, or this unsigned subtraction wraps.
    std::uint64_t total = 0;
    for (const FrameRun& run : runs) total += run.last - run.first;
    // Indexes that leave 64 bits (and a frame size that is no frame) are
    // reported by the single pass, over every frame: the rare case is not
    // worth a second way of reporting it.
    if (count == 0 || base_index > std::numeric_limits<std::uint64_t>::max() - (count - 1)) {
        auto r = check_frame_run(body.span(), frame_size, base_index);
        body.drop_resident(0, body.size());
        return r;
    }
    // This comes after the index test, so a body whose indexes overflow is reported even when no
    // run asks for a check.
    if (total == 0) return {};
    // With at least one frame to check the clamp's bounds are in order. No part is left without a
    // frame, and 0 parts becomes 1 before the divisions below.
    parts = static_cast<unsigned>(std::clamp<std::uint64_t>(parts, 1, total));
    // Checked frames are dropped in large steps: dropping pages makes every
    // core that runs this process forget its page translations, and in
    // small steps that cost more than the check.  A check of frames read
    // from their files as they are touched so holds at most a step per part.
    // A step is also at most an eighth of a part's frames (but not under the
    // smallest step): otherwise a recording smaller than a step would stay
    // resident whole until its check ended, which for a small recording of
    // many files is more than the rest of its import or open holds.
    constexpr std::uint64_t kDropStepBytes = std::uint64_t{32} << 20;
    constexpr std::uint64_t kSmallestDropStepBytes = std::uint64_t{2} << 20;
    const std::uint64_t share = total / parts * frame_size / 8;
    // For example, 33554432 frames of 4 bytes in 4 parts make 32 MiB a part, an eighth of that is
    // 4 MiB, and the step is 1048576 frames. The lower bound of 1 matters for a frame larger than
    // the clamped share, where a step of 0 would never advance.
    const std::uint64_t step =
        std::max<std::uint64_t>(1, std::clamp(share, kSmallestDropStepBytes, kDropStepBytes) / frame_size);
    auto check_frames = [&](std::uint64_t first, std::uint64_t last) -> Result<void> {
        for (std::uint64_t from = first, to = 0; from < last; from = to) {
            to = last - from > step ? from + step : last;
            body.fill_ahead(from * frame_size, to * frame_size);
            // The step is cut out of the body but keeps its place in the index count, so errors
            // name the same frame as a single pass would. The sum cannot wrap, since the last
            // frame's index was shown to fit.
            auto r = check_frame_run(body.span().subspan(from * frame_size, (to - from) * frame_size), frame_size,
                                     base_index + from);
            // The last step lets go of all it touched: a block it shares
            // with the next run of frames may have been read again for it
            // after that run let go of it.
            if (to == last)
                body.drop_touched(from * frame_size, to * frame_size);
            else
                body.drop_resident(from * frame_size, to * frame_size);
            // Returned only after the drop, so a failing step lets go of its frames too.
            if (!r) return r;
        }
        return {};
    };
    // Part i checks the frames numbered [total * i / parts, total * (i + 1) /
    // parts) in the runs' order, wherever those lie.
    auto check_part = [&](std::uint64_t begin, std::uint64_t end) -> Result<void> {
        std::uint64_t before = 0;  // frames to check in the runs before this one
        for (const FrameRun& run : runs) {
            const std::uint64_t length = run.last - run.first;
            // With runs [10, 14) and [20, 26) in 2 parts, part 1 covers numbers 5 to 9. The first
            // run gives lo 5 and hi 4 and is skipped; the second starts at number 4, so frames 21
            // to 25 are checked.
            const std::uint64_t lo = std::max(begin, before), hi = std::min(end, before + length);
            if (lo < hi)
                if (auto r = check_frames(run.first + (lo - before), run.first + (hi - before)); !r) return r;
            before += length;
            if (before >= end) break;
        }
        return {};
    };
    // Each part writes only its own element and the vector is not resized meanwhile, so the parts
    // need no lock between them.
    std::vector<Result<void>> results(parts);
    // Neighbouring parts compute their shared bound in the same way, so no frame is missed or
    // checked twice: 10 frames in 3 parts split at 0, 3, 6 and 10.
    run_frame_pass_parts(parts,
                         [&](unsigned i) { results[i] = check_part(total * i / parts, total * (i + 1) / parts); });
    // Parts lie in frame order, so the first part's fault is the run's first.
    for (auto& result : results)
        if (!result) return result;
    return {};
}

Result<std::vector<SampleFrame>> decode_sample_frames(std::span<const std::uint8_t> body,
                                                      const std::vector<SampleChannelDescriptor>& channels,
                                                      std::uint64_t base_index) {
    auto size = frame_size_of_channels(channels);
    if (!size) return std::unexpected(std::move(size.error()));
    // Bytes after the last whole frame are left out without an error.
    const std::uint64_t count = body.size() / *size;
    std::vector<SampleFrame> frames;
    frames.reserve(count);
    for (std::uint64_t k = 0; k < count; ++k) {
        // Tested frame by frame, so a fault in an earlier frame is returned ahead of the overflow.
        // Either error discards the frames decoded so far.
        if (base_index > std::numeric_limits<std::uint64_t>::max() - k)
            return fail(SampleStreamError::OffsetOverflow{});
        auto f = decode_sample_frame_body(channels, base_index + k, body.subspan(k * *size, *size));
        if (!f) return std::unexpected(std::move(f.error()));
        frames.push_back(std::move(*f));
    }
    return frames;
}

Result<std::uint64_t> sample_stream_frame_size(const SampleStreamDescriptor& descriptor) {
    if (auto r = validate_sample_stream_descriptor(descriptor); !r) return std::unexpected(std::move(r.error()));
    return frame_size_of_channels(descriptor.channels);
}

Result<SampleStreamRecording> load_sample_stream_recording(SampleStreamDescriptor descriptor,
                                                           std::uint64_t descriptor_len,
                                                           std::uint64_t first_sample_index,
                                                           std::span<const std::uint8_t> payload) {
    auto rec = empty_recording(std::move(descriptor), descriptor_len, first_sample_index);
    if (!rec) return rec;
    // check_frame_run passes over a trailing partial frame, so it has to be refused here.
    if (payload.size() % rec->frame_size != 0)
        return fail(SampleStreamError::PartialFrame{payload.size(), rec->frame_size});
    if (auto r = check_frame_run(payload, rec->frame_size, first_sample_index); !r)
        return std::unexpected(std::move(r.error()));
    // Copied only once the check has passed, so the recording does not depend on the caller's
    // bytes and a refused payload costs no copy.
    rec->frame_bytes = std::vector<std::uint8_t>(payload.begin(), payload.end());
    return rec;
}

Result<SampleStreamRecording> adopt_sample_stream_frames(SampleStreamDescriptor descriptor,
                                                         std::uint64_t descriptor_len, std::uint64_t first_sample_index,
                                                         FrameBytes&& payload) {
    // The frame size is not known yet, so the run is left open-ended and the overload below cuts
    // it to the payload's frames.
    const FrameRun whole{0, std::numeric_limits<std::uint64_t>::max()};
    return adopt_sample_stream_frames(std::move(descriptor), descriptor_len, first_sample_index, std::move(payload),
                                      std::span(&whole, 1));
}

Result<SampleStreamRecording> adopt_sample_stream_frames(SampleStreamDescriptor descriptor,
                                                         std::uint64_t descriptor_len, std::uint64_t first_sample_index,
                                                         FrameBytes&& payload, std::span<const FrameRun> unchecked) {
    auto rec = empty_recording(std::move(descriptor), descriptor_len, first_sample_index);
    if (!rec) return rec;
    if (payload.size() % rec->frame_size != 0)
        return fail(SampleStreamError::PartialFrame{payload.size(), rec->frame_size});
    // Runs are held to the payload's frames.
    const std::uint64_t count = payload.size() / rec->frame_size;
    std::vector<FrameRun> runs;
    std::uint64_t bytes = 0;
    for (const FrameRun& run : unchecked) {
        const FrameRun held{std::min(run.first, count), std::min(run.last, count)};
        // With 100 frames, a run from 90 to the maximum becomes [90, 100), while [120, 130)
        // shrinks to [100, 100) and is dropped. Reversed runs go as well, which keeps the length
        // sums from wrapping.
        if (held.first >= held.last) continue;
        runs.push_back(held);
        bytes += (held.last - held.first) * rec->frame_size;
    }
    // A recording of many megabytes is checked in parts on a few cores.
    const unsigned parts = frame_pass_parts(bytes, payload);
    // The payload is only read here and moved afterwards, so on a failure it has not been taken
    // from the caller's object.
    if (auto r = check_frame_runs_in_parts(payload, rec->frame_size, first_sample_index, runs, parts); !r)
        return std::unexpected(std::move(r.error()));
    rec->frame_bytes = std::move(payload);
    return rec;
}

Result<SampleStreamRecording> sample_stream_recording_from_frames(SampleStreamDescriptor descriptor,
                                                                  std::uint64_t descriptor_len,
                                                                  std::uint64_t first_sample_index,
                                                                  const std::vector<SampleFrame>& frames) {
    auto rec = empty_recording(std::move(descriptor), descriptor_len, first_sample_index);
    if (!rec) return rec;
    const std::size_t channels = rec->slots.size();
    std::vector<std::uint8_t> bytes(frames.size() * rec->frame_size);
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const SampleFrame& f = frames[k];
        // The error carries the first channel index at which the two counts part: 2 samples for 3
        // channels give index 2, and 5 samples give index 3.
        if (f.samples.size() != channels)
            return fail(SampleStreamError::ChannelIndexOutOfRange{std::min(f.samples.size(), channels), channels});
        std::uint8_t* out = bytes.data() + k * rec->frame_size;
        out[0] = f.service;
        // The complement is not part of a decoded frame, so it is formed anew: 0x01 is stored with
        // 0xFE.
        out[1] = static_cast<std::uint8_t>(f.service ^ 0xFF);
        for (std::size_t c = 0; c < channels; ++c) {
            // A 4-byte value in a 2-byte slot would run into the next channel or past the frame,
            // so the types are compared before anything is stored.
            if (f.samples[c].type != rec->slots[c].type)
                return fail(SampleStreamError::InvalidFormat{
                    rec->descriptor.channels[c].id + ": frame " + std::to_string(k) + " holds a " +
                    std::string(sample_type_name(f.samples[c].type)) + " sample"});
            store_sample(out + rec->slots[c].offset, f.samples[c]);
        }
    }
    rec->frame_bytes = std::move(bytes);
    return rec;
}

Result<SampleStreamRecording> parse_stored_sample_recording(std::span<const std::uint8_t> bytes,
                                                            std::uint64_t max_bytes, std::uint64_t descriptor_limit) {
    const std::uint64_t len = bytes.size();
    if (len > max_bytes) return fail(SampleStreamError::StreamExceedsMaxBytes{len, max_bytes});
    if (len < 4) return fail(SampleStreamError::MissingDescriptorLengthPrefix{});
    // Each byte is widened to 64 bits before its shift, so 4 + d below cannot wrap. Bytes 10 01 00
    // 00 in hexadecimal give a length of 272.
    const std::uint64_t d = std::uint64_t{bytes[0]} | (std::uint64_t{bytes[1]} << 8) | (std::uint64_t{bytes[2]} << 16) |
                            (std::uint64_t{bytes[3]} << 24);
    // The limit is tested before the truncation, so an oversized length is reported as such even
    // when the image is also too short to hold it.
    if (d > descriptor_limit) return fail(SampleStreamError::DescriptorLengthExceedsLimit{d, descriptor_limit});
    if (len < 4 + d) return fail(SampleStreamError::DescriptorTruncated{4 + d, len});
    // A view into the image, not a copy, so it holds only as long as the caller's bytes do.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data() + 4), d);
    auto descriptor = parse_sample_stream_descriptor_text(text);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    // A stored image holds no start index, so its frames count from 0.
    auto rec = empty_recording(std::move(*descriptor), d, 0);
    if (!rec) return rec;
    // An image that ends with its descriptor leaves an empty span here, which passes both checks
    // and gives a recording of no frames.
    const auto frames = bytes.subspan(4 + d);
    if (frames.size() % rec->frame_size != 0)
        return fail(SampleStreamError::PartialFrame{frames.size(), rec->frame_size});
    if (auto r = check_frame_run(frames, rec->frame_size, 0); !r) return std::unexpected(std::move(r.error()));
    rec->frame_bytes = std::vector<std::uint8_t>(frames.begin(), frames.end());
    return rec;
}

}  // namespace sample_stream
