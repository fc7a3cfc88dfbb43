// Readers over a parsed value tree and over buffered content.  Neither has
// positions.  They differ where the trees differ: a value tree holds each key
// once, sorted; buffered content keeps input order and repeats, takes an empty
// map as a unit, accepts a variant number as a tag and reports surplus
// elements as "N elements in sequence".

#include <bitset>
#include <cstring>

#include "protocol/codec/source.h"

namespace codec {

// Linear scan giving the position of the first key that same_key accepts, or -1. That position
// also indexes desc.fields and the bits of the filled set, so keys and fields must be kept in the
// same order. The record readers test for a negative result before casting to size_t.
int RecordDesc::match(std::string_view key) const {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (same_key(keys[i], key)) return static_cast<int>(i);
    }
    return -1;
}

// Variant names are compared by the same rule as record keys. The index found in names is then
// used on desc.variants, so the two must run parallel.
int UnionDesc::match(std::string_view name) const {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (RecordDesc::same_key(names[i], name)) return static_cast<int>(i);
    }
    return -1;
}

// Only the member selected by kind is read. The return after the switch is reached only if kind
// holds none of the three enumerators.
std::string Number::describe() const {
    switch (kind) {
        case Kind::u64: return found::unsigned_integer(u);
        case Kind::i64: return found::signed_integer(i);
        case Kind::f64: return found::floating(f);
    }
    return {};
}

namespace {

using Filled = FieldSet;

// Last step of each record read, run once the input is used up. Masking required with the unfilled
// bits makes the usual case one test: with bits 0 and 2 required and only 0 filled, bit 2 survives
// and the loop reports fields[2].key. The first gap in field order is the one named, whatever the
// input order was.
Result<void> complete(const RecordDesc& desc, void* object, const Filled& filled) {
    if ((desc.required & ~filled).any()) {
        for (std::size_t i = 0; i < desc.fields.size(); ++i) {
            if (!filled[i] && desc.fields[i].presence == Presence::required)
                return fail(message::missing_field(desc.fields[i].key));
        }
    }
    // The record's own check runs after the required test, so it can count on every field marked
    // required having been read.
    if (desc.check) return desc.check(object);
    return {};
}

// The sequence form over any tree of elements.  `surplus` names the
// expectation for elements beyond the record's fields.
template <class Elem, class MakeSource>
Result<void> record_from_elements(const RecordDesc& desc, void* object, std::vector<Elem>& elems, MakeSource make,
                                  bool content) {
    // Elements are matched to fields by position alone: element i goes to field i and sets bit i,
    // and no key is consulted.
    Filled filled;
    const std::size_t n = desc.fields.size();
    std::size_t taken = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= elems.size()) {
            // Only a defaulted field may lack its element. Its bit is set without touching the
            // object, so the field keeps the value it already had. A field with any other presence
            // fails here, even if the keyed form would let it be absent.
            if (desc.fields[i].presence == Presence::defaulted) {
                filled.set(i);
                continue;
            }
            // The length reported is the index of the field that got no element. With one element,
            // field 1 defaulted and field 2 required, the error says 2, because the loop had
            // already passed the defaulted field.
            return fail(message::invalid_length(i, desc.expected_short));
        }
        auto source = make(elems[i]);
        if (auto r = desc.fields[i].read(object, source); !r) return r;
        filled.set(i);
        ++taken;
    }
    // Completion comes before the surplus test, so when both would fail, the record's own check is
    // the error reported.
    if (auto r = complete(desc, object, filled); !r) return r;
    // Surplus means that every field had an element, so taken equals n here. Two fields and three
    // elements give length 3, with elements_in_sequence(2) as the expectation for buffered
    // content.
    if (elems.size() > n) {
        if (content) return fail(message::invalid_length(elems.size(), message::elements_in_sequence(taken)));
        return fail(message::invalid_length(elems.size(), "fewer elements in array"));
    }
    return {};
}

}  // namespace

// ---------------------------------------------------------------- value tree

Result<std::string> ValueSource::read_string(std::string_view expected) {
    // The text is moved out of the tree, not copied, so a second read of the same node would not
    // find it again.
    if (auto* s = std::get_if<std::string>(&value_.data)) return std::move(*s);
    return fail(message::invalid_type(found::of(value_), expected));
}

