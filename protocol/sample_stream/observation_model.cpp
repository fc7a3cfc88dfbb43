#include "protocol/sample_stream/observation_model.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace stored {

codec::Result<void> check_body_from_model_quaternion(const std::array<double, 4>& q) {
    const auto [x, y, z, w] = q;
    const double norm = ((x * x + y * y) + z * z) + w * w;
    const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    // A NaN norm (from an overflowing square) fails the comparison too.
    if (finite && std::abs(norm - 1.0) <= 0.0001) return {};
    return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
}

codec::Result<void> optional_body_from_model_rule(const std::optional<std::array<double, 4>>& q) {
    if (q) return check_body_from_model_quaternion(*q);
    return {};
}

}  // namespace stored

template <> struct codec::RecordSpec<ProtocolObservationModelDescriptor> {
    using T = ProtocolObservationModelDescriptor;
    static constexpr std::string_view type_name = "ProtocolObservationModelDescriptor";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("model_id", &T::model_id).checked(&stored::identifier_rule),
        codec::required("display_name", &T::display_name), codec::required("format", &T::format),
        codec::required("path", &T::path), codec::required("byte_len", &T::byte_len),
        codec::required("sha256", &T::sha256),
        codec::defaulted("body_from_model", &T::body_from_model, codec::WriteRule::omit_absent)
            .checked(&stored::optional_body_from_model_rule));
};

template <> struct codec::RecordSpec<ProtocolRigidPoseMapping> {
    using T = ProtocolRigidPoseMapping;
    static constexpr std::string_view type_name = "ProtocolRigidPoseMapping";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("representation", &T::representation),
        codec::required("channel_ids", &T::channel_ids)
            .checked(&stored::identifiers_rule<std::array<Identifier, 4>>),
        codec::required("body_frame", &T::body_frame));
};

template <> struct codec::RecordSpec<ProtocolSpatialPositionMapping> {
    using T = ProtocolSpatialPositionMapping;
    static constexpr std::string_view type_name = "ProtocolSpatialPositionMapping";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("channel_ids", &T::channel_ids)
                                                     .checked(&stored::identifiers_rule<std::array<Identifier, 3>>));
};

template <> struct codec::RecordSpec<ProtocolSpatialJointMapping> {
    using T = ProtocolSpatialJointMapping;
    static constexpr std::string_view type_name = "ProtocolSpatialJointMapping";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("node_name", &T::node_name),
                                                 codec::required("channel_id", &T::channel_id).checked(&stored::identifier_rule));
};

template <> struct codec::RecordSpec<ProtocolSpatialVariant> {
    using T = ProtocolSpatialVariant;
    static constexpr std::string_view type_name = "ProtocolSpatialVariant";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("variant_id", &T::variant_id).checked(&stored::identifier_rule),
                                                 codec::required("display_name", &T::display_name),
                                                 codec::required("node_name", &T::node_name));
};

template <> struct codec::RecordSpec<ProtocolSpatialVariants> {
    using T = ProtocolSpatialVariants;
    static constexpr std::string_view type_name = "ProtocolSpatialVariants";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("default_variant_id", &T::default_variant_id).checked(&stored::identifier_rule),
        codec::required("options", &T::options));
};

template <> struct codec::RecordSpec<ProtocolSampleStreamView> {
    using T = ProtocolSampleStreamView;
    static constexpr std::string_view type_name = "ProtocolSampleStreamView";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &T::view_id).checked(&stored::identifier_rule),
        codec::required("kind", &T::kind),
        codec::required("pose", &T::pose),
        codec::defaulted("reference_pose", &T::reference_pose, codec::WriteRule::omit_absent),
        codec::defaulted("position", &T::position, codec::WriteRule::omit_absent),
        codec::defaulted("joints", &T::joints, codec::WriteRule::omit_absent),
        codec::defaulted("variants", &T::variants, codec::WriteRule::omit_absent),
        codec::defaulted("readout_channel_ids", &T::readout_channel_ids, codec::WriteRule::omit_empty)
            .checked(&stored::identifiers_rule<std::vector<Identifier>>),
        codec::required("model", &T::model));
};

template struct codec::Codec<ProtocolObservationModelDescriptor>;
template struct codec::Codec<ProtocolRigidPoseMapping>;
template struct codec::Codec<ProtocolSpatialPositionMapping>;
template struct codec::Codec<ProtocolSpatialJointMapping>;
template struct codec::Codec<ProtocolSpatialVariant>;
template struct codec::Codec<ProtocolSpatialVariants>;
template struct codec::Codec<ProtocolSampleStreamView>;
