/*
 * Turns the bytes of one stored sample frame into protocol metadata: index, timestamp, service
 * byte and quality flags. Preparing checks the protocol descriptor, converts it and works out the
 * frame size; describing then measures and decodes a frame against that result before filling in
 * the fields. The one-frame call chains the two steps and passes on the first error.
 */
#include "observation-core/sample_stream/stored_frame_metadata.h"

#include "observation-core/sample_stream/recording.h"
#include "observation-core/sample_stream/sample.h"
#include "observation-core/spatial/spatial_views.h"



sample_stream::Result<StoredFrameDescriber> prepare_stored_frame_describer(const ProtocolSampleStreamDescriptor& d) {
    if (auto reason = validate_sample_stream_views(d)) return sample_stream::fail(SampleStreamError::InvalidSpatialView{*reason});
    auto core = sample_stream::convert_sample_stream_descriptor_from_protocol(d);
    if (!core) return std::unexpected(core.error());
    if (auto valid = sample_stream::validate_sample_stream_descriptor(*core); !valid) return std::unexpected(valid.error());
    // The size is 2 plus 2 for an i16 or u16 channel and 4 for any other type: one i16 and one
    // 4-byte channel give 2 + 2 + 4 = 8.
    std::uint64_t size = 2;
    for (const auto& c : d.channels) {
        const std::uint64_t width =
            c.sample_type == ProtocolSampleStreamSampleType::i16 || c.sample_type == ProtocolSampleStreamSampleType::u16 ? 2 : 4;
        if (__builtin_add_overflow(size, width, &size)) return sample_stream::fail(SampleStreamError::OffsetOverflow{});
    }
    return StoredFrameDescriber{std::move(*core), size};
}

sample_stream::Result<ProtocolSampleStreamFrameMetadata> describe_prepared_sample_frame(
    const StoredFrameDescriber& p, std::uint64_t k, std::span<const std::uint8_t> frame) {
    if (frame.size() != p.frame_size)
        return sample_stream::fail(SampleStreamError::PartialFrame{frame.size(), p.frame_size});
    // The decoded samples are dropped; decoding here just proves that the body is valid for these
    // channels.
    if (auto decoded = sample_stream::decode_sample_frame_body(p.descriptor.channels, k, frame); !decoded)
        return std::unexpected(decoded.error());
    const std::uint64_t num = p.descriptor.rate_numerator, den = p.descriptor.rate_denominator;
    unsigned __int128 product = 0;
    // Time is k * den * 1000000 / num, rounded down: k = 1 at 3/1 gives 333333. The first product
    // fits in 128 bits, so the check guards the second. A zero num is caught before the division.
    if (num == 0 || __builtin_mul_overflow((unsigned __int128)k * den, (unsigned __int128)1000000, &product))
        return sample_stream::fail(SampleStreamError::OffsetOverflow{});
    const unsigned __int128 quotient = product / num;
    if (quotient > UINT64_MAX) return sample_stream::fail(SampleStreamError::OffsetOverflow{});
    ProtocolSampleStreamFrameMetadata m;
    m.sequence = k;
    m.body_len = frame.size();
    m.sample_index = k;
    m.timestamp_us = static_cast<std::uint64_t>(quotient);
    m.service = frame[0];
    sample_stream::append_service_quality_flags(m.quality_flags, frame[0]);
    m.integrity.status = ProtocolSampleStreamFrameIntegrityStatus::not_present;
    return m;
}

sample_stream::Result<ProtocolSampleStreamFrameMetadata> describe_stored_sample_frame(
    const ProtocolSampleStreamDescriptor& d, std::uint64_t k, std::span<const std::uint8_t> frame) {
    auto prepared = prepare_stored_frame_describer(d);
    if (!prepared) return std::unexpected(prepared.error());
    return describe_prepared_sample_frame(*prepared, k, frame);
}
