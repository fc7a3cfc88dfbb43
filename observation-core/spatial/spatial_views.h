#pragma once
// The spatial view of a sample stream (a 3D model posed by channels), its
// model descriptor, the GLB container checks, and the model answer.  Checks
// return a message; the caller wraps it in its own failure.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "protocol/sample_stream/channel.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/replay/observation_model.h"
#include "protocol/sample_stream/frame.h"
#include "protocol/sample_stream/observation_model.h"

using SpatialCheck = std::optional<std::string>;  // none: passed

SpatialCheck validate_sample_stream_views(const ProtocolSampleStreamDescriptor& descriptor);
// The same rules for a descriptor already in another form: only the channels'
// id, unit, kind, sample type and scale are read.
SpatialCheck validate_sample_stream_views(const std::vector<ProtocolSampleStreamView>& views,
                                          const std::vector<ProtocolSampleStreamChannelDescriptor>& channels);
SpatialCheck check_rigid_pose_mapping(const std::vector<ProtocolSampleStreamChannelDescriptor>& channels,
                                      const ProtocolRigidPoseMapping& mapping, std::string_view field);
SpatialCheck validate_model_descriptor(const ProtocolObservationModelDescriptor& descriptor);
SpatialCheck validate_glb_container(std::span<const std::uint8_t> bytes);

struct LoadedObservationModel {
    ProtocolObservationModelDescriptor descriptor;
    // Shared and immutable, so answers are built without copying the file.
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
};

struct LoadedObservationModelResult {
    std::optional<LoadedObservationModel> model;
    std::string message;  // set when there is no model
};

// Consumes the bytes: on any failure they are dropped.
LoadedObservationModelResult load_observation_model(const ProtocolObservationModelDescriptor& descriptor,
                                                    std::vector<std::uint8_t> bytes);

ProtocolObservationModelResult build_observation_model_answer(const LoadedObservationModel& model);
