#include "protocol/connection_authority/snapshot_revision.h"

#include <charconv>
#include <string>
#include <string_view>

void write_decimal_text(std::uint64_t value, codec::Sink& sink) {
    char digits[20];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // 20 digits hold every u64
    sink.string(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

namespace codec {

Result<ConnectionSnapshotRevision> Codec<ConnectionSnapshotRevision>::read(Source& source) {
    auto text = source.read_string("a string");
    if (!text) return std::unexpected(std::move(text.error()));
    const std::string& t = *text;
    ConnectionSnapshotRevision out;
    const bool canonical = !t.empty() && (t.size() == 1 || t[0] != '0');
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out.value);
    if (!canonical || ec != std::errc() || end != t.data() + t.size())
        return fail(message::invalid_value(found::string(t), "a snapshot revision in decimal digits"));
    return out;
}

void Codec<ConnectionSnapshotRevision>::write(const ConnectionSnapshotRevision& value, Sink& sink) {
    write_decimal_text(value.value, sink);
}

}  // namespace codec
