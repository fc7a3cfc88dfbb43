#include "observation-core/event_stream/event_stream_error.h"

#include <charconv>

#include "protocol/store/debug_text.h"

namespace {

void write_value(std::string& out, std::uint64_t v) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
void write_value(std::string& out, std::uint16_t v) { write_value(out, std::uint64_t{v}); }
void write_value(std::string& out, std::uint8_t v) { write_value(out, std::uint64_t{v}); }
void write_value(std::string& out, const std::string& v) { store::write_quoted_text(out, v); }
void write_value(std::string& out, std::string_view v) { store::write_quoted_text(out, v); }
void write_value(std::string& out, const IdentifierForm& v) { store::write_identifier_form(out, v.text); }
void write_value(std::string& out, const HexDecodeError& v) { append_debug(out, v); }

template <class V> void write_variant(std::string& out, const V& v) {
    bool any = false;
    v.fields([&](std::string_view, const auto&) { any = true; });
    if (!any) {
        out += V::name;
        return;
    }
    store::FieldsForm form(out, V::name);
    v.fields([&](std::string_view name, const auto& value) { write_value(form.field(name), value); });
    form.close();
}

}  // namespace

void append_debug(std::string& out, const EventStreamError& error) {
    std::visit([&](const auto& v) { write_variant(out, v); }, error.value);
}
void append_debug(std::string& out, const HexDecodeError& error) {
    std::visit([&](const auto& v) { write_variant(out, v); }, error.value);
}
std::string debug_text(const EventStreamError& error) {
    std::string out;
    append_debug(out, error);
    return out;
}
std::string debug_text(const HexDecodeError& error) {
    std::string out;
    append_debug(out, error);
    return out;
}
