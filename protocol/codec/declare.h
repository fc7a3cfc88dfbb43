#pragma once
// Declarations of records and unions, and the codec that follows from them.
// Include this only in the .cpp of a record family.  A record is its struct,
// one line in its body, and one declaration in the family's .cpp:
//
//   struct ProtocolSampleStreamDisplayRange {                  // the header
//       double min = 0;
//       double max = 0;
//       PLORIMETH_CODEC_TYPE(ProtocolSampleStreamDisplayRange);
//   };
//
//   PLORIMETH_STRICT_RECORD(ProtocolSampleStreamDisplayRange,  // the .cpp
//                           required("min", &T::min).checked(&finite_bound),
//                           required("max", &T::max).checked(&finite_bound));
//
// The printed type name is the C++ name without its qualifiers; `T` names
// the record inside the declaration.  The forms:
//   PLORIMETH_RECORD(X, fields...)          undeclared keys are skipped
//   PLORIMETH_STRICT_RECORD(X, fields...)   undeclared keys are refused
//   PLORIMETH_RECORD_SPEC(X, "Name", skip|reject, fields...)
//                                           a printed name other than X's
//   PLORIMETH_RECORD_HOOKED(X, "Name", skip|reject, check, after_read, fields...)
//       check:      Result<void> fn(T&), run inside the record's reader once
//                   its members are in (after the missing-field check);
//                   placed where the record closes
//       after_read: Result<void> fn(T&), a conversion once the record was
//                   read in full; its error is placed by whatever encloses
//                   the record, and has no position when the record is the
//                   whole document
//       either may be codec::no_hook
//   PLORIMETH_VARIANT_RECORD(U::V, fields...)
//                                           the fields of a union's fields
//                                           variant (no PLORIMETH_CODEC_TYPE
//                                           needed; its messages name
//                                           "struct variant U::V")
// A rule on one member's value: required(...).checked(&fn), with
// `Result<void> fn(const M&)`; its error is placed like a missing field.
// A member whose compact text its own writer puts down, comma and key
// included: required(...).written_by(&fn), with
// `Result<void> fn(CompactObjectWriter&, const M&)` (compact_object.h);
// every other form of the record writes it like any member.
//
// Field kinds: required, optional (std::optional, std::unique_ptr or
// std::shared_ptr to const: null or a missing key is absent) and defaulted
// (a missing key or an array that ended keeps the member's default).  Write rules (third argument): always,
// omit_absent (an absent optional or null pointer is left out), omit_empty
// (an empty list), omit_default (equal to the member of a default-made
// record), never.
//
//   struct U { std::variant<A, B, C> value; PLORIMETH_CODEC_TYPE(U); };
//   PLORIMETH_UNION(U, "", bare("a", "A"), newtype("b", "B"), fields_variant("c", "C"));
//   PLORIMETH_UNION_SPEC(U, "Name", "kind", ...)   a printed name other than U's
// The second argument is the tag: "" for an externally tagged union, "kind"
// for one tagged inside its object.  Variant i of the declaration is
// alternative i of the std::variant.  A bare variant's alternative is an
// empty struct; a fields variant's alternative has a PLORIMETH_VARIANT_RECORD.
//
// Enumerations are declared in their headers with their names
// (PLORIMETH_ENUM in codec.h) and need nothing here.

#include <array>
#include <concepts>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>

#include "protocol/codec/codec.h"