Result<bool> ValueSource::read_bool() {
    if (auto* b = std::get_if<bool>(&value_.data)) return *b;
    return fail(message::invalid_type(found::of(value_), "a boolean"));
}

// The stored alternative is passed on unconverted, with kind telling which member is set. Fitting
// the number to a narrower target is left to the caller.
Result<Number> ValueSource::read_number(std::string_view expected) {
    Number n;
    if (auto* u = std::get_if<std::uint64_t>(&value_.data)) {
        n.kind = Number::Kind::u64;
        n.u = *u;
    } else if (auto* i = std::get_if<std::int64_t>(&value_.data)) {
        n.kind = Number::Kind::i64;
        n.i = *i;
    } else if (auto* f = std::get_if<double>(&value_.data)) {
        n.kind = Number::Kind::f64;
        n.f = *f;
    } else {
        return fail(message::invalid_type(found::of(value_), expected));
    }
    return n;
}

// A question rather than a demand: a value other than null gives false, not an error, and nothing
// is consumed, so the caller can go on to read the same source.
Result<bool> ValueSource::read_null() { return value_.is_null(); }

Result<void> ValueSource::read_unit() {
    if (value_.is_null()) return {};
    return fail(message::invalid_type(found::of(value_), "unit"));
}

Result<void> ValueSource::read_record(const RecordDesc& desc, void* object) {
    if (auto* o = value_.as_object()) {
        Filled filled;
        // Members are read in the order of the tree, not of desc.fields, so with several bad
        // members the tree order decides which error is seen. Fields read before a failure stay
        // written in the object.
        for (auto& [key, member] : *o) {
            const int index = desc.match(key);
            if (index < 0) {
                if (desc.undeclared == Undeclared::reject) return fail(message::unknown_field(key, desc.keys));
                // An undeclared member is skipped without looking at its value, so nothing inside
                // it can cause an error.
                continue;
            }
            ValueSource sub(member);
            if (auto r = desc.fields[static_cast<std::size_t>(index)].read(object, sub); !r) return r;
            filled.set(static_cast<std::size_t>(index));
        }
        return complete(desc, object, filled);
    }
    if (auto* a = value_.as_array()) {
        return record_from_elements(
            desc, object, *a, [](JsonValue& v) { return ValueSource(v); }, false);
    }
    return fail(message::invalid_type(found::of(value_), desc.expected));
}

// Drives the visitor in a fixed order: wants_more before each element, element for each one
// accepted, then finish once with the number read. An error from element ends the read without
// calling finish.
Result<void> ValueSource::read_seq(std::string_view expected, SeqVisitor& visitor) {
    auto* a = value_.as_array();
    if (!a) return fail(message::invalid_type(found::of(value_), expected));
    std::size_t count = 0;
    for (auto& e : *a) {
        if (!visitor.wants_more(count)) break;
        ValueSource sub(e);
        if (auto r = visitor.element(sub); !r) return r;
        ++count;
    }
    // finish comes before the surplus test, so the visitor can refuse a count that is too low. If
    // it stops at 2 of 3 elements, finish(2) runs first, and then the array fails with length 3.
    if (auto r = visitor.finish(count); !r) return r;
    if (count < a->size()) return fail(message::invalid_length(a->size(), "fewer elements in array"));
    return {};
}

