/*
 * Turns a decoded scene value into a tagged CborItem, depth first. Text, byte blocks and array
 * elements are moved, so the value passed in is used up.
 */
#include "observation-core/event_stream/scene_cbor.h"

CborItem scene_item_from_value(sample_stream::SceneCborValue value) {
    CborItem item;
    if (auto* n = std::get_if<double>(&value.value)) {
        // kind already defaults to number, so this branch leaves it alone.
        item.number = *n;
    } else if (auto* t = std::get_if<std::string>(&value.value)) {
        item.kind = CborItem::Kind::text;
        item.text = std::move(*t);
    } else if (auto* b = std::get_if<std::vector<std::uint8_t>>(&value.value)) {
        item.kind = CborItem::Kind::bytes;
        item.bytes = std::move(*b);
    } else {
        auto& a = std::get<std::vector<sample_stream::SceneCborValue>>(value.value);
        item.kind = CborItem::Kind::array;
        item.array.reserve(a.size());
        for (auto& e : a) item.array.push_back(scene_item_from_value(std::move(e)));
    }
    return item;
}
