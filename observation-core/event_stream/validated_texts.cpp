#include "observation-core/event_stream/validated_texts.h"

#include "protocol/store/debug_text.h"
#include "protocol/stored/validated_text_alias.h"

namespace {

std::expected<std::string, ValidationError> validated(std::string text, std::string_view field) {
    if (!stored::has_non_space(text)) return std::unexpected(ValidationError{std::string(field), "must not be empty"});
    return text;
}

codec::Result<std::string> read_validated(codec::Source& source, std::string_view field) {
    auto text = source.read_string("a string");
    if (!text) return text;
    auto checked = validated(std::move(*text), field);
    if (!checked) return std::unexpected(source.place(codec::Error{checked.error().to_string()}));
    return std::move(*checked);
}

}  // namespace

std::string debug_text(const ValidationError& e) {
    std::string out;
    store::FieldsForm form(out, "ValidationError");
    store::write_quoted_text(form.field("field"), e.field);
    store::write_quoted_text(form.field("message"), e.message);
    form.close();
    return out;
}

std::expected<Identifier, ValidationError> new_identifier(std::string text) { return validated(std::move(text), "identifier"); }
std::expected<OrderingToken, ValidationError> new_ordering_token(std::string text) {
    return validated(std::move(text), "ordering_token");
}

codec::Result<OrderingToken> read_ordering_token(codec::Source& source) { return read_validated(source, "ordering_token"); }
codec::Result<Identifier> read_identifier(codec::Source& source) { return read_validated(source, "identifier"); }
codec::Result<std::string> read_timestamp(codec::Source& source) { return read_validated(source, "timestamp"); }

void remove_texts_in_set(std::vector<std::string>& list, const std::set<std::string, std::less<>>& set) {
    std::erase_if(list, [&](const std::string& t) { return set.contains(t); });
}
