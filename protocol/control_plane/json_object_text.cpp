#include "protocol/control_plane/json_object_text.h"

#include "protocol/codec/sink.h"
#include "protocol/codec/source.h"

namespace codec {

Result<JsonObjectText> Codec<JsonObjectText>::read(Source& source) {
    // The whole value is taken first, within the reader's nesting budget; a
    // value tree keeps the last of repeated keys and orders keys by byte.
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    if (!value->is_object()) return fail("options must be an object");
    return JsonObjectText{to_json_text(*value)};
}

void Codec<JsonObjectText>::write(const JsonObjectText& value, Sink& sink) {
    // Only texts this reader made are held, so the text always parses.
    auto parsed = parse_json(value.text);
    sink.value(parsed ? *parsed : JsonValue(JsonObject{}));
}

}  // namespace codec
