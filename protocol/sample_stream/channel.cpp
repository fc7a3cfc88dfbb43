#include "protocol/sample_stream/channel.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace {

codec::Result<void> finite_bound(const double& bound) {
    if (!std::isfinite(bound)) return codec::fail("sample channel display bounds must be finite");
    return {};
}

codec::Result<void> optional_finite_bound(const std::optional<double>& bound) {
    return bound ? finite_bound(*bound) : codec::Result<void>{};
}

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
    static constexpr auto fields = codec::fields(codec::required("min", &T::min).checked(&finite_bound),
                                                 codec::required("max", &T::max).checked(&finite_bound));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamZone> {
    using T = ProtocolSampleStreamZone;
    static constexpr std::string_view type_name = "ProtocolSampleStreamZone";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("class", &T::zone_class),
                                                 codec::optional("min", &T::min).checked(&optional_finite_bound),
                                                 codec::optional("max", &T::max).checked(&optional_finite_bound));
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
    static constexpr auto fields =
        codec::fields(codec::defaulted("sample_waveform", &T::sample_waveform, WriteRule::omit_default));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamChannelDescriptor> {
    using T = ProtocolSampleStreamChannelDescriptor;
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelDescriptor";
    static constexpr auto fields = codec::fields(
        codec::required("id", &T::id),
        codec::required("name", &T::name),
        codec::required("unit", &T::unit),
        codec::defaulted("display_range", &T::display_range, WriteRule::omit_absent),
        codec::defaulted("color_hint", &T::color_hint, WriteRule::omit_absent),
        codec::defaulted("zones", &T::zones, WriteRule::omit_empty),
        codec::defaulted("kind", &T::kind, WriteRule::omit_default),
        codec::defaulted("state_values", &T::state_values, WriteRule::omit_empty),
        codec::defaulted("behavior_timeline", &T::behavior_timeline, WriteRule::omit_absent),
        codec::defaulted("presentation", &T::presentation, WriteRule::omit_default),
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

template struct codec::Codec<ProtocolSampleStreamChannelKind>;
template struct codec::Codec<ProtocolSampleStreamSampleType>;
template struct codec::Codec<ProtocolSampleStreamZoneClass>;
template struct codec::Codec<ProtocolSampleStreamDisplayRange>;
template struct codec::Codec<ProtocolSampleStreamZone>;
template struct codec::Codec<ProtocolSampleStreamStateValueDescriptor>;
template struct codec::Codec<ProtocolSampleStreamSampleScale>;
template struct codec::Codec<ProtocolSampleStreamChannelPresentation>;
template struct codec::Codec<ProtocolSampleStreamChannelDescriptor>;
