/*
 * Ties the channel structs to their JSON keys and gives the colour hint a reader of its own. A
 * channel descriptor takes its display range, zones, state values, scale and presentation through
 * the tables above its own. Display-range and zone bounds must pass a finiteness check on the way
 * in.
 */
#include "protocol/sample_stream/channel.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace {

// Refuses NaN and both infinities; it sees one bound at a time, so min and max are not compared
// here.
codec::Result<void> finite_bound(const double& bound) {
    if (!std::isfinite(bound)) return codec::fail("sample channel display bounds must be finite");
    return {};
}

// An absent bound passes, so a zone with min 80 and no max is accepted.
codec::Result<void> optional_finite_bound(const std::optional<double>& bound) {
    return bound ? finite_bound(*bound) : codec::Result<void>{};
}

}  // namespace

PLORIMETH_STRICT_RECORD(ProtocolSampleStreamDisplayRange, required("min", &T::min).checked(&finite_bound),
                        required("max", &T::max).checked(&finite_bound));

PLORIMETH_STRICT_RECORD(ProtocolSampleStreamZone, required("class", &T::zone_class),
                        optional("min", &T::min).checked(&optional_finite_bound),
                        optional("max", &T::max).checked(&optional_finite_bound));

PLORIMETH_RECORD(ProtocolSampleStreamStateValueDescriptor, required("value", &T::value), required("label", &T::label));

PLORIMETH_RECORD(ProtocolSampleStreamSampleScale, required("num", &T::num), required("den", &T::den));

PLORIMETH_RECORD(ProtocolSampleStreamChannelPresentation,
                 defaulted("sample_waveform", &T::sample_waveform, WriteRule::omit_default));

// Empty zones and state_values are left out on writing, so [] and a missing key are not kept
// apart.
PLORIMETH_RECORD(ProtocolSampleStreamChannelDescriptor, required("id", &T::id), required("name", &T::name),
                 required("unit", &T::unit), defaulted("display_range", &T::display_range, WriteRule::omit_absent),
                 defaulted("color_hint", &T::color_hint, WriteRule::omit_absent),
                 defaulted("zones", &T::zones, WriteRule::omit_empty),
                 defaulted("kind", &T::kind, WriteRule::omit_default),
                 defaulted("state_values", &T::state_values, WriteRule::omit_empty),
                 defaulted("behavior_timeline", &T::behavior_timeline, WriteRule::omit_absent),
                 defaulted("presentation", &T::presentation, WriteRule::omit_default),
                 required("sample_type", &T::sample_type), required("scale", &T::scale));

codec::Result<ProtocolSampleStreamColorHintText> codec::Codec<ProtocolSampleStreamColorHintText>::read(Source& source) {
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    // Strings are taken directly because JSON text would add quotes; the number 12 becomes the
    // text 12 and is later written as a string.
    if (const std::string* text = value->as_string()) return ProtocolSampleStreamColorHintText(*text);
    return ProtocolSampleStreamColorHintText(codec::to_json_text(*value));
}
