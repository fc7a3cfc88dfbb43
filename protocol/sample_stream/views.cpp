/*
 * Declares how the spatial view records map to JSON keys and which rules a value must meet. Each
 * RecordSpec pairs a field table with a check function, and the checks share the identifier tests
 * from validated_text. Nested records have specs of their own, so a view's check tests just the
 * identifiers it holds directly. The explicit instantiations at the end come after the specs,
 * because a specialization must be declared before anything instantiates it.
 */
#include "protocol/sample_stream/views.h"

#include <cmath>

#include "protocol/codec/declare.h"

using namespace sample_stream_text;

namespace {

// Returns the first failure and leaves later ids untested. An empty range passes, so an empty
// readout_channel_ids list is valid.
template <class Range> codec::Result<void> require_identifiers(const Range& ids) {
    for (const auto& id : ids) {
        if (auto r = require_identifier(id); !r) return r;
    }
    return {};
}

}  // namespace

template <> struct codec::RecordSpec<ProtocolRigidPoseMapping> {
    using T = ProtocolRigidPoseMapping;
    static constexpr std::string_view type_name = "ProtocolRigidPoseMapping";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("representation", &T::representation),
                                                 codec::required("channel_ids", &T::channel_ids),
                                                 codec::required("body_frame", &T::body_frame));
    // Tests all four channel ids for visible text. The representation and body_frame strings are
    // not examined here.
    static Result<void> check(T& pose) { return require_identifiers(pose.channel_ids); }
};

template <> struct codec::RecordSpec<ProtocolSpatialPositionMapping> {
    using T = ProtocolSpatialPositionMapping;
    static constexpr std::string_view type_name = "ProtocolSpatialPositionMapping";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("channel_ids", &T::channel_ids));
    static Result<void> check(T& position) { return require_identifiers(position.channel_ids); }
};

template <> struct codec::RecordSpec<ProtocolSpatialJointMapping> {
    using T = ProtocolSpatialJointMapping;
    static constexpr std::string_view type_name = "ProtocolSpatialJointMapping";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("node_name", &T::node_name),
                                                 codec::required("channel_id", &T::channel_id));
    // The channel_id must be non-blank, while node_name is taken as it comes, with no test that
    // the model has such a node.
    static Result<void> check(T& joint) { return require_identifier(joint.channel_id); }
};

template <> struct codec::RecordSpec<ProtocolSpatialVariant> {
    using T = ProtocolSpatialVariant;
    static constexpr std::string_view type_name = "ProtocolSpatialVariant";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("variant_id", &T::variant_id),
                                                 codec::required("display_name", &T::display_name),
                                                 codec::required("node_name", &T::node_name));
    static Result<void> check(T& variant) { return require_identifier(variant.variant_id); }
};

template <> struct codec::RecordSpec<ProtocolSpatialVariants> {
    using T = ProtocolSpatialVariants;
    static constexpr std::string_view type_name = "ProtocolSpatialVariants";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("default_variant_id", &T::default_variant_id),
                                                 codec::required("options", &T::options));
    // Establishes that the default id is non-blank and nothing more. The options list may be empty
    // or hold no entry with this id, so code that looks up the default cannot count on finding it.
    static Result<void> check(T& variants) { return require_identifier(variants.default_variant_id); }
};

template <> struct codec::RecordSpec<ProtocolObservationModelDescriptor> {
    using T = ProtocolObservationModelDescriptor;
    static constexpr std::string_view type_name = "ProtocolObservationModelDescriptor";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("model_id", &T::model_id),
        codec::required("display_name", &T::display_name),
        codec::required("format", &T::format),
        codec::required("path", &T::path),
        codec::required("byte_len", &T::byte_len),
        codec::required("sha256", &T::sha256),
        codec::optional("body_from_model", &T::body_from_model, WriteRule::omit_absent));
    // Tests the id first, so a record with both a blank model_id and a bad rotation reports the
    // id. An absent body_from_model is valid and ends the check early.
    static Result<void> check(T& model) {
        if (auto r = require_identifier(model.model_id); !r) return r;
        if (!model.body_from_model) return {};
        // A model rotation must be a unit quaternion; anything else would
        // shear the drawn model.
        double norm = 0;
        // Adds up the squares of the components; no square root is taken, so the tolerance below
        // applies to the squared length.
        for (double c : *model.body_from_model) {
            // Once norm is NaN, every later addition leaves it NaN, so one infinite or NaN
            // component spoils the whole sum.
            if (!std::isfinite(c)) norm = NAN;
            norm += c * c;
        }
        // The negated <= is deliberate in effect: comparisons with NaN are false, so NaN lands in
        // the failure branch, whereas a plain > test would accept it. As an example, (0, 0,
        // 0.7071, 0.7071) sums to 0.99998082 and passes, while 0.707 twice sums to 0.999698, is
        // off by about 0.0003 and fails.
        if (!(std::fabs(norm - 1.0) <= 0.0001))
            return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
        return {};
    }
};

template <> struct codec::RecordSpec<ProtocolSampleStreamView> {
    using T = ProtocolSampleStreamView;
    static constexpr std::string_view type_name = "ProtocolSampleStreamView";
    static constexpr auto undeclared = Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &T::view_id),
        codec::required("kind", &T::kind),
        codec::required("pose", &T::pose),
        codec::optional("reference_pose", &T::reference_pose, WriteRule::omit_absent),
        codec::optional("position", &T::position, WriteRule::omit_absent),
        codec::optional("joints", &T::joints, WriteRule::omit_absent),
        codec::optional("variants", &T::variants, WriteRule::omit_absent),
        codec::defaulted("readout_channel_ids", &T::readout_channel_ids, WriteRule::omit_empty),
        codec::required("model", &T::model));
    // Reports a blank view_id before any blank readout channel. Pose, model and the other nested
    // records are left to their own specs.
    static Result<void> check(T& view) {
        if (auto r = require_identifier(view.view_id); !r) return r;
        return require_identifiers(view.readout_channel_ids);
    }
};

// These instantiations pair with the PLORIMETH_CODEC_EXTERN lines in views.h. A new record needs
// its spec above this point and an entry in both lists.
template struct codec::Codec<ProtocolRigidPoseMapping>;
template struct codec::Codec<ProtocolSpatialPositionMapping>;
template struct codec::Codec<ProtocolSpatialJointMapping>;
template struct codec::Codec<ProtocolSpatialVariant>;
template struct codec::Codec<ProtocolSpatialVariants>;
template struct codec::Codec<ProtocolObservationModelDescriptor>;
template struct codec::Codec<ProtocolSampleStreamView>;
