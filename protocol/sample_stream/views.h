/*
 * Defines the value types that tie a model on screen to sample channels. ProtocolSampleStreamView
 * is the root and owns the rest by value: one required pose and model, plus optional mappings.
 * Channels are referred to by identifier text, not by pointer. The structs enforce nothing
 * themselves; the rules live in the specs in views.cpp, so a value assembled in code can break
 * them until a check runs.
 */
#pragma once
// The spatial views a sample-stream descriptor may carry: which channels
// drive a model's pose, position, joints and variants.  Every record here
// refuses undeclared keys, so a misspelt key cannot silently drop a mapping.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/validated_text.h"

struct ProtocolRigidPoseMapping {
    std::string representation;
    // The array fixes the count at four in the type, so a pose cannot hold fewer ids, though an
    // entry may be an empty string until checked.
    std::array<Identifier, 4> channel_ids;
    std::string body_frame;
    friend bool operator==(const ProtocolRigidPoseMapping&, const ProtocolRigidPoseMapping&) = default;
};

struct ProtocolSpatialPositionMapping {
    std::array<Identifier, 3> channel_ids;
    friend bool operator==(const ProtocolSpatialPositionMapping&,
                           const ProtocolSpatialPositionMapping&) = default;
};

struct ProtocolSpatialJointMapping {
    std::string node_name;
    Identifier channel_id;
    friend bool operator==(const ProtocolSpatialJointMapping&, const ProtocolSpatialJointMapping&) = default;
};

struct ProtocolSpatialVariant {
    Identifier variant_id;
    std::string display_name;
    std::string node_name;
    friend bool operator==(const ProtocolSpatialVariant&, const ProtocolSpatialVariant&) = default;
};

// The default is named by id rather than by position, so reordering options does not change which
// variant it names.
struct ProtocolSpatialVariants {
    Identifier default_variant_id;
    std::vector<ProtocolSpatialVariant> options;
    friend bool operator==(const ProtocolSpatialVariants&, const ProtocolSpatialVariants&) = default;
};

struct ProtocolObservationModelDescriptor {
    Identifier model_id;
    std::string display_name;
    std::string format;
    std::string path;
    std::uint64_t byte_len = 0;
    std::string sha256;
    // When present, the squares of the four numbers must add up to 1 within 0.0001; views.cpp
    // checks this, the type does not.
    std::optional<std::array<double, 4>> body_from_model;  // x, y, z, w
    friend bool operator==(const ProtocolObservationModelDescriptor&,
                           const ProtocolObservationModelDescriptor&) = default;
};

struct ProtocolSampleStreamView {
    Identifier view_id;
    std::string kind;
    ProtocolRigidPoseMapping pose;
    std::optional<ProtocolRigidPoseMapping> reference_pose;
    std::optional<ProtocolSpatialPositionMapping> position;
    // Being an optional vector, this keeps no joints key apart from an empty list. The plain
    // vector readout_channel_ids cannot make that distinction.
    std::optional<std::vector<ProtocolSpatialJointMapping>> joints;
    std::optional<ProtocolSpatialVariants> variants;
    std::vector<Identifier> readout_channel_ids;
    ProtocolObservationModelDescriptor model;
    friend bool operator==(const ProtocolSampleStreamView&, const ProtocolSampleStreamView&) = default;
};

// Each record here has a matching explicit instantiation in views.cpp; keep the two lists in step.
PLORIMETH_CODEC_EXTERN(ProtocolRigidPoseMapping);
PLORIMETH_CODEC_EXTERN(ProtocolSpatialPositionMapping);
PLORIMETH_CODEC_EXTERN(ProtocolSpatialJointMapping);
PLORIMETH_CODEC_EXTERN(ProtocolSpatialVariant);
PLORIMETH_CODEC_EXTERN(ProtocolSpatialVariants);
PLORIMETH_CODEC_EXTERN(ProtocolObservationModelDescriptor);
PLORIMETH_CODEC_EXTERN(ProtocolSampleStreamView);
