/*
 * Defines how observation models and sample stream views are read and written and which values
 * they accept. Each RecordSpec lists the stored keys, sets undeclared keys to be rejected and
 * supplies a check over the whole value. The checks hand ids to the shared identifier rules, and
 * the model descriptor adds a test of its rotation. The explicit instantiations at the end come
 * after all the specs they depend on.
 */
#include "protocol/stored/observation_model.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace stored {

// Accepts a rotation only if its four components are finite and their squares sum to 1 within
// 0.0001. The value is tested and never normalized, so a slightly long quaternion is kept as
// given.
codec::Result<void> check_body_from_model_quaternion(const std::array<double, 4>& q) {
    const auto [x, y, z, w] = q;
    // This is the squared length, with no square root taken. (0, 0, 0, 1.00004) gives about
    // 1.00008 and passes, while (0, 0, 0, 1.0001) gives about 1.0002 and fails.
    const double norm = ((x * x + y * y) + z * z) + w * w;
    // Tested per component, since finite inputs can still overflow in the sum: 1e200 is finite,
    // but its square is infinite and then misses the tolerance.
    const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    // A NaN norm (from an overflowing square) fails the comparison too.
    if (finite && std::abs(norm - 1.0) <= 0.0001) return {};
    // One message covers both a non-finite component and a wrong length, and it names the xyzw
    // order, because the length test cannot notice swapped components.
    return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
}

}  // namespace stored

// body_from_model may be missing and is left out again when absent; the other keys are required.
template <> struct codec::RecordSpec<ProtocolObservationModelDescriptor> {
    using T = ProtocolObservationModelDescriptor;
    static constexpr std::string_view type_name = "ProtocolObservationModelDescriptor";
    // Undeclared keys are set to be rejected, so a key added to the stored form has to be declared
    // in fields before such data can be read.
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("model_id", &T::model_id),
        codec::required("display_name", &T::display_name), codec::required("format", &T::format),
        codec::required("path", &T::path), codec::required("byte_len", &T::byte_len),
        codec::required("sha256", &T::sha256),
        codec::defaulted("body_from_model", &T::body_from_model, codec::WriteRule::omit_absent));
    // The id is tested first, so a descriptor with both a bad id and a bad rotation reports the
    // id.
    static codec::Result<void> check(T& v) {
        if (auto r = stored::require_identifier(v.model_id); !r) return r;
        // Dereferenced only after the presence test; a missing rotation is valid and skips the
        // quaternion rule.
        if (v.body_from_model) return stored::check_body_from_model_quaternion(*v.body_from_model);
        return {};
    }
};

template <> struct codec::RecordSpec<ProtocolRigidPoseMapping> {
    using T = ProtocolRigidPoseMapping;
    static constexpr std::string_view type_name = "ProtocolRigidPoseMapping";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("representation", &T::representation),
        codec::required("channel_ids", &T::channel_ids),
        codec::required("body_frame", &T::body_frame));
    // The identifier rule is applied to the whole channel list in one call; representation and
    // body_frame are not part of this check.
    static codec::Result<void> check(T& v) { return stored::require_identifiers(v.channel_ids); }
};

template <> struct codec::RecordSpec<ProtocolSpatialPositionMapping> {
    using T = ProtocolSpatialPositionMapping;
    static constexpr std::string_view type_name = "ProtocolSpatialPositionMapping";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("channel_ids", &T::channel_ids));
    static codec::Result<void> check(T& v) { return stored::require_identifiers(v.channel_ids); }
};

template <> struct codec::RecordSpec<ProtocolSpatialJointMapping> {
    using T = ProtocolSpatialJointMapping;
    static constexpr std::string_view type_name = "ProtocolSpatialJointMapping";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("node_name", &T::node_name),
                                                 codec::required("channel_id", &T::channel_id));
    // Only channel_id is held to the identifier rule; node_name is passed over as ordinary text.
    static codec::Result<void> check(T& v) { return stored::require_identifier(v.channel_id); }
};

template <> struct codec::RecordSpec<ProtocolSpatialVariant> {
    using T = ProtocolSpatialVariant;
    static constexpr std::string_view type_name = "ProtocolSpatialVariant";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("variant_id", &T::variant_id),
                                                 codec::required("display_name", &T::display_name),
                                                 codec::required("node_name", &T::node_name));
    static codec::Result<void> check(T& v) { return stored::require_identifier(v.variant_id); }
};

template <> struct codec::RecordSpec<ProtocolSpatialVariants> {
    using T = ProtocolSpatialVariants;
    static constexpr std::string_view type_name = "ProtocolSpatialVariants";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("default_variant_id", &T::default_variant_id),
        codec::required("options", &T::options));
    // Covers the form of the default id only. It is not compared with the entries in options,
    // whose own ids are checked by the variant spec above.
    static codec::Result<void> check(T& v) { return stored::require_identifier(v.default_variant_id); }
};

// Only view_id, kind, pose and model are required. Absent optional parts and an empty readout list
// are left out when written, so a minimal view stays small.
template <> struct codec::RecordSpec<ProtocolSampleStreamView> {
    using T = ProtocolSampleStreamView;
    static constexpr std::string_view type_name = "ProtocolSampleStreamView";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &T::view_id), codec::required("kind", &T::kind),
        codec::required("pose", &T::pose),
        codec::defaulted("reference_pose", &T::reference_pose, codec::WriteRule::omit_absent),
        codec::defaulted("position", &T::position, codec::WriteRule::omit_absent),
        codec::defaulted("joints", &T::joints, codec::WriteRule::omit_absent),
        codec::defaulted("variants", &T::variants, codec::WriteRule::omit_absent),
        codec::defaulted("readout_channel_ids", &T::readout_channel_ids, codec::WriteRule::omit_empty),
        codec::required("model", &T::model));
    // Tests just the ids that the view holds directly. Ids inside the mapping, variant and model
    // types are the business of those types' own checks.
    static codec::Result<void> check(T& v) {
        if (auto r = stored::require_identifier(v.view_id); !r) return r;
        // The readout list may be missing from the stored view, in which case this runs on an
        // empty list.
        return stored::require_identifiers(v.readout_channel_ids);
    }
};

// Explicit instantiation generates the codec's members in this translation unit. It must stay
// below the RecordSpec specializations, since C++ forbids specializing a template after it has
// been implicitly instantiated. A record type added above needs its own line here to be
// instantiated the same way.
template struct codec::Codec<ProtocolObservationModelDescriptor>;
template struct codec::Codec<ProtocolRigidPoseMapping>;
template struct codec::Codec<ProtocolSpatialPositionMapping>;
template struct codec::Codec<ProtocolSpatialJointMapping>;
template struct codec::Codec<ProtocolSpatialVariant>;
template struct codec::Codec<ProtocolSpatialVariants>;
template struct codec::Codec<ProtocolSampleStreamView>;