// Reads a variant written either as a plain name or as an object with one member, name to payload.
// From here on, a null pending means the plain name form, which carries no payload.
Result<void> ValueSource::read_external(const UnionDesc& desc, void* object) {
    std::string name;
    JsonValue* pending = nullptr;
    if (auto* s = std::get_if<std::string>(&value_.data)) {
        name = std::move(*s);
    } else if (auto* o = value_.as_object()) {
        // This refuses an empty object as well as one with several members, which also makes the
        // use of begin() below valid.
        if (o->size() != 1) return fail(message::invalid_value(found::map(), "map with a single key"));
        name = o->begin()->first;
        pending = &o->begin()->second;
    } else {
        return fail(message::invalid_type(found::of(value_), "string or map"));
    }
    const int index = desc.match(name);
    if (index < 0) return fail(message::unknown_variant(name, desc.names));
    const VariantDesc& v = desc.variants[static_cast<std::size_t>(index)];
    switch (v.shape) {
        case Shape::bare:
            // Only null will do as the payload of a bare variant here. An empty object is refused,
            // although the buffered reader accepts one. The test precedes emplace, so a refusal
            // leaves the object unchanged.
            if (pending && !pending->is_null()) return fail(message::invalid_type(found::of(*pending), "unit"));
            v.emplace(object, static_cast<std::size_t>(index));
            return {};
        case Shape::newtype: {
            if (!pending) return fail(message::invalid_type(found::unit_variant(), "newtype variant"));
            ValueSource sub(*pending);
            // No emplace here: read_newtype receives the whole object and the payload source.
            return v.read_newtype(object, sub);
        }
        case Shape::fields: {
            if (!pending) return fail(message::invalid_type(found::unit_variant(), "struct variant"));
            // read_record would also take an array, so this test is what limits the payload to an
            // object in a value tree.
            if (!pending->is_object()) return fail(message::invalid_type(found::of(*pending), "struct variant"));
            ValueSource sub(*pending);
            // emplace runs while the arguments are evaluated, before any field is read, and
            // supplies the record's address. If a field then fails, the object has already been
            // given to the new variant.
            return sub.read_record(*v.record, v.emplace(object, static_cast<std::size_t>(index)));
        }
    }
    return {};
}

// First half of reading a tagged union: finds the variant and buffers everything but the tag as
// Content, for read_tagged_variant to finish. Buffering is needed because the tag may come after
// members whose meaning depends on it.
Result<TaggedSplit> ValueSource::read_tagged(const UnionDesc& desc) {
    auto identify = [&](JsonValue& tag) -> Result<std::size_t> {
        auto* s = std::get_if<std::string>(&tag.data);
        if (!s) return fail(message::invalid_type(found::of(tag), "variant identifier"));
        const int index = desc.match(*s);
        if (index < 0) return fail(message::unknown_variant(*s, desc.names));
        return static_cast<std::size_t>(index);
    };
    TaggedSplit split;
    if (auto* o = value_.as_object()) {
        split.rest.kind = Content::Kind::map;
        bool have_tag = false;
        for (auto& [key, member] : *o) {
            // The tag key is compared exactly, not through same_key as field keys are.
            if (key == desc.tag) {
                auto index = identify(member);
                // The error is wrapped again because identify returns a Result of a different
                // type.
                if (!index) return std::unexpected(std::move(index.error()));
                split.variant = *index;
                have_tag = true;
                continue;
            }
            // The member is moved into the buffer, so this source is drained as the loop goes,
            // even if the tag then proves to be missing.
            split.rest.map.emplace_back(key, Content::from_value(std::move(member)));
        }
        if (!have_tag) return fail(message::missing_field(desc.tag));
        return split;
    }
    if (auto* a = value_.as_array()) {
        if (a->empty()) return fail(message::missing_field(desc.tag));
        auto index = identify(a->front());
        if (!index) return std::unexpected(std::move(index.error()));
        split.variant = *index;
        split.rest.kind = Content::Kind::seq;
        // Starting at 1 leaves out the tag, so the rest moves down one place: [tag, x, y] becomes
        // [x, y], and x lines up with field 0.
        for (std::size_t i = 1; i < a->size(); ++i) split.rest.seq.push_back(Content::from_value(std::move((*a)[i])));
        return split;
    }
    return fail(message::invalid_type(found::of(value_), desc.expected_tagged));
}

// Both of these hand over the whole subtree by move, so they must be the last read on the source.
Result<JsonValue> ValueSource::read_any() { return std::move(value_); }
Result<Content> ValueSource::read_content() { return Content::from_value(std::move(value_)); }

// ---------------------------------------------------------- buffered content

Result<std::string> ContentSource::read_string(std::string_view expected) {
    if (content_.kind == Content::Kind::string) return std::move(content_.s);
    return fail(message::invalid_type(found::of(content_), expected));
}

Result<bool> ContentSource::read_bool() {
    if (content_.kind == Content::Kind::boolean) return content_.b;
    return fail(message::invalid_type(found::of(content_), "a boolean"));
}

