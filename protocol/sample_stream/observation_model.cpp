/*
 * Ties a view and its nested model, pose, position, joint and variant records to their JSON keys.
 * Identifier members are checked by shared rules as they are read, and the model's optional
 * rotation goes through the quaternion check defined first. The records build on one another, from
 * the model and mappings up to the view.
 */
#include "protocol/sample_stream/observation_model.h"

#include <cmath>

#include "protocol/codec/declare.h"

namespace stored {

// The tolerance applies to the squared length: (0, 0, 0, 1.00004) gives about 1.00008 and passes,
// while (0, 0, 0, 1.0001) gives about 1.0002 and is refused.
codec::Result<void> check_body_from_model_quaternion(const std::array<double, 4>& q) {
    const auto [x, y, z, w] = q;
    // Finite components can still overflow here: 1e200 squared is infinity, which is far outside
    // the tolerance, so such input is refused.
    const double norm = ((x * x + y * y) + z * z) + w * w;
    const bool finite = std::isfinite(x) && std::isfinite(y) && std::isfinite(z) && std::isfinite(w);
    // A NaN norm (from an overflowing square) fails the comparison too.
    if (finite && std::abs(norm - 1.0) <= 0.0001) return {};
    return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
}

// Adapts the check to an optional member, so a model without a rotation is accepted.
codec::Result<void> optional_body_from_model_rule(const std::optional<std::array<double, 4>>& q) {
    if (q) return check_body_from_model_quaternion(*q);
    return {};
}

}  // namespace stored

PLORIMETH_STRICT_RECORD(ProtocolObservationModelDescriptor,
                        required("model_id", &T::model_id).checked(&stored::identifier_rule),
                        required("display_name", &T::display_name), required("format", &T::format),
                        required("path", &T::path), required("byte_len", &T::byte_len), required("sha256", &T::sha256),
                        defaulted("body_from_model", &T::body_from_model, WriteRule::omit_absent)
                            .checked(&stored::optional_body_from_model_rule));

// The rule is instantiated for the member's exact array type, so a change to the number of
// channels must be made both here and in the header.
PLORIMETH_STRICT_RECORD(
    ProtocolRigidPoseMapping, required("representation", &T::representation),
    required("channel_ids", &T::channel_ids).checked(&stored::identifiers_rule<std::array<Identifier, 4>>),
    required("body_frame", &T::body_frame));

PLORIMETH_STRICT_RECORD(
    ProtocolSpatialPositionMapping,
    required("channel_ids", &T::channel_ids).checked(&stored::identifiers_rule<std::array<Identifier, 3>>));

PLORIMETH_STRICT_RECORD(ProtocolSpatialJointMapping, required("node_name", &T::node_name),
                        required("channel_id", &T::channel_id).checked(&stored::identifier_rule));

PLORIMETH_STRICT_RECORD(ProtocolSpatialVariant,
                        required("variant_id", &T::variant_id).checked(&stored::identifier_rule),
                        required("display_name", &T::display_name), required("node_name", &T::node_name));

// Each rule sees a single member, so the default id is checked as an identifier but not matched
// against options here.
PLORIMETH_STRICT_RECORD(ProtocolSpatialVariants,
                        required("default_variant_id", &T::default_variant_id).checked(&stored::identifier_rule),
                        required("options", &T::options));

// joints is left out only when absent, so an empty list survives a round trip; readout_channel_ids
// is a plain vector, left out when empty, so [] and a missing key become the same.
PLORIMETH_STRICT_RECORD(ProtocolSampleStreamView, required("view_id", &T::view_id).checked(&stored::identifier_rule),
                        required("kind", &T::kind), required("pose", &T::pose),
                        defaulted("reference_pose", &T::reference_pose, WriteRule::omit_absent),
                        defaulted("position", &T::position, WriteRule::omit_absent),
                        defaulted("joints", &T::joints, WriteRule::omit_absent),
                        defaulted("variants", &T::variants, WriteRule::omit_absent),
                        defaulted("readout_channel_ids", &T::readout_channel_ids, WriteRule::omit_empty)
                            .checked(&stored::identifiers_rule<std::vector<Identifier>>),
                        required("model", &T::model));
