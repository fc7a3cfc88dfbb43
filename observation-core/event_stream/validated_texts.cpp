/*
 * Thin wrappers that build or decode validated texts and hand failures back as error values, plus
 * an in-place list filter.
 */
#include "observation-core/event_stream/validated_texts.h"

#include "protocol/common/validated_text.h"

std::expected<Identifier, ValidationError> new_identifier(std::string text) { return Identifier::make(std::move(text)); }
std::expected<OrderingToken, ValidationError> new_ordering_token(std::string text) {
    return OrderingToken::make(std::move(text));
}

codec::Result<OrderingToken> read_ordering_token(codec::Source& source) { return codec::Codec<OrderingToken>::read(source); }
codec::Result<Identifier> read_identifier(codec::Source& source) { return codec::Codec<Identifier>::read(source); }
// Decodes as a Timestamp first, so text that type refuses ends in the codec's error rather than a
// string.
codec::Result<std::string> read_timestamp(codec::Source& source) {
    auto t = codec::Codec<Timestamp>::read(source);
    if (!t) return std::unexpected(t.error());
    return t->text();
}

// Survivors keep their order; a text repeated in the list loses every copy.
void remove_texts_in_set(std::vector<std::string>& list, const std::set<std::string, std::less<>>& set) {
    std::erase_if(list, [&](const std::string& t) { return set.contains(t); });
}
