#include "protocol/codec/compact_object.h"

#include "protocol/codec/sink.h"
#include "protocol/codec/value_object.h"

namespace codec {

CompactObjectWriter CompactObjectWriter::open(std::string& out) {
    out += '{';
    return CompactObjectWriter(out, false);
}

CompactObjectWriter CompactObjectWriter::raw_value_mode(std::string& out) {
    CompactObjectWriter object(out, false);
    object.raw_ = true;
    return object;
}

Result<std::string*> CompactObjectWriter::begin_member(std::string_view key) {
    if (raw_) return std::unexpected(no_raw_value_error());
    if (member_written_) *out_ += ',';
    append_json_string(*out_, key);
    *out_ += ':';
    member_written_ = true;
    return out_;
}

void CompactObjectWriter::close() {
    if (!raw_) *out_ += '}';
}

}  // namespace codec
