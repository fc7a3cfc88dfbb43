/*
 * Builds a ZIP archive as a byte string in one pass over the entries, appending each local header,
 * name and data to the archive while collecting the matching central directory records in a second
 * string. One lambda writes the fields both headers share, so an override set in an entry reads
 * the same in both places. After the loop the directory is appended, followed by the end record
 * that gives its size and offset.
 */
#include "zip_builder.h"

#include <zlib.h>

#include <stdexcept>

namespace viewer_test {
namespace {

void put16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
// Low half first, so the value comes out little-endian: 0x04034b50 becomes the bytes 50 4b 03 04.
void put32(std::string& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::string compress(const std::string& content, int window_bits) {
    z_stream stream{};
    if (deflateInit2(&stream, 6, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2");
    }
    // deflateBound gives a worst-case size, so a single Z_FINISH call has room to complete the
    // stream; the surplus is cut off below.
    std::string out(deflateBound(&stream, content.size()), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate");
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::string build_zip(const std::vector<ZipEntry>& entries) {
    std::string archive, central;
    for (const ZipEntry& entry : entries) {
        // Negative window bits produce raw deflate data without the zlib header and trailer, which
        // is the form ZIP stores.
        const std::string data = entry.deflate ? compress(entry.content, -MAX_WBITS) : entry.content;
        const std::uint32_t crc = entry.crc.value_or(static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(entry.content.data()), static_cast<uInt>(entry.content.size()))));
        const std::uint32_t size = entry.declared_size.value_or(static_cast<std::uint32_t>(entry.content.size()));
        // An override changes only the recorded number; entry.deflate alone decides how the data
        // is stored.
        const std::uint16_t method = entry.method.value_or(entry.deflate ? 8 : 0);
        // Must be taken before the local header is appended, since the central record points at
        // that header's first byte.
        const std::uint32_t offset = static_cast<std::uint32_t>(archive.size());
        const auto common = [&](std::string& out) {
            put16(out, 20);  // version needed
            put16(out, entry.flags);
            put16(out, method);
            put16(out, 0);     // time
            put16(out, 0x21);  // date: 1980-01-01
            put32(out, crc);
            put32(out, static_cast<std::uint32_t>(data.size()));
            put32(out, size);
            put16(out, static_cast<std::uint32_t>(entry.name.size()));
            put16(out, 0);  // extra length
        };
        put32(archive, 0x04034b50);
        common(archive);
        archive += entry.name;
        archive += data;

        put32(central, 0x02014b50);
        put16(central, 20);  // version made by
        common(central);
        put16(central, 0);  // comment length
        put16(central, 0);  // disk
        put16(central, 0);  // internal attributes
        put32(central, entry.name.ends_with('/') ? 0x10 : 0);
        put32(central, offset);
        central += entry.name;
    }
    const std::uint32_t central_offset = static_cast<std::uint32_t>(archive.size());
    archive += central;
    put32(archive, 0x06054b50);
    put16(archive, 0);
    put16(archive, 0);
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put16(archive, static_cast<std::uint32_t>(entries.size()));
    put32(archive, static_cast<std::uint32_t>(central.size()));
    put32(archive, central_offset);
    put16(archive, 0);
    return archive;
}

}  // namespace viewer_test
