// The scene CBOR decoder and the scene document checks built on it.  Oracle:
// a decoded item, written again in the scene writers' own CBOR shapes,
// decodes to an item that writes the same bytes.

#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "observation-core/event_stream/scene_documents.h"
#include "observation-core/sample_stream/scene_cbor.h"
#include "tools/recording_fixture/scene_cbor.h"

namespace {

using sample_stream::SceneCborValue;

void write(const SceneCborValue& v, recording_fixture::SceneCbor& out) {
    if (const auto* n = std::get_if<double>(&v.value)) {
        out.number(*n);
    } else if (const auto* t = std::get_if<std::string>(&v.value)) {
        out.text(*t);
    } else if (const auto* b = std::get_if<std::vector<std::uint8_t>>(&v.value)) {
        out.bytes(std::string_view(reinterpret_cast<const char*>(b->data()), b->size()));
    } else {
        const auto& items = std::get<std::vector<SceneCborValue>>(v.value);
        out.array(items.size());
        for (const auto& item : items) write(item, out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    sample_stream::SceneCborReader reader{bytes, 0, 0};
    auto value = sample_stream::decode_scene_cbor_item(reader, 0);
    if (reader.position > size) fuzz_support::broken("the decoder read past its input");
    if (value) {
        recording_fixture::SceneCbor first;
        write(*value, first);
        const auto* written = reinterpret_cast<const std::uint8_t*>(first.out.data());
        sample_stream::SceneCborReader again{std::span(written, first.out.size()), 0, 0};
        auto reread = sample_stream::decode_scene_cbor_item(again, 0);
        if (!reread) fuzz_support::broken("a written item does not decode", reread.error().message);
        if (again.position != first.out.size()) fuzz_support::broken("a written item decodes short");
        recording_fixture::SceneCbor second;
        write(*reread, second);
        if (second.out != first.out) fuzz_support::broken("an item decoded again writes other bytes");
    }
    // The whole-document checks: a base, and its commands and axes.
    (void)parse_scene_base_document(bytes);
    return 0;
}
