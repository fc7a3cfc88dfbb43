#pragma once
// The revision of a published snapshot.  It is the one counter of the
// connection authority written as a JSON string of its decimal digits, so
// that clients which hold numbers as doubles still compare it exactly.

#include <cstdint>
#include <string_view>

#include "protocol/codec/codec.h"

struct ConnectionSnapshotRevision {
    std::uint64_t value = 0;
    friend bool operator==(const ConnectionSnapshotRevision&, const ConnectionSnapshotRevision&) = default;
};

// Writes the revision as a JSON string of its shortest decimal digits (the
// member's value only; its key is the enclosing writer's).  Only the
// snapshot revision is written this way; every other counter is a number.
void write_connection_snapshot_revision(std::uint64_t revision, codec::Sink& sink);

namespace codec {
class ValueObject;
}

// The revision as a JSON value: the string of its decimal digits.
codec::JsonValue serialize_decimal_revision_to_value(std::uint64_t revision);
// Its raw-value twin: the same digits read as JSON text, so the number they
// spell.  Only the builder's raw-value form ever asks for it.
codec::Result<codec::JsonValue> serialize_connection_snapshot_revision_to_raw_value(std::uint64_t revision);
// The member writer of a revision: the decimal string in the normal form;
// in the raw-value form, the number under the marker key and "expected
// value" under any other.
codec::Result<void> write_decimal_revision_field_value(codec::ValueObject& object, std::string_view key,
                                                       std::uint64_t revision);

namespace codec {
template <> struct Codec<ConnectionSnapshotRevision> {
    // Only the decimal digits of a u64, as written: no sign, no blank, no
    // leading zero but for 0 itself.
    static Result<ConnectionSnapshotRevision> read(Source& source);
    static void write(const ConnectionSnapshotRevision& value, Sink& sink);
};
}  // namespace codec
