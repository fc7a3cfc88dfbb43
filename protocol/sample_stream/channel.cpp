#include "protocol/sample_stream/channel.h"

#include <cmath>

#include "protocol/codec/declare.h"

using namespace sample_stream_text;

namespace {

codec::Result<void> require_finite_bound(std::optional<double> bound) {
    if (bound && !std::isfinite(*bound)) return codec::fail("sample channel display bounds must be finite");
    return {};
}

// The writers' view of a channel: members that are left out by value become
// optionals that are absent exactly when they are not written.
struct ChannelDescriptorWriteForm {
    Identifier id;
    std::string name;
    std::string unit;
    std::optional<ProtocolSampleStreamDisplayRange> display_range;
    std::optional<ProtocolSampleStreamColorHintText> color_hint;
    std::vector<ProtocolSampleStreamZone> zones;
    std::optional<ProtocolSampleStreamChannelKind> kind;
    std::vector<ProtocolSampleStreamStateValueDescriptor> state_values;
    std::optional<ProtocolBehaviorTimelineChannelMapping> behavior_timeline;
    std::optional<ProtocolSampleStreamChannelPresentation> presentation;
    ProtocolSampleStreamSampleType sample_type = ProtocolSampleStreamSampleType::i16;
    ProtocolSampleStreamSampleScale scale;
};

struct PresentationWriteForm {
    std::optional<bool> sample_waveform;
};

}  // namespace

template <> struct codec::EnumSpec<ProtocolSampleStreamChannelKind> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelKind";
    static constexpr std::array<std::string_view, 2> names = {"continuous", "state"};
};
template <> struct codec::EnumSpec<ProtocolSampleStreamSampleType> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamSampleType";
    static constexpr std::array<std::string_view, 4> names = {"i16", "u16", "i32", "f32"};
};
template <> struct codec::EnumSpec<ProtocolSampleStreamZoneClass> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamZoneClass";
    static constexpr std::array<std::string_view, 3> names = {"normal", "outside_normal", "danger"};
};

template <> struct codec::RecordSpec<ProtocolSampleStreamDisplayRange> {
    using T = ProtocolSampleStreamDisplayRange;
    static constexpr std::string_view type_name = "ProtocolSampleStreamDisplayRange";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("min", &T::min),
                                                 codec::required("max", &T::max));
    static Result<void> check(T& range) {
        if (auto r = require_finite_bound(range.min); !r) return r;
        return require_finite_bound(range.max);
    }
};

template <> struct codec::RecordSpec<ProtocolSampleStreamZone> {
    using T = ProtocolSampleStreamZone;
    static constexpr std::string_view type_name = "ProtocolSampleStreamZone";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("class", &T::zone_class),
                                                 codec::optional("min", &T::min),
                                                 codec::optional("max", &T::max));
    static Result<void> check(T& zone) {
        if (auto r = require_finite_bound(zone.min); !r) return r;
        return require_finite_bound(zone.max);
    }
};

