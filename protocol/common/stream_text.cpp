/*
 * Gathers what remains of a stream into one string.
 */
#include "protocol/common/stream_text.h"

#include <array>

namespace codec {

std::string read_rest_of_stream(std::istream& in) {
    std::string text;
    std::array<char, 1 << 16> block;
    // A short last block makes read fail, yet gcount still reports its bytes, which must be kept.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        text.append(block.data(), static_cast<std::size_t>(in.gcount()));
        if (!in) break;
    }
    return text;
}

}  // namespace codec
