#pragma once
// Scene documents are read with the sample-stream core's scene CBOR decoder;
// this is the item shape the scene checks walk.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"
#include "observation-core/sample_stream/scene_cbor.h"

struct CborItem {
    enum class Kind : std::uint8_t { number, text, bytes, array };
    Kind kind = Kind::number;
    double number = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::vector<CborItem> array;
};

// The decoder's value as a scene item; the decoder bounds the depth at 16,
// so this walk is bounded too.
CborItem scene_item_from_value(sample_stream::SceneCborValue value);
