#include "protocol/connection_authority/snapshot_revision.h"

#include <charconv>
#include <string>
#include <string_view>

#include "protocol/codec/value_object.h"

namespace {

// The shortest decimal digits of `value`, at most 20 of them, in `digits`.
std::string_view decimal_digits(std::uint64_t value, char (&digits)[20]) {
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // 20 digits hold every u64
    return std::string_view(digits, static_cast<std::size_t>(end - digits));
}

}  // namespace

void write_connection_snapshot_revision(std::uint64_t revision, codec::Sink& sink) {
    char digits[20];
    sink.string(decimal_digits(revision, digits));
}

codec::JsonValue serialize_decimal_revision_to_value(std::uint64_t revision) {
    char digits[20];
    return codec::JsonValue(std::string(decimal_digits(revision, digits)));
}

codec::Result<codec::JsonValue> serialize_connection_snapshot_revision_to_raw_value(std::uint64_t revision) {
    char digits[20];
    return codec::parse_json(decimal_digits(revision, digits));
}

codec::Result<void> write_decimal_revision_field_value(codec::ValueObject& object, std::string_view key,
                                                       std::uint64_t revision) {
    if (!object.in_raw_value_form())
        return codec::insert_converted_member(object, key,
                                              [&] { return serialize_decimal_revision_to_value(revision); });
    if (key != codec::kRawValueMarkerKey) return codec::no_raw_value<void>();
    auto number = serialize_connection_snapshot_revision_to_raw_value(revision);
    if (!number) return std::unexpected(std::move(number.error()));
    object.hold_raw_value(std::move(*number));
    return {};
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
    write_connection_snapshot_revision(value.value, sink);
}

}  // namespace codec
