#include "protocol/sample_stream/descriptor.h"

#include <istream>
#include <iterator>
#include <numeric>

#include "protocol/codec/declare.h"
#include "protocol/common/stream_text.h"

PLORIMETH_RECORD(ProtocolSampleStreamRateRational, required("numerator", &T::numerator),
                 required("denominator", &T::denominator));

PLORIMETH_RECORD(ProtocolSampleStreamTimebase, required("samples_per_second", &T::samples_per_second));

PLORIMETH_RECORD(ProtocolSampleStreamProjectedTiming, required("timebase", &T::timebase),
                 required("projected_time_unit", &T::projected_time_unit), required("precision", &T::precision),
                 required("max_endpoint_error_ns_exclusive", &T::max_endpoint_error_ns_exclusive));

PLORIMETH_RECORD(WireDescriptor, defaulted("views", &T::views, WriteRule::omit_empty),
                 required("format_id", &T::format_id), required("format_version", &T::format_version),
                 optional("series_id", &T::series_id), required("series_start_time", &T::series_start_time),
                 optional("timebase", &T::timebase, WriteRule::omit_absent),
                 optional("dt_us", &T::dt_us, WriteRule::never),
                 optional("expected_duration_ms", &T::expected_duration_ms),
                 required("frame_size_bytes", &T::frame_size_bytes), required("channels", &T::channels));

PLORIMETH_RECORD(ProtocolSampleStreamDescriptor, defaulted("views", &T::views, WriteRule::omit_empty),
                 required("format_id", &T::format_id), required("format_version", &T::format_version),
                 optional("series_id", &T::series_id), required("series_start_time", &T::series_start_time),
                 required("timebase", &T::timebase), optional("expected_duration_ms", &T::expected_duration_ms),
                 required("frame_size_bytes", &T::frame_size_bytes), required("channels", &T::channels));

codec::Result<ProtocolSampleStreamDescriptor> convert_wire_descriptor(WireDescriptor wire) {
    // A present timebase wins, whatever dt_us holds (0 included).
    if (!wire.timebase) {
        if (!wire.dt_us) return codec::fail(codec::message::missing_field("timebase"));
        if (*wire.dt_us == 0) return codec::fail("legacy sample-stream dt_us must be greater than zero");
        // Brought to lowest terms: the stream core accepts only reduced rates,
        // and nearly every legacy interval (1000 us, 20 us) shares a factor
        // with one million.
        const std::uint64_t divisor = std::gcd(std::uint64_t{1000000}, *wire.dt_us);
        wire.timebase = ProtocolSampleStreamTimebase{{1000000 / divisor, *wire.dt_us / divisor}};
    }
    ProtocolSampleStreamDescriptor d;
    d.views = std::move(wire.views);
    d.format_id = std::move(wire.format_id);
    d.format_version = wire.format_version;
    d.series_id = std::move(wire.series_id);
    d.series_start_time = std::move(wire.series_start_time);
    d.timebase = *wire.timebase;
    d.expected_duration_ms = wire.expected_duration_ms;
    d.frame_size_bytes = wire.frame_size_bytes;
    d.channels = std::move(wire.channels);
    return d;
}

template <>
codec::Result<ProtocolSampleStreamDescriptor> codec::Codec<ProtocolSampleStreamDescriptor>::read(
    codec::Source& source) {
    // The conversion's failures carry no position of their own: nested, the
    // enclosing reader places them; as a whole document they stand alone,
    // and they come before any test for trailing content.
    auto wire = Codec<WireDescriptor>::read(source);
    if (!wire) return std::unexpected(std::move(wire.error()));
    return convert_wire_descriptor(std::move(*wire));
}

// Members, list elements and optionals read in place: they must take the
// same road, or a descriptor nested in another record would skip the legacy
// rule and refuse `dt_us`.
template <>
codec::Result<void> codec::Codec<ProtocolSampleStreamDescriptor>::read_into(codec::Source& source,
                                                                            ProtocolSampleStreamDescriptor& out) {
    auto descriptor = read(source);
    if (!descriptor) return std::unexpected(std::move(descriptor.error()));
    out = std::move(*descriptor);
    return {};
}

codec::Result<ProtocolSampleStreamDescriptor> read_wire_descriptor_document(std::string_view bytes) {
    return codec::read_json_text<ProtocolSampleStreamDescriptor>(bytes);
}

codec::Result<ProtocolSampleStreamDescriptor> read_protocol_sample_stream_descriptor_from_stream(std::istream& stream) {
    const std::string bytes = codec::read_rest_of_stream(stream);
    return read_wire_descriptor_document(bytes);
}

void write_protocol_sample_stream_descriptor(const ProtocolSampleStreamDescriptor& descriptor, std::string& out) {
    codec::write_json_text(descriptor, out);
}

codec::JsonValue serialize_protocol_sample_stream_descriptor_to_value(
    const ProtocolSampleStreamDescriptor& descriptor) {
    return codec::write_json_value(descriptor);
}