Result<Number> ContentSource::read_number(std::string_view expected) {
    Number n;
    switch (content_.kind) {
        case Content::Kind::u64:
            n.kind = Number::Kind::u64;
            n.u = content_.u;
            return n;
        case Content::Kind::i64:
            n.kind = Number::Kind::i64;
            n.i = content_.i;
            return n;
        case Content::Kind::f64:
            n.kind = Number::Kind::f64;
            n.f = content_.f;
            return n;
        default: return fail(message::invalid_type(found::of(content_), expected));
    }
}

// Stricter than read_unit: an empty map does not count as null here, though read_unit accepts it.
Result<bool> ContentSource::read_null() { return content_.kind == Content::Kind::unit; }

Result<void> ContentSource::read_unit() {
    if (content_.kind == Content::Kind::unit) return {};
    if (content_.kind == Content::Kind::map && content_.map.empty()) return {};
    return fail(message::invalid_type(found::of(content_), "unit"));
}

Result<void> ContentSource::read_record(const RecordDesc& desc, void* object) {
    if (content_.kind == Content::Kind::map) {
        Filled filled;
        for (auto& [key, member] : content_.map) {
            const int index = desc.match(key);
            if (index < 0) {
                if (desc.undeclared == Undeclared::reject) return fail(message::unknown_field(key, desc.keys));
                continue;
            }
            const auto i = static_cast<std::size_t>(index);
            // The test is on the field index and comes before the read, so a repeated key never
            // overwrites the first value. The message gives the key from the descriptor, not the
            // input's spelling.
            if (filled[i]) return fail(message::duplicate_field(desc.fields[i].key));
            ContentSource sub(member);
            if (auto r = desc.fields[i].read(object, sub); !r) return r;
            filled.set(i);
        }
        return complete(desc, object, filled);
    }
    if (content_.kind == Content::Kind::seq) {
        return record_from_elements(
            desc, object, content_.seq, [](Content& c) { return ContentSource(c); }, true);
    }
    return fail(message::invalid_type(found::of(content_), desc.expected));
}

Result<void> ContentSource::read_seq(std::string_view expected, SeqVisitor& visitor) {
    if (content_.kind != Content::Kind::seq) return fail(message::invalid_type(found::of(content_), expected));
    std::size_t count = 0;
    for (auto& e : content_.seq) {
        if (!visitor.wants_more(count)) break;
        ContentSource sub(e);
        if (auto r = visitor.element(sub); !r) return r;
        ++count;
    }
    // Same order as for the value tree: finish judges the count before surplus elements are
    // reported. Stopping at 2 of 3 gives length 3 against elements_in_sequence(2).
    if (auto r = visitor.finish(count); !r) return r;
    if (count < content_.seq.size())
        return fail(message::invalid_length(content_.seq.size(), message::elements_in_sequence(count)));
    return {};
}

Result<void> ContentSource::read_external(const UnionDesc& desc, void* object) {
    std::string name;
    Content* pending = nullptr;
    if (content_.kind == Content::Kind::string) {
        name = std::move(content_.s);
    } else if (content_.kind == Content::Kind::map) {
        // Repeated keys are separate entries in buffered content, so the same name given twice has
        // size 2 and is refused here.
        if (content_.map.size() != 1) return fail(message::invalid_value(found::map(), "map with a single key"));
        auto& [key, member] = content_.map.front();
        // A map key that is no text names no variant: the same refusal as a wrong kind.
        name = key;
        pending = &member;
    } else {
        return fail(message::invalid_type(found::of(content_), "string or map"));
    }
    const int index = desc.match(name);
    if (index < 0) return fail(message::unknown_variant(name, desc.names));
    const VariantDesc& v = desc.variants[static_cast<std::size_t>(index)];
    switch (v.shape) {
        case Shape::bare:
            if (pending) {
                ContentSource sub(*pending);
                // Going through read_unit lets an empty map pass as well as a unit.
                if (auto r = sub.read_unit(); !r) return r;
            }
            v.emplace(object, static_cast<std::size_t>(index));
            return {};
        case Shape::newtype: {
            if (!pending) return fail(message::invalid_type(found::unit_variant(), "newtype variant"));
            ContentSource sub(*pending);
            return v.read_newtype(object, sub);
        }
        case Shape::fields: {
            if (!pending) return fail(message::invalid_type(found::unit_variant(), "struct variant"));
            // A sequence is admitted too and fills the fields by position. Testing the kind before
            // emplace keeps a payload of the wrong kind from changing the object.
            if (pending->kind != Content::Kind::map && pending->kind != Content::Kind::seq)
                return fail(message::invalid_type(found::of(*pending), "struct variant"));
            ContentSource sub(*pending);
            return sub.read_record(*v.record, v.emplace(object, static_cast<std::size_t>(index)));
        }
    }
    return {};
}