namespace codec {

template <class T> struct RecordSpec;
template <class T> struct UnionSpec;

template <class T>
concept DeclaredRecord = requires {
    RecordSpec<T>::fields;
};
template <class T>
concept DeclaredUnion = requires {
    UnionSpec<T>::variants;
};

template <class T, class M> struct FieldSpec {
    using Owner = T;
    using Member = M;
    using Check = Result<void> (*)(const M&);
    using MemberWriter = Result<void> (*)(CompactObjectWriter&, const M&);
    std::string_view key;
    M T::*member;
    Presence presence;
    WriteRule write_rule;
    Check check = nullptr;
    // Kept beside `check` because comparing a function pointer with null is
    // not a constant expression once -fsanitize=null instruments it, and the
    // reader decides at compile time whether to call the check.
    bool has_check = false;
    MemberWriter member_writer = nullptr;
    bool has_member_writer = false;  // as has_check

    // A rule on this member's value alone, run right after the member was
    // read.  Its error is the member's: the enclosing record places it when it
    // stops, as it places a missing field.
    constexpr FieldSpec checked(Check c) const {
        FieldSpec f = *this;
        f.check = c;
        f.has_check = true;
        return f;
    }

    // The member's own writer of its compact text (comma, key and value).
    constexpr FieldSpec written_by(MemberWriter w) const {
        FieldSpec f = *this;
        f.member_writer = w;
        f.has_member_writer = true;
        return f;
    }
};

template <class T, class M>
constexpr FieldSpec<T, M> required(std::string_view key, M T::*member, WriteRule rule = WriteRule::always) {
    return {key, member, Presence::required, rule};
}
// A std::optional (or list) member that null or a missing key leaves absent.
template <class T, class M>
constexpr FieldSpec<T, M> optional(std::string_view key, M T::*member, WriteRule rule = WriteRule::always) {
    return {key, member, Presence::optional, rule};
}
// A member that keeps its default when its key is missing or the array form ended.
template <class T, class M>
constexpr FieldSpec<T, M> defaulted(std::string_view key, M T::*member, WriteRule rule = WriteRule::always) {
    return {key, member, Presence::defaulted, rule};
}
template <class... F> constexpr auto fields(F... f) { return std::tuple<F...>(f...); }

struct VariantSpec {
    std::string_view wire;
    std::string_view camel;
    Shape shape;
};
constexpr VariantSpec bare(std::string_view wire, std::string_view camel) { return {wire, camel, Shape::bare}; }
constexpr VariantSpec newtype(std::string_view wire, std::string_view camel) { return {wire, camel, Shape::newtype}; }
constexpr VariantSpec fields_variant(std::string_view wire, std::string_view camel) {
    return {wire, camel, Shape::fields};
}
template <class... V> constexpr auto variants(V... v) { return std::array<VariantSpec, sizeof...(V)>{v...}; }

// A record's check or after_read left out of a PLORIMETH_RECORD_HOOKED.
struct NoHook {};
inline constexpr NoHook no_hook{};

namespace detail {

template <class M> struct is_optional : std::false_type {};
template <class M> struct is_optional<std::optional<M>> : std::true_type {};
// Owning pointers, sole or shared (to const): null is their absent value.
template <class M> struct is_owning_pointer : std::false_type {};
template <class M> struct is_owning_pointer<std::unique_ptr<M>> : std::true_type {};
template <class M> struct is_owning_pointer<std::shared_ptr<const M>> : std::true_type {};
template <class M> struct is_vector : std::false_type {};
template <class M> struct is_vector<std::vector<M>> : std::true_type {};

template <class T, std::size_t I> Result<void> read_field(void* object, Source& source) {
    constexpr auto spec = std::get<I>(RecordSpec<T>::fields);
    using M = typename decltype(spec)::Member;
    M& member = static_cast<T*>(object)->*(spec.member);
    // A nested record starts from its own defaults, not from whatever the
    // enclosing record's initializer gave it: its defaulted members keep those.
    if constexpr (DeclaredRecord<M>) member = M{};
    if constexpr (is_owning_pointer<M>::value) {
        // An owning pointer declared optional is absent for null, as a std::optional is.
        if (spec.presence == Presence::optional) {
            auto null = source.read_null();
            if (!null) return std::unexpected(std::move(null.error()));
            if (*null) {
                member.reset();
                return {};
            }
        }
    }
    if (auto r = read_into(source, member); !r) return r;
    if constexpr (spec.has_check) {
        if (auto c = spec.check(member); !c) return c;
    }
    return {};
}

template <class T, std::size_t I> void write_field(const void* object, Sink& sink) {
    constexpr auto spec = std::get<I>(RecordSpec<T>::fields);
    using M = typename decltype(spec)::Member;
    Codec<M>::write(static_cast<const T*>(object)->*(spec.member), sink);
}

template <class T, std::size_t I> Result<void> write_own_field(const void* object, CompactObjectWriter& into) {
    constexpr auto spec = std::get<I>(RecordSpec<T>::fields);
    return spec.member_writer(into, static_cast<const T*>(object)->*(spec.member));
}

template <class T, std::size_t I> constexpr OwnMemberWriter own_field_writer() {
    if constexpr (std::get<I>(RecordSpec<T>::fields).has_member_writer)
        return &write_own_field<T, I>;
    else
        return nullptr;
}

template <class T, std::size_t I> bool field_omitted(const void* object) {
    constexpr auto spec = std::get<I>(RecordSpec<T>::fields);
    using M = typename decltype(spec)::Member;
    const M& m = static_cast<const T*>(object)->*(spec.member);
    if constexpr (is_optional<M>::value || is_owning_pointer<M>::value) {
        if (spec.write_rule == WriteRule::omit_absent) return !m;
    }
    if constexpr (requires { m.empty(); }) {
        if (spec.write_rule == WriteRule::omit_empty) return m.empty();
    }
    if constexpr (spec.write_rule == WriteRule::omit_default) {
        static_assert(std::equality_comparable<M>, "omit_default needs a member that compares equal");
        static const T defaults{};
        return m == defaults.*(spec.member);
    }
    return spec.write_rule == WriteRule::never;
}

// A declared key as the text writer puts it down, `,"key":` with the
// writer's escaping, made once at compile time so that writing a key is one
// append.  The leading comma is dropped for an object's first key.
constexpr std::size_t escaped_key_size(std::string_view key) {
    std::size_t n = 0;
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\' || c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r')
            n += 2;
        else if (c < 0x20)
            n += 6;
        else
            n += 1;
    }
    return n;
}

