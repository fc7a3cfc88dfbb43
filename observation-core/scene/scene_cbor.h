#pragma once
// The CBOR subset that scene documents use: numbers, texts, byte strings and
// arrays, nothing else.  Depth (16) and item count (65536) are bounded by the
// reader itself, so a hostile document can neither recurse deeply nor make
// it reserve memory the document does not hold.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "observation-core/event_stream/event_stream_error.h"

struct CborItem {
    enum class Kind : std::uint8_t { number, text, bytes, array };
    Kind kind = Kind::number;
    double number = 0;
    std::string text;
    std::vector<std::uint8_t> bytes;
    std::vector<CborItem> array;
};

// Reads one item at `position` and advances past it.  Failures are
// InvalidViewProjection with "timed_scene: " and the reader's text.
EventStreamResult<CborItem> parse_cbor_item(std::span<const std::uint8_t> document, std::size_t& position,
                                            std::size_t& item_count, unsigned depth);