Result<TaggedSplit> ContentSource::read_tagged(const UnionDesc& desc) {
    auto identify = [&](Content& tag) -> Result<std::size_t> {
        if (tag.kind == Content::Kind::string) {
            const int index = desc.match(tag.s);
            if (index < 0) return fail(message::unknown_variant(tag.s, desc.names));
            return static_cast<std::size_t>(index);
        }
        if (tag.kind == Content::Kind::u64) {
            // A number is used directly as the variant index, so it must be below the variant
            // count. With three variants, 2 is accepted and 3 is refused as outside 0 <= i < 3.
            // Only the u64 kind counts; an i64 falls through to the type error.
            if (tag.u < desc.variants.size()) return static_cast<std::size_t>(tag.u);
            return fail(message::invalid_value(found::unsigned_integer(tag.u),
                                               "variant index 0 <= i < " + std::to_string(desc.variants.size())));
        }
        return fail(message::invalid_type(found::of(tag), "variant identifier"));
    };
    TaggedSplit split;
    if (content_.kind == Content::Kind::map) {
        split.rest.kind = Content::Kind::map;
        bool have_tag = false;
        for (auto& [key, member] : content_.map) {
            if (key == desc.tag) {
                // Tested before identify, so a second tag is refused whatever it holds. Other
                // repeated keys are kept in the rest, where read_record refuses those that match a
                // field.
                if (have_tag) return fail(message::duplicate_field(desc.tag));
                auto index = identify(member);
                if (!index) return std::unexpected(std::move(index.error()));
                split.variant = *index;
                have_tag = true;
                continue;
            }
            split.rest.map.emplace_back(std::move(key), std::move(member));
        }
        if (!have_tag) return fail(message::missing_field(desc.tag));
        return split;
    }
    if (content_.kind == Content::Kind::seq) {
        if (content_.seq.empty()) return fail(message::missing_field(desc.tag));
        auto index = identify(content_.seq.front());
        if (!index) return std::unexpected(std::move(index.error()));
        split.variant = *index;
        split.rest.kind = Content::Kind::seq;
        for (std::size_t i = 1; i < content_.seq.size(); ++i) split.rest.seq.push_back(std::move(content_.seq[i]));
        return split;
    }
    return fail(message::invalid_type(found::of(content_), desc.expected_tagged));
}

Result<JsonValue> ContentSource::read_any() { return std::move(content_).into_value(); }
Result<Content> ContentSource::read_content() { return std::move(content_); }

// ------------------------------------------------- second half of a tagged union

Result<void> read_tagged_variant(const UnionDesc& desc, TaggedSplit split, void* object) {
    // The index is used without a bounds test, so split must come from read_tagged called with
    // this same descriptor. split is taken by value, and the source below can drain it freely.
    const VariantDesc& v = desc.variants[split.variant];
    if (v.shape == Shape::bare) {
        // A bare variant drops the members of its object; its array form must hold only the tag.
        if (split.rest.kind == Content::Kind::seq && !split.rest.seq.empty())
            return fail(message::invalid_length(split.rest.seq.size(), message::elements_in_sequence(0)));
        v.emplace(object, split.variant);
        return {};
    }
    ContentSource source(split.rest);
    // The tag is already gone, so positions and lengths in errors count only the rest: [tag, x]
    // for two required fields fails with length 1.
    if (v.shape == Shape::fields) return source.read_record(*v.record, v.emplace(object, split.variant));
    // A newtype payload is read from the remaining map or sequence, never from a bare scalar,
    // since read_tagged builds only those two kinds.
    return v.read_newtype(object, source);
}

}  // namespace codec