template <> struct codec::RecordSpec<ProtocolSampleStreamStateValueDescriptor> {
    using T = ProtocolSampleStreamStateValueDescriptor;
    static constexpr std::string_view type_name = "ProtocolSampleStreamStateValueDescriptor";
    static constexpr auto fields = codec::fields(codec::required("value", &T::value),
                                                 codec::required("label", &T::label));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamSampleScale> {
    using T = ProtocolSampleStreamSampleScale;
    static constexpr std::string_view type_name = "ProtocolSampleStreamSampleScale";
    static constexpr auto fields = codec::fields(codec::required("num", &T::num),
                                                 codec::required("den", &T::den));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamChannelPresentation> {
    using T = ProtocolSampleStreamChannelPresentation;
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelPresentation";
    static constexpr auto fields = codec::fields(codec::defaulted("sample_waveform", &T::sample_waveform));
};

template <> struct codec::RecordSpec<PresentationWriteForm> {
    using T = PresentationWriteForm;
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelPresentation";
    static constexpr auto fields =
        codec::fields(codec::defaulted("sample_waveform", &T::sample_waveform, WriteRule::omit_absent));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamChannelDescriptor> {
    using T = ProtocolSampleStreamChannelDescriptor;
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelDescriptor";
    static constexpr auto fields = codec::fields(
        codec::required("id", &T::id),
        codec::required("name", &T::name),
        codec::required("unit", &T::unit),
        codec::defaulted("display_range", &T::display_range),
        codec::defaulted("color_hint", &T::color_hint),
        codec::defaulted("zones", &T::zones),
        codec::defaulted("kind", &T::kind),
        codec::defaulted("state_values", &T::state_values),
        codec::defaulted("behavior_timeline", &T::behavior_timeline),
        codec::defaulted("presentation", &T::presentation),
        codec::required("sample_type", &T::sample_type),
        codec::required("scale", &T::scale));
    static Result<void> check(T& channel) { return require_identifier(channel.id); }
};

template <> struct codec::RecordSpec<ChannelDescriptorWriteForm> {
    using T = ChannelDescriptorWriteForm;
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelDescriptor";
    static constexpr auto fields = codec::fields(
        codec::required("id", &T::id),
        codec::required("name", &T::name),
        codec::required("unit", &T::unit),
        codec::defaulted("display_range", &T::display_range, WriteRule::omit_absent),
        codec::defaulted("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::defaulted("zones", &T::zones, WriteRule::omit_empty),
        codec::defaulted("kind", &T::kind, WriteRule::omit_absent),
        codec::defaulted("state_values", &T::state_values, WriteRule::omit_empty),
        codec::defaulted("behavior_timeline", &T::behavior_timeline, WriteRule::omit_absent),
        codec::defaulted("presentation", &T::presentation, WriteRule::omit_absent),
        codec::required("sample_type", &T::sample_type),
        codec::required("scale", &T::scale));
};

codec::Result<ProtocolSampleStreamColorHintText> codec::Codec<ProtocolSampleStreamColorHintText>::read(
    Source& source) {
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    if (const std::string* text = value->as_string()) return ProtocolSampleStreamColorHintText(*text);
    return ProtocolSampleStreamColorHintText(codec::to_json_text(*value));
}

template <>
void codec::Codec<ProtocolSampleStreamChannelPresentation>::write(
    const ProtocolSampleStreamChannelPresentation& value, codec::Sink& sink) {
    PresentationWriteForm form;
    if (!value.sample_waveform) form.sample_waveform = false;
    Codec<PresentationWriteForm>::write(form, sink);
}

template <>
void codec::Codec<ProtocolSampleStreamChannelDescriptor>::write(
    const ProtocolSampleStreamChannelDescriptor& value, codec::Sink& sink) {
    ChannelDescriptorWriteForm form{value.id,           value.name,         value.unit,
                                    value.display_range, value.color_hint,  value.zones,
                                    std::nullopt,        value.state_values, value.behavior_timeline,
                                    std::nullopt,        value.sample_type, value.scale};
    if (value.kind != ProtocolSampleStreamChannelKind::continuous) form.kind = value.kind;
    if (!value.presentation.sample_waveform) form.presentation = value.presentation;
    Codec<ChannelDescriptorWriteForm>::write(form, sink);
}

template struct codec::Codec<ProtocolSampleStreamChannelKind>;
template struct codec::Codec<ProtocolSampleStreamSampleType>;
template struct codec::Codec<ProtocolSampleStreamZoneClass>;
template struct codec::Codec<ProtocolSampleStreamDisplayRange>;
template struct codec::Codec<ProtocolSampleStreamZone>;
template struct codec::Codec<ProtocolSampleStreamStateValueDescriptor>;
template struct codec::Codec<ProtocolSampleStreamSampleScale>;
template struct codec::Codec<ProtocolSampleStreamChannelPresentation>;
template struct codec::Codec<ProtocolSampleStreamChannelDescriptor>;
