#pragma once
// The scene CBOR decoder: one CBOR data item (RFC 8949) into a small value
// tree, refusing everything outside a narrow, bounded subset.  Numbers, text
// strings, byte strings and arrays are accepted; maps, tags, simple values
// and indefinite lengths are refused.  Nesting is bounded at depth 16 and
// the whole document at 65,536 items, so hostile input cannot exhaust the
// stack or memory.

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <variant>
#include <vector>

namespace sample_stream {

struct SceneCborValue {
    std::variant<double, std::string, std::vector<std::uint8_t>, std::vector<SceneCborValue>> value;
    friend bool operator==(const SceneCborValue&, const SceneCborValue&) = default;
};

struct SceneCborReader {
    std::span<const std::uint8_t> input;
    std::uint64_t position = 0;
    std::uint64_t item_count = 0;
};

// The text carried by the timed scene document error: "timed_scene: " and
// the decoder's message.
struct SceneCborError {
    std::string message;
    friend bool operator==(const SceneCborError&, const SceneCborError&) = default;
};

inline constexpr std::uint32_t kSceneCborMaxDepth = 16;
inline constexpr std::uint64_t kSceneCborMaxItems = 65536;
inline constexpr std::uint64_t kSceneCborMaxArray = 65536;

std::expected<SceneCborValue, SceneCborError> decode_scene_cbor_item(SceneCborReader& reader, std::uint32_t depth);

}  // namespace sample_stream
