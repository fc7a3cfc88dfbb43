/*
 * Looks up object members in a value tree and converts between that tree and Content. Both
 * conversions recurse through arrays and objects, moving strings out of their source and copying
 * only the keys, so the source is spent afterwards.
 */
#include "protocol/codec/value.h"

namespace codec {

const JsonValue* JsonValue::find(std::string_view key) const {
    const auto* o = as_object();
    if (!o) return nullptr;
    // The map's std::less<> compares a string_view with the stored keys directly, so no temporary
    // string is built. The returned pointer refers into this tree and lasts only while the member
    // does.
    auto it = o->find(key);
    return it == o->end() ? nullptr : &it->second;
}

Content::Content() = default;
Content::Content(const Content&) = default;
Content::Content(Content&&) noexcept = default;
Content& Content::operator=(const Content&) = default;
Content& Content::operator=(Content&&) noexcept = default;
Content::~Content() = default;

// The alternative held by the value picks the overload, which sets kind and the one field
// belonging to it; the other fields keep their defaults.
Content Content::from_value(JsonValue&& value) {
    Content c;
    struct V {
        Content& c;
        void operator()(std::nullptr_t) { c.kind = Kind::unit; }
        void operator()(bool b) {
            c.kind = Kind::boolean;
            c.b = b;
        }
        void operator()(std::uint64_t u) {
            c.kind = Kind::u64;
            c.u = u;
        }
        void operator()(std::int64_t i) {
            c.kind = Kind::i64;
            c.i = i;
        }
        void operator()(double f) {
            c.kind = Kind::f64;
            c.f = f;
        }
        void operator()(std::string& s) {
            c.kind = Kind::string;
            c.s = std::move(s);
        }
        void operator()(JsonArray& a) {
            c.kind = Kind::seq;
            c.seq.reserve(a.size());
            for (auto& e : a) c.seq.push_back(from_value(std::move(e)));
        }
        void operator()(JsonObject& o) {
            c.kind = Kind::map;
            c.map.reserve(o.size());
            // Map keys are const and so are copied. Members arrive in ascending key order without
            // repeats, because the source map has already merged them.
            for (auto& [k, v] : o) c.map.emplace_back(k, from_value(std::move(v)));
        }
    };
    // value.data is an lvalue here, which lets the string, array and object overloads bind by
    // reference and move the contents out.
    std::visit(V{c}, value.data);
    return c;
}

// Only kind decides which field is read, so a Content filled by hand must have kind set to match
// its field.
JsonValue Content::into_value() && {
    switch (kind) {
        case Kind::unit: return JsonValue(nullptr);
        case Kind::boolean: return JsonValue(b);
        case Kind::u64: return JsonValue(u);
        case Kind::i64: return JsonValue(i);
        case Kind::f64: return JsonValue(f);
        case Kind::string: return JsonValue(std::move(s));
        case Kind::seq: {
            JsonArray a;
            a.reserve(seq.size());
            for (auto& e : seq) a.push_back(std::move(e).into_value());
            return JsonValue(std::move(a));
        }
        case Kind::map: {
            JsonObject o;
            // A repeated key replaces the earlier one, as in every value tree.
            for (auto& [k, v] : map) o.insert_or_assign(k, std::move(v).into_value());
            return JsonValue(std::move(o));
        }
    }
    return JsonValue();
}

}  // namespace codec
