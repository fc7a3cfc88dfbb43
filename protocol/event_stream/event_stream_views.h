#pragma once
// Scene views and raster views that an event-stream descriptor declares.
// All three records refuse keys they do not declare: a misspelt key in a view
// would otherwise silently drop drawing configuration.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text_rules.h"

enum class ProtocolSceneViewKind : std::uint8_t { timed_scene };
enum class ProtocolEventStreamViewKind : std::uint8_t { timed_raster };

struct ProtocolSceneBase {
    std::string base_id;
    std::string data_base64;  // kept as written; decoded by the stream core
    friend bool operator==(const ProtocolSceneBase&, const ProtocolSceneBase&) = default;
};

struct ProtocolSceneView {
    Identifier view_id;
    std::string display_name;
    ProtocolSceneViewKind kind = ProtocolSceneViewKind::timed_scene;
    std::uint32_t scene_width = 0;
    std::uint32_t scene_height = 0;
    std::string frame_event_kind_id;
    std::vector<ProtocolSceneBase> bases;
    friend bool operator==(const ProtocolSceneView&, const ProtocolSceneView&) = default;
};

struct ProtocolEventStreamView {
    Identifier view_id;
    std::string display_name;
    ProtocolEventStreamViewKind kind = ProtocolEventStreamViewKind::timed_raster;
    std::string codec;
    std::uint32_t coded_width = 0;
    std::uint32_t coded_height = 0;
    std::optional<std::string> description_base64;
    std::string key_event_kind_id;
    std::string delta_event_kind_id;
    friend bool operator==(const ProtocolEventStreamView&, const ProtocolEventStreamView&) = default;
};

PLORIMETH_CODEC_EXTERN(ProtocolSceneViewKind);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamViewKind);
PLORIMETH_CODEC_EXTERN(ProtocolSceneBase);
PLORIMETH_CODEC_EXTERN(ProtocolSceneView);
PLORIMETH_CODEC_EXTERN(ProtocolEventStreamView);
