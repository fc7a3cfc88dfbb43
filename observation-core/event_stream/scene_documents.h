#pragma once
// Scene views of an event stream: the descriptor checks (bases included) and
// the check of each arriving frame document.  Nothing here draws; the
// back-end keeps no parsed scene content beyond an axis table.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/event_stream/event_stream_records.h"
#include "observation-core/event_stream/scene_cbor.h"

// Axis id -> whether its scale is "log10".
using SceneAxisTable = std::unordered_map<std::string, bool>;

EventStreamResult<void> validate_scene_views(const ValidatedEventStreamDescriptor& descriptor);
EventStreamResult<void> validate_scene_frame_document(const ProtocolSceneView& view,
                                                      std::span<const std::uint8_t> payload);
EventStreamResult<SceneAxisTable> parse_scene_base_document(std::span<const std::uint8_t> bytes);
EventStreamResult<std::vector<std::uint8_t>> decode_scene_base64(std::string_view text);

EventStreamResult<CborItem> parse_scene_document(std::span<const std::uint8_t> bytes);
EventStreamResult<void> check_scene_commands(const CborItem& item);
EventStreamResult<std::vector<double>> parse_scene_series_values(const CborItem& item);
EventStreamResult<void> check_scene_color(const CborItem& item, bool allow_empty);
EventStreamResult<void> check_scene_identity(const CborItem& item);
EventStreamResult<void> check_scene_nonnegative(const CborItem& item);