template <std::size_t N> struct KeyLiteral {
    char text[N];
    constexpr std::string_view view() const { return {text, N}; }
};

template <std::size_t N> constexpr KeyLiteral<N> make_key_literal(std::string_view key) {
    constexpr char hex[] = "0123456789abcdef";
    KeyLiteral<N> out{};
    std::size_t i = 0;
    out.text[i++] = ',';
    out.text[i++] = '"';
    for (const char ch : key) {
        const auto c = static_cast<unsigned char>(ch);
        const char* escape = nullptr;
        switch (c) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\b': escape = "\\b"; break;
            case '\t': escape = "\\t"; break;
            case '\n': escape = "\\n"; break;
            case '\f': escape = "\\f"; break;
            case '\r': escape = "\\r"; break;
            default: break;
        }
        if (escape) {
            out.text[i++] = escape[0];
            out.text[i++] = escape[1];
        } else if (c < 0x20) {
            for (const char u : {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]}) out.text[i++] = u;
        } else {
            out.text[i++] = ch;
        }
    }
    out.text[i++] = '"';
    out.text[i++] = ':';
    return out;
}

// `Text::value` is a constant key; its literal lives for the whole program.
template <class Text>
inline constexpr auto key_literal = make_key_literal<escaped_key_size(Text::value) + 4>(Text::value);

template <class T, std::size_t I> struct FieldKeyText {
    static constexpr std::string_view value = std::get<I>(RecordSpec<T>::fields).key;
};

template <class T, std::size_t... I> void fill_fields(RecordDesc& d, std::index_sequence<I...>) {
    (d.fields.push_back(FieldDesc{std::get<I>(RecordSpec<T>::fields).key, std::get<I>(RecordSpec<T>::fields).presence,
                                  std::get<I>(RecordSpec<T>::fields).write_rule, &read_field<T, I>, &write_field<T, I>,
                                  &field_omitted<T, I>, key_literal<FieldKeyText<T, I>>.view(),
                                  own_field_writer<T, I>()}),
     ...);
}

template <class T> Undeclared undeclared_policy() {
    if constexpr (requires { RecordSpec<T>::undeclared; })
        return RecordSpec<T>::undeclared;
    else
        return Undeclared::skip;
}

