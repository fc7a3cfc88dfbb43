#include "protocol/codec/declare.h"

// What the records' declarations share at run time: the texts that name a
// record in an error, and the writing of a record's fields in order.
namespace codec::detail {

std::string struct_text(std::string_view type_name) {
    std::string s = "struct ";
    s += type_name;
    return s;
}

std::string struct_variant_text(std::string_view union_name, std::string_view variant) {
    std::string s = "struct variant ";
    s += union_name;
    s += "::";
    s += variant;
    return s;
}

std::string tagged_text(std::string_view union_name) {
    std::string s = "internally tagged enum ";
    s += union_name;
    return s;
}

void write_record_fields(const RecordDesc& desc, const void* object, Sink& sink) {
    for (const auto& f : desc.fields) {
        if (f.omitted(object)) continue;
        if (f.write_own && sink.own_member(f.write_own, object)) continue;
        sink.declared_key(f.key, f.key_literal);
        f.write(object, sink);
    }
}

}  // namespace codec::detail
