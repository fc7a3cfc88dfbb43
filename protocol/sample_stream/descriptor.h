#pragma once
// The sample-stream descriptor (`descriptor.json` of a sample-stream artifact
// and the header of a stored sample recording), its exact rate, and the
// projected timing that answers report beside sample times.
//
// Every descriptor is read through `WireDescriptor`, which still accepts the
// legacy sample interval `dt_us` in place of `timebase`; every writer emits the
// current form.

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/channel.h"
#include "protocol/common/validated_text.h"
#include "protocol/sample_stream/observation_model.h"

struct ProtocolSampleStreamRateRational {
    std::uint64_t numerator = 0;
    std::uint64_t denominator = 0;
    friend bool operator==(const ProtocolSampleStreamRateRational&, const ProtocolSampleStreamRateRational&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamRateRational);
};

// samples per second = numerator / denominator
struct ProtocolSampleStreamTimebase {
    ProtocolSampleStreamRateRational samples_per_second;
    friend bool operator==(const ProtocolSampleStreamTimebase&, const ProtocolSampleStreamTimebase&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamTimebase);
};

PLORIMETH_ENUM(ProtocolSampleStreamProjectedTimeUnit, us);
PLORIMETH_ENUM(ProtocolSampleStreamProjectedTimePrecision, exact, quantized);

struct ProtocolSampleStreamProjectedTiming {
    ProtocolSampleStreamTimebase timebase;
    ProtocolSampleStreamProjectedTimeUnit projected_time_unit = ProtocolSampleStreamProjectedTimeUnit::us;
    ProtocolSampleStreamProjectedTimePrecision precision = ProtocolSampleStreamProjectedTimePrecision::exact;
    std::uint64_t max_endpoint_error_ns_exclusive = 0;
    friend bool operator==(const ProtocolSampleStreamProjectedTiming&,
                           const ProtocolSampleStreamProjectedTiming&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamProjectedTiming);
};

struct ProtocolSampleStreamDescriptor {
    std::vector<ProtocolSampleStreamView> views;
    std::string format_id;
    std::uint16_t format_version = 0;
    std::optional<std::string> series_id;
    Timestamp series_start_time;
    ProtocolSampleStreamTimebase timebase;
    std::optional<std::uint64_t> expected_duration_ms;
    std::uint64_t frame_size_bytes = 0;
    std::vector<ProtocolSampleStreamChannelDescriptor> channels;
    friend bool operator==(const ProtocolSampleStreamDescriptor&, const ProtocolSampleStreamDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamDescriptor);
};

// The read form.  Its post-read check applies the legacy rate rule, so a read
// WireDescriptor always has its timebase.
struct WireDescriptor {
    std::vector<ProtocolSampleStreamView> views;
    std::string format_id;
    std::uint16_t format_version = 0;
    std::optional<std::string> series_id;
    Timestamp series_start_time;
    std::optional<ProtocolSampleStreamTimebase> timebase;
    std::optional<std::uint64_t> dt_us;
    std::optional<std::uint64_t> expected_duration_ms;
    std::uint64_t frame_size_bytes = 0;
    std::vector<ProtocolSampleStreamChannelDescriptor> channels;
    friend bool operator==(const WireDescriptor&, const WireDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(WireDescriptor);
};

// Descriptors are read through WireDescriptor and the legacy rule, also where
// they are read in place as a member or a list element.
template <>
codec::Result<ProtocolSampleStreamDescriptor> codec::Codec<ProtocolSampleStreamDescriptor>::read(codec::Source& source);
template <>
codec::Result<void> codec::Codec<ProtocolSampleStreamDescriptor>::read_into(codec::Source& source,
                                                                            ProtocolSampleStreamDescriptor& out);

// The legacy rule: `timebase` when present, else 1000000 / `dt_us` brought to
// lowest terms (validation accepts only reduced rates, and an interval such
// as 1000 us would otherwise never validate), else "missing field `timebase`".
codec::Result<ProtocolSampleStreamDescriptor> convert_wire_descriptor(WireDescriptor wire);

// One whole descriptor document (`descriptor.json`): one value followed only
// by white space, nesting budget 128.
codec::Result<ProtocolSampleStreamDescriptor> read_wire_descriptor_document(std::string_view bytes);
codec::Result<ProtocolSampleStreamDescriptor> read_protocol_sample_stream_descriptor_from_stream(std::istream& stream);

void write_protocol_sample_stream_descriptor(const ProtocolSampleStreamDescriptor& descriptor, std::string& out);
codec::JsonValue serialize_protocol_sample_stream_descriptor_to_value(const ProtocolSampleStreamDescriptor& descriptor);