template <class T> constexpr bool has_check_hook() {
    if constexpr (requires { RecordSpec<T>::check_hook; })
        return !std::is_same_v<std::decay_t<decltype(RecordSpec<T>::check_hook)>, NoHook>;
    else
        return false;
}
template <class T> constexpr bool has_after_read_hook() {
    if constexpr (requires { RecordSpec<T>::after_read_hook; })
        return !std::is_same_v<std::decay_t<decltype(RecordSpec<T>::after_read_hook)>, NoHook>;
    else
        return false;
}

template <class T> RecordDesc make_record_desc(std::string expected) {
    RecordDesc d;
    if constexpr (requires { RecordSpec<T>::type_name; }) d.type_name = RecordSpec<T>::type_name;
    d.expected = std::move(expected);
    d.undeclared = undeclared_policy<T>();
    constexpr std::size_t n = std::tuple_size_v<std::decay_t<decltype(RecordSpec<T>::fields)>>;
    static_assert(n <= kMaxFields, "a record declares too many fields");
    d.fields.reserve(n);
    fill_fields<T>(d, std::make_index_sequence<n>{});
    for (std::size_t i = 0; i < n; ++i) {
        d.keys.push_back(d.fields[i].key);
        if (d.fields[i].presence == Presence::required) d.required.set(i);
    }
    d.expected_short = message::with_elements(d.expected, n);
    if constexpr (has_check_hook<T>()) {
        d.check = [](void* o) -> Result<void> { return RecordSpec<T>::check_hook(*static_cast<T*>(o)); };
    }
    return d;
}

std::string struct_text(std::string_view type_name);
std::string struct_variant_text(std::string_view union_name, std::string_view variant);
std::string tagged_text(std::string_view union_name);

template <class T> const RecordDesc& record_desc() {
    static const RecordDesc d = make_record_desc<T>(struct_text(RecordSpec<T>::type_name));
    return d;
}

template <class T, std::size_t I> void* emplace_variant(void* object, std::size_t) {
    auto& v = static_cast<T*>(object)->value;
    return &v.template emplace<I>();
}

template <class T, std::size_t I> Result<void> read_newtype(void* object, Source& source) {
    using V = std::decay_t<decltype(std::declval<T&>().value)>;
    using A = std::variant_alternative_t<I, V>;
    auto r = Codec<A>::read(source);
    if (!r) return std::unexpected(std::move(r.error()));
    static_cast<T*>(object)->value.template emplace<I>(std::move(*r));
    return {};
}

template <class T, std::size_t I> const RecordDesc* variant_record() {
    using V = std::decay_t<decltype(std::declval<T&>().value)>;
    using A = std::variant_alternative_t<I, V>;
    constexpr VariantSpec spec = UnionSpec<T>::variants[I];
    if constexpr (spec.shape == Shape::fields) {
        static const RecordDesc d = make_record_desc<A>(struct_variant_text(UnionSpec<T>::type_name, spec.camel));
        return &d;
    } else {
        return nullptr;
    }
}

template <class T, std::size_t I> constexpr auto newtype_reader() {
    if constexpr (UnionSpec<T>::variants[I].shape == Shape::newtype)
        return &read_newtype<T, I>;
    else
        return static_cast<Result<void> (*)(void*, Source&)>(nullptr);
}

template <class T, std::size_t... I> void fill_variants(UnionDesc& d, std::index_sequence<I...>) {
    (d.variants.push_back(VariantDesc{UnionSpec<T>::variants[I].wire, UnionSpec<T>::variants[I].camel,
                                      UnionSpec<T>::variants[I].shape, variant_record<T, I>(), newtype_reader<T, I>(),
                                      &emplace_variant<T, I>}),
     ...);
}

template <class T> std::string_view union_tag() {
    if constexpr (requires { UnionSpec<T>::tag; })
        return UnionSpec<T>::tag;
    else
        return {};
}

