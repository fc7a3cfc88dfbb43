#pragma once
// The 3D model and spatial mappings of a sample-stream view.  All seven
// records refuse undeclared keys: a misspelt mapping key must not quietly
// turn into a view without position or joints.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text_rules.h"

struct ProtocolObservationModelDescriptor {
    Identifier model_id;
    std::string display_name;
    std::string format;
    std::string path;
    std::uint64_t byte_len = 0;
    std::string sha256;
    std::optional<std::array<double, 4>> body_from_model;  // x, y, z, w; stored as read
    friend bool operator==(const ProtocolObservationModelDescriptor&,
                           const ProtocolObservationModelDescriptor&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolObservationModelDescriptor);
};

struct ProtocolRigidPoseMapping {
    std::string representation;
    std::array<Identifier, 4> channel_ids;
    std::string body_frame;
    friend bool operator==(const ProtocolRigidPoseMapping&, const ProtocolRigidPoseMapping&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolRigidPoseMapping);
};

struct ProtocolSpatialPositionMapping {
    std::array<Identifier, 3> channel_ids;
    friend bool operator==(const ProtocolSpatialPositionMapping&, const ProtocolSpatialPositionMapping&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSpatialPositionMapping);
};

struct ProtocolSpatialJointMapping {
    std::string node_name;
    Identifier channel_id;
    friend bool operator==(const ProtocolSpatialJointMapping&, const ProtocolSpatialJointMapping&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSpatialJointMapping);
};

struct ProtocolSpatialVariant {
    Identifier variant_id;
    std::string display_name;
    std::string node_name;
    friend bool operator==(const ProtocolSpatialVariant&, const ProtocolSpatialVariant&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSpatialVariant);
};

struct ProtocolSpatialVariants {
    Identifier default_variant_id;
    std::vector<ProtocolSpatialVariant> options;
    friend bool operator==(const ProtocolSpatialVariants&, const ProtocolSpatialVariants&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSpatialVariants);
};

struct ProtocolSampleStreamView {
    Identifier view_id;
    std::string kind;
    ProtocolRigidPoseMapping pose;
    std::optional<ProtocolRigidPoseMapping> reference_pose;
    std::optional<ProtocolSpatialPositionMapping> position;
    std::optional<std::vector<ProtocolSpatialJointMapping>> joints;  // [] is kept apart from none
    std::optional<ProtocolSpatialVariants> variants;
    std::vector<Identifier> readout_channel_ids;
    ProtocolObservationModelDescriptor model;
    friend bool operator==(const ProtocolSampleStreamView&, const ProtocolSampleStreamView&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolSampleStreamView);
};

namespace stored {
// The mounting rotation must be a finite unit quaternion (x, y, z, w): the sum
// of squares, formed in that order, within 0.0001 of 1.  Values are not
// normalised.
codec::Result<void> check_body_from_model_quaternion(const std::array<double, 4>& q);
// The member rule of `body_from_model`: none passes.
codec::Result<void> optional_body_from_model_rule(const std::optional<std::array<double, 4>>& q);
}  // namespace stored
