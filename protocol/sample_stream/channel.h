#pragma once
// Sample-stream channel descriptors: one per channel of a sample stream, with
// its sample type, scale, display hints, state values and timeline mapping.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/timeline_mapping.h"
#include "protocol/common/validated_text.h"

PLORIMETH_ENUM(ProtocolSampleStreamChannelKind, continuous, state);
PLORIMETH_ENUM(ProtocolSampleStreamSampleType, i16, u16, i32, f32);
PLORIMETH_ENUM(ProtocolSampleStreamZoneClass, normal, outside_normal, danger);

struct ProtocolSampleStreamDisplayRange {
    double min = 0;
    double max = 0;
    friend bool operator==(const ProtocolSampleStreamDisplayRange&, const ProtocolSampleStreamDisplayRange&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamDisplayRange);
};

struct ProtocolSampleStreamZone {
    ProtocolSampleStreamZoneClass zone_class = ProtocolSampleStreamZoneClass::normal;  // key "class"
    std::optional<double> min;
    std::optional<double> max;
    friend bool operator==(const ProtocolSampleStreamZone&, const ProtocolSampleStreamZone&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamZone);
};

struct ProtocolSampleStreamStateValueDescriptor {
    std::int64_t value = 0;
    std::string label;
    friend bool operator==(const ProtocolSampleStreamStateValueDescriptor&,
                           const ProtocolSampleStreamStateValueDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamStateValueDescriptor);
};

// value = num x raw / den
struct ProtocolSampleStreamSampleScale {
    std::int64_t num = 0;
    std::int64_t den = 0;
    friend bool operator==(const ProtocolSampleStreamSampleScale&, const ProtocolSampleStreamSampleScale&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamSampleScale);
};

struct ProtocolSampleStreamChannelPresentation {
    bool sample_waveform = true;
    friend bool operator==(const ProtocolSampleStreamChannelPresentation&,
                           const ProtocolSampleStreamChannelPresentation&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamChannelPresentation);
};

// A channel's colour hint as read: whatever JSON value stands under the key
// becomes text (a string as it is, anything else as its compact JSON), so a
// producer's odd hint survives a round trip.  Null means no hint.
struct ProtocolSampleStreamColorHintText : std::string {
    using std::string::string;
    ProtocolSampleStreamColorHintText() = default;
    ProtocolSampleStreamColorHintText(std::string text) : std::string(std::move(text)) {}
};

struct ProtocolSampleStreamChannelDescriptor {
    Identifier id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<ProtocolSampleStreamColorHintText> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    ProtocolSampleStreamChannelKind kind = ProtocolSampleStreamChannelKind::continuous;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    std::optional<ProtocolBehaviorTimelineChannelMapping> behavior_timeline;
    ProtocolSampleStreamChannelPresentation presentation;
    ProtocolSampleStreamSampleType sample_type = ProtocolSampleStreamSampleType::i16;
    ProtocolSampleStreamSampleScale scale;
    friend bool operator==(const ProtocolSampleStreamChannelDescriptor&,
                           const ProtocolSampleStreamChannelDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamChannelDescriptor);
};

template <> struct codec::Codec<ProtocolSampleStreamColorHintText> {
    static Result<ProtocolSampleStreamColorHintText> read(Source& source);
    static void write(const ProtocolSampleStreamColorHintText& value, Sink& sink) { sink.string(value); }
};