template <class T> const UnionDesc& union_desc() {
    static const UnionDesc d = [] {
        UnionDesc u;
        u.type_name = UnionSpec<T>::type_name;
        u.tag = union_tag<T>();
        u.expected_tagged = tagged_text(u.type_name);
        constexpr std::size_t n = UnionSpec<T>::variants.size();
        using V = std::decay_t<decltype(std::declval<T&>().value)>;
        static_assert(std::variant_size_v<V> == n, "one declared variant per alternative");
        fill_variants<T>(u, std::make_index_sequence<n>{});
        for (const auto& v : u.variants) u.names.push_back(v.wire);
        return u;
    }();
    return d;
}

void write_record_fields(const RecordDesc& desc, const void* object, Sink& sink);

template <class T> struct UnionTagText { static constexpr std::string_view value = UnionSpec<T>::tag; };
template <class T, std::size_t I> struct VariantWireText {
    static constexpr std::string_view value = UnionSpec<T>::variants[I].wire;
};

template <class T, std::size_t I> void write_alternative(const T& value, Sink& sink) {
    constexpr VariantSpec spec = UnionSpec<T>::variants[I];
    const UnionDesc& d = union_desc<T>();
    const auto& alt = std::get<I>(value.value);
    const bool internal = !d.tag.empty();
    const auto tag_key = [&] {
        if constexpr (requires { UnionSpec<T>::tag; })
            sink.declared_key(UnionSpec<T>::tag, key_literal<UnionTagText<T>>.view());
    };
    constexpr std::string_view wire_key = key_literal<VariantWireText<T, I>>.view();
    if constexpr (spec.shape == Shape::bare) {
        if (internal) {
            sink.begin_object();
            tag_key();
            sink.string(spec.wire);
            sink.end_object();
        } else {
            sink.string(spec.wire);
        }
    } else if constexpr (spec.shape == Shape::fields) {
        const RecordDesc& rd = *d.variants[I].record;
        sink.begin_object();
        if (internal) {
            tag_key();
            sink.string(spec.wire);
            write_record_fields(rd, &alt, sink);
        } else {
            sink.declared_key(spec.wire, wire_key);
            sink.begin_object();
            write_record_fields(rd, &alt, sink);
            sink.end_object();
        }
        sink.end_object();
    } else {
        using A = std::decay_t<decltype(alt)>;
        sink.begin_object();
        sink.declared_key(spec.wire, wire_key);
        Codec<A>::write(alt, sink);
        sink.end_object();
    }
}

template <class T, std::size_t... I> void write_union_at(const T& value, Sink& sink, std::index_sequence<I...>) {
    const std::size_t index = value.value.index();
    (void)((index == I ? (write_alternative<T, I>(value, sink), true) : false) || ...);
}

template <class T> void write_union(const T& value, Sink& sink) {
    write_union_at(value, sink, std::make_index_sequence<UnionSpec<T>::variants.size()>{});
}

}  // namespace detail

template <class T> Result<void> declared_read_into(Source& source, T& out) {
    if constexpr (DeclaredRecord<T>) {
        if (auto r = source.read_record(detail::record_desc<T>(), &out); !r)
            return std::unexpected(std::move(r.error()));
        if constexpr (detail::has_after_read_hook<T>()) {
            if (auto r = RecordSpec<T>::after_read_hook(out); !r) return std::unexpected(std::move(r.error()));
        }
    } else if constexpr (DeclaredUnion<T>) {
        const UnionDesc& d = detail::union_desc<T>();
        if (d.tag.empty()) {
            if (auto r = source.read_external(d, &out); !r) return std::unexpected(std::move(r.error()));
        } else {
            auto split = source.read_tagged(d);
            if (!split) return std::unexpected(std::move(split.error()));
            if (auto r = read_tagged_variant(d, std::move(*split), &out); !r)
                return std::unexpected(std::move(r.error()));
        }
    } else {
        static_assert(DeclaredRecord<T>, "no codec declaration for this type");
    }
    return {};
}

