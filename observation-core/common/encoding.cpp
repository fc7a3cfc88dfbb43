#include "observation-core/event_stream/digest.h"

#include <openssl/evp.h>

#include "observation-core/event_stream/event_chunk.h"

std::string sha256_hex(std::span<const std::uint8_t> bytes) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    return hex_encode_bytes(std::span<const std::uint8_t>(md, len));
}

std::string sha256_hex(std::string_view text) {
    return sha256_hex(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}