template <class T> void declared_write(const T& value, Sink& sink) {
    if constexpr (DeclaredRecord<T>) {
        sink.begin_object();
        detail::write_record_fields(detail::record_desc<T>(), &value, sink);
        sink.end_object();
    } else if constexpr (DeclaredUnion<T>) {
        detail::write_union(value, sink);
    } else {
        static_assert(DeclaredRecord<T>, "no codec declaration for this type");
    }
}

}  // namespace codec

// The hooks PLORIMETH_CODEC_TYPE declared, defined from the declaration.
#define PLORIMETH_CODEC_HOOKS(X)                                                \
    ::codec::Result<void> X::codec_read_into(::codec::Source& source, X& out) { \
        return ::codec::declared_read_into<X>(source, out);                     \
    }                                                                           \
    void X::codec_write(const X& value, ::codec::Sink& sink) { ::codec::declared_write<X>(value, sink); }

#define PLORIMETH_RECORD_SPEC(X, TYPE_NAME, UNDECLARED, ...)                \
    template <> struct codec::RecordSpec<X> {                               \
        using T = X;                                                        \
        static constexpr std::string_view type_name = TYPE_NAME;            \
        static constexpr auto undeclared = ::codec::Undeclared::UNDECLARED; \
        static constexpr auto fields = ::codec::fields(__VA_ARGS__);        \
    };                                                                      \
    PLORIMETH_CODEC_HOOKS(X) static_assert(true)

#define PLORIMETH_RECORD(X, ...) PLORIMETH_RECORD_SPEC(X, ::codec::unqualified_name(#X), skip, __VA_ARGS__)
#define PLORIMETH_STRICT_RECORD(X, ...) PLORIMETH_RECORD_SPEC(X, ::codec::unqualified_name(#X), reject, __VA_ARGS__)

#define PLORIMETH_RECORD_HOOKED(X, TYPE_NAME, UNDECLARED, CHECK, AFTER_READ, ...) \
    template <> struct codec::RecordSpec<X> {                                     \
        using T = X;                                                              \
        static constexpr std::string_view type_name = TYPE_NAME;                  \
        static constexpr auto undeclared = ::codec::Undeclared::UNDECLARED;       \
        static constexpr auto fields = ::codec::fields(__VA_ARGS__);              \
        static constexpr auto check_hook = CHECK;                                 \
        static constexpr auto after_read_hook = AFTER_READ;                       \
    };                                                                            \
    PLORIMETH_CODEC_HOOKS(X) static_assert(true)

#define PLORIMETH_VARIANT_RECORD(X, ...)                             \
    template <> struct codec::RecordSpec<X> {                        \
        using T = X;                                                 \
        static constexpr auto fields = ::codec::fields(__VA_ARGS__); \
    }
#define PLORIMETH_STRICT_VARIANT_RECORD(X, ...)                         \
    template <> struct codec::RecordSpec<X> {                           \
        using T = X;                                                    \
        static constexpr auto undeclared = ::codec::Undeclared::reject; \
        static constexpr auto fields = ::codec::fields(__VA_ARGS__);    \
    }

#define PLORIMETH_UNION_SPEC(U, TYPE_NAME, TAG, ...)                     \
    template <> struct codec::UnionSpec<U> {                             \
        static constexpr std::string_view type_name = TYPE_NAME;         \
        static constexpr std::string_view tag = TAG;                     \
        static constexpr auto variants = ::codec::variants(__VA_ARGS__); \
    };                                                                   \
    PLORIMETH_CODEC_HOOKS(U) static_assert(true)

// A union whose variants are a table the family also reads for other ends.
#define PLORIMETH_UNION_TABLE(U, TAG, TABLE)                                         \
    template <> struct codec::UnionSpec<U> {                                         \
        static constexpr std::string_view type_name = ::codec::unqualified_name(#U); \
        static constexpr std::string_view tag = TAG;                                 \
        static constexpr auto variants = TABLE;                                      \
    };                                                                               \
    PLORIMETH_CODEC_HOOKS(U) static_assert(true)

#define PLORIMETH_UNION(U, TAG, ...) PLORIMETH_UNION_SPEC(U, ::codec::unqualified_name(#U), TAG, __VA_ARGS__)
