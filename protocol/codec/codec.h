#pragma once
// The codec of a type: one reader over any Source and one writer into any Sink.
//
// A record or union names itself with PLORIMETH_CODEC_TYPE(X) in its body;
// its family's .cpp declares its fields or variants (declare.h) and so defines
// the two hooks that line declares.  Every other file calls the hooks and
// never expands the engine's templates.  An enumeration is declared in its
// header with its names (PLORIMETH_ENUM below).  Primitive and container
// codecs live here.

#include <array>
#include <concepts>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "protocol/codec/error.h"
#include "protocol/codec/sink.h"
#include "protocol/codec/source.h"
#include "protocol/codec/value.h"

namespace codec {

template <class T> Result<void> declared_read_into(Source& source, T& out);
template <class T> void declared_write(const T& value, Sink& sink);

// A record or union whose body holds PLORIMETH_CODEC_TYPE(T): its own hooks,
// not ones inherited from a base it was derived from.
template <class T>
concept HookedType = requires {
    requires std::is_same_v < decltype(&T::codec_read_into), Result<void>(*)
    (Source&, T&) > ;
    requires std::is_same_v<decltype(&T::codec_write), void (*)(const T&, Sink&)>;
};

// Records and unions: the hooks their declaration defines in the family's
// .cpp.  A type without hooks (an alternative of a union that only its own
// family reads) is expanded where declare.h is included.
template <class T> struct Codec {
    static Result<void> read_into(Source& source, T& out) {
        if constexpr (HookedType<T>)
            return T::codec_read_into(source, out);
        else
            return declared_read_into(source, out);
    }
    static Result<T> read(Source& source) {
        T out{};
        if (auto r = read_into(source, out); !r) return std::unexpected(std::move(r.error()));
        return out;
    }
    static void write(const T& value, Sink& sink) {
        if constexpr (HookedType<T>)
            T::codec_write(value, sink);
        else
            declared_write(value, sink);
    }
};

// Enumerations: the names PLORIMETH_ENUM gives them, found beside the
// enumeration.  The reader's tables are built once per enumeration.
template <class T> struct EnumSpec;

template <std::size_t N> struct EnumDecl {
    std::string_view type_name;
    std::array<std::string_view, N> names;
};

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    plorimeth_codec_enum(e);
};

template <NamedEnum E> struct EnumSpec<E> {
    static constexpr auto decl = plorimeth_codec_enum(E{});
    static constexpr std::string_view type_name = decl.type_name;
    static constexpr auto names = decl.names;
};

namespace detail {

UnionDesc make_enum_desc(std::string_view type_name, const std::string_view* names, std::size_t count,
                         void* (*emplace)(void*, std::size_t));
}  // namespace detail

template <NamedEnum E> struct Codec<E> {
    static void* emplace(void* object, std::size_t index) {
        *static_cast<E*>(object) = static_cast<E>(index);
        return object;
    }
    static const UnionDesc& desc() {
        static const UnionDesc d = detail::make_enum_desc(EnumSpec<E>::type_name, EnumSpec<E>::names.data(),
                                                          EnumSpec<E>::names.size(), &emplace);
        return d;
    }
    static Result<void> read_into(Source& source, E& out) {
        if (auto r = source.read_external(desc(), &out); !r) return std::unexpected(std::move(r.error()));
        return {};
    }
    static Result<E> read(Source& source) {
        E out{};
        if (auto r = read_into(source, out); !r) return std::unexpected(std::move(r.error()));
        return out;
    }
    static void write(const E& value, Sink& sink) { sink.string(EnumSpec<E>::names[static_cast<std::size_t>(value)]); }
};

// Wire name of an enumeration value.
template <NamedEnum E> constexpr std::string_view wire_name(E value) {
    return EnumSpec<E>::names[static_cast<std::size_t>(value)];
}

// Splitting an enumerator list written as text ("a, b, enum_") into names:
// blanks dropped, and one trailing underscore, which lets an enumerator
// spelled like a keyword carry its wire name.
consteval std::size_t count_enumerators(std::string_view list) {
    bool empty = true;
    std::size_t n = 1;
    for (char c : list) {
        if (c == ',')
            ++n;
        else if (c != ' ' && c != '\n' && c != '(' && c != ')')
            empty = false;
    }
    return empty ? 0 : n;
}
template <std::size_t N> consteval std::array<std::string_view, N> enumerator_names(std::string_view list) {
    std::array<std::string_view, N> out{};
    std::size_t i = 0;
    while (i < N) {
        const std::size_t comma = list.find(',');
        std::string_view name = list.substr(0, comma);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n')) name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n')) name.remove_suffix(1);
        if (!name.empty() && name.back() == '_') name.remove_suffix(1);
        out[i++] = name;
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}
// The type name a declaration prints: the last part of a qualified name.
consteval std::string_view unqualified_name(std::string_view name) {
    const std::size_t colon = name.rfind("::");
    return colon == std::string_view::npos ? name : name.substr(colon + 2);
}

template <class T>
concept ReadsInPlace = requires(Source& s, T& t) {
    { Codec<T>::read_into(s, t) } -> std::same_as<Result<void>>;
};

// Reads into `out`, which holds a value-initialized T (a fresh list element,
// a member of a record being read).  Codecs without an in-place reader read
// a value and move it there.
template <class T> Result<void> read_into(Source& source, T& out) {
    if constexpr (ReadsInPlace<T>) {
        return Codec<T>::read_into(source, out);
    } else {
        auto r = Codec<T>::read(source);
        if (!r) return std::unexpected(std::move(r.error()));
        out = std::move(*r);
        return {};
    }
}

// An unsigned count or index as wide as the machine word ("usize" in messages).
// A distinct type from std::uint64_t so its messages can name it.
using usize = unsigned long long;

template <> struct Codec<std::string> {
    static Result<std::string> read(Source& s) { return s.read_string("a string"); }
    static Result<void> read_into(Source& s, std::string& out) { return s.read_string_into(out, "a string"); }
    static void write(const std::string& v, Sink& k) { k.string(v); }
};
template <> struct Codec<bool> {
    static Result<bool> read(Source& s) { return s.read_bool(); }
    static void write(bool v, Sink& k) { k.boolean(v); }
};
// The number codecs also give their value from a number already read
// (`from_number`, with the name the source's type errors use), so that an
// optional number takes null or the number in one call of the source.
template <> struct Codec<double> {
    static constexpr std::string_view expected = "f64";
    static Result<double> read(Source& s);
    // Inline: every sample of an answer comes through here.
    static Result<double> from_number(Source&, const Number& n) {
        switch (n.kind) {
            case Number::Kind::u64: return static_cast<double>(n.u);
            case Number::Kind::i64: return static_cast<double>(n.i);
            case Number::Kind::f64: return n.f;
        }
        return 0.0;
    }
    static void write(double v, Sink& k) { k.f64(v); }
};
template <> struct Codec<float> {
    static constexpr std::string_view expected = "f32";
    static Result<float> read(Source& s);
    static Result<float> from_number(Source& s, const Number& n);
    static void write(float v, Sink& k) { k.f64(v); }
};

Result<std::uint64_t> read_unsigned(Source& s, std::uint64_t max, std::string_view width);
Result<std::int64_t> read_signed(Source& s, std::int64_t min, std::int64_t max, std::string_view width);
Result<std::uint64_t> unsigned_from_number(Source& s, const Number& n, std::uint64_t max, std::string_view width);
Result<std::int64_t> signed_from_number(Source& s, const Number& n, std::int64_t min, std::int64_t max,
                                        std::string_view width);

#define PLORIMETH_CODEC_UNSIGNED(T, NAME)                                                    \
    template <> struct Codec<T> {                                                            \
        static constexpr std::string_view expected = NAME;                                   \
        static Result<T> read(Source& s) {                                                   \
            auto r = read_unsigned(s, static_cast<std::uint64_t>(T(~T(0))), NAME);           \
            if (!r) return std::unexpected(std::move(r.error()));                            \
            return static_cast<T>(*r);                                                       \
        }                                                                                    \
        static Result<T> from_number(Source& s, const Number& n) {                           \
            auto r = unsigned_from_number(s, n, static_cast<std::uint64_t>(T(~T(0))), NAME); \
            if (!r) return std::unexpected(std::move(r.error()));                            \
            return static_cast<T>(*r);                                                       \
        }                                                                                    \
        static void write(T v, Sink& k) { k.u64(static_cast<std::uint64_t>(v)); }            \
    };
PLORIMETH_CODEC_UNSIGNED(std::uint8_t, "u8")
PLORIMETH_CODEC_UNSIGNED(std::uint16_t, "u16")
PLORIMETH_CODEC_UNSIGNED(std::uint32_t, "u32")
PLORIMETH_CODEC_UNSIGNED(std::uint64_t, "u64")
PLORIMETH_CODEC_UNSIGNED(usize, "usize")
#undef PLORIMETH_CODEC_UNSIGNED

#define PLORIMETH_CODEC_SIGNED(T, NAME)                                                                            \
    template <> struct Codec<T> {                                                                                  \
        static constexpr std::string_view expected = NAME;                                                         \
        static Result<T> read(Source& s) {                                                                         \
            auto r = read_signed(s, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), NAME);           \
            if (!r) return std::unexpected(std::move(r.error()));                                                  \
            return static_cast<T>(*r);                                                                             \
        }                                                                                                          \
        static Result<T> from_number(Source& s, const Number& n) {                                                 \
            auto r = signed_from_number(s, n, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(), NAME); \
            if (!r) return std::unexpected(std::move(r.error()));                                                  \
            return static_cast<T>(*r);                                                                             \
        }                                                                                                          \
        static void write(T v, Sink& k) { k.i64(static_cast<std::int64_t>(v)); }                                   \
    };
PLORIMETH_CODEC_SIGNED(std::int8_t, "i8")
PLORIMETH_CODEC_SIGNED(std::int16_t, "i16")
PLORIMETH_CODEC_SIGNED(std::int32_t, "i32")
PLORIMETH_CODEC_SIGNED(std::int64_t, "i64")
#undef PLORIMETH_CODEC_SIGNED

// A generic JSON member: any value, kept as a tree.
template <> struct Codec<JsonValue> {
    static Result<JsonValue> read(Source& s) { return s.read_any(); }
    static void write(const JsonValue& v, Sink& k) { k.value(v); }
};

template <class T> struct Codec<std::optional<T>> {
    static Result<std::optional<T>> read(Source& s) {
        std::optional<T> out;
        if (auto r = read_into(s, out); !r) return std::unexpected(std::move(r.error()));
        return out;
    }
    static Result<void> read_into(Source& s, std::optional<T>& out) {
        if constexpr (requires(const Number& n) {
                          Codec<T>::expected;
                          Codec<T>::from_number(s, n);
                      }) {
            auto n = s.read_optional_number(Codec<T>::expected);
            if (!n) return std::unexpected(std::move(n.error()));
            if (!*n) {
                out.reset();
                return {};
            }
            auto v = Codec<T>::from_number(s, **n);
            if (!v) {
                out.reset();
                return std::unexpected(std::move(v.error()));
            }
            out = *v;
            return {};
        } else {
            auto null = s.read_null();
            if (!null) return std::unexpected(std::move(null.error()));
            if (*null) {
                out.reset();
                return {};
            }
            if constexpr (std::is_default_constructible_v<T>) {
                out.emplace();
                auto r = codec::read_into(s, *out);
                if (!r) out.reset();
                return r;
            } else {
                auto r = Codec<T>::read(s);
                if (!r) return std::unexpected(std::move(r.error()));
                out = std::move(*r);
                return {};
            }
        }
    }
    static void write(const std::optional<T>& v, Sink& k) {
        if (v)
            Codec<T>::write(*v, k);
        else
            k.null();
    }
};

template <class T> struct Codec<std::unique_ptr<T>> {
    static Result<std::unique_ptr<T>> read(Source& s) {
        auto r = Codec<T>::read(s);
        if (!r) return std::unexpected(std::move(r.error()));
        return std::make_unique<T>(std::move(*r));
    }
    static void write(const std::unique_ptr<T>& v, Sink& k) {
        if (v)
            Codec<T>::write(*v, k);
        else
            k.null();
    }
};

// A value shared with its other holders (a cache that keeps it, say) is
// written through the pointer, with the bytes of the value itself; reading
// one makes a fresh object that nobody else holds.
template <class T> struct Codec<std::shared_ptr<const T>> {
    static Result<std::shared_ptr<const T>> read(Source& s) {
        auto r = Codec<T>::read(s);
        if (!r) return std::unexpected(std::move(r.error()));
        return std::make_shared<const T>(std::move(*r));
    }
    static void write(const std::shared_ptr<const T>& v, Sink& k) {
        if (v)
            Codec<T>::write(*v, k);
        else
            k.null();
    }
};

template <class T> struct Codec<std::vector<T>> {
    struct Visitor final : SeqVisitor {
        std::vector<T>& out;
        explicit Visitor(std::vector<T>& o) : out(o) {}
        Result<void> element(Source& s) override {
            if constexpr (std::is_default_constructible_v<T>) {
                // Elements are read where they will live.  A first small
                // reserve saves the growth steps of short lists; nothing
                // the input declares is trusted for more.
                if (out.capacity() == 0 && sizeof(T) <= 64) out.reserve(4);
                out.emplace_back();
                auto r = codec::read_into(s, out.back());
                if (!r) out.pop_back();
                return r;
            } else {
                auto r = Codec<T>::read(s);
                if (!r) return std::unexpected(std::move(r.error()));
                out.push_back(std::move(*r));
                return {};
            }
        }
    };
    static Result<std::vector<T>> read(Source& s) {
        std::vector<T> out;
        if (auto r = read_into(s, out); !r) return std::unexpected(std::move(r.error()));
        return out;
    }
    static Result<void> read_into(Source& s, std::vector<T>& out) {
        out.clear();
        Visitor v(out);
        return s.read_seq("a sequence", v);
    }
    static void write(const std::vector<T>& v, Sink& k) {
        k.begin_array();
        for (const auto& e : v) Codec<T>::write(e, k);
        k.end_array();
    }
};

std::string array_of_length(std::size_t n);

template <class T, std::size_t N> struct Codec<std::array<T, N>> {
    struct Visitor final : SeqVisitor {
        std::array<T, N>& out;
        std::string expected;
        Visitor(std::array<T, N>& o, std::string e) : out(o), expected(std::move(e)) {}
        bool wants_more(std::size_t count) const override { return count < N; }
        Result<void> element(Source& s) override {
            auto r = Codec<T>::read(s);
            if (!r) return std::unexpected(std::move(r.error()));
            out[filled++] = std::move(*r);
            return {};
        }
        Result<void> finish(std::size_t count) override {
            if (count < N) return fail(message::invalid_length(count, expected));
            return {};
        }
        std::size_t filled = 0;
    };
    static Result<std::array<T, N>> read(Source& s) {
        std::array<T, N> out{};
        std::string expected = array_of_length(N);
        Visitor v(out, expected);
        if (auto r = s.read_seq(expected, v); !r) return std::unexpected(std::move(r.error()));
        return out;
    }
    static void write(const std::array<T, N>& v, Sink& k) {
        k.begin_array();
        for (const auto& e : v) Codec<T>::write(e, k);
        k.end_array();
    }
};

// Whole documents and values.

// One JSON value followed only by white space.
template <class T> Result<T> read_json_text(std::string_view text) {
    TextSource source(text);
    auto r = Codec<T>::read(source);
    if (!r) return r;
    if (auto end = source.finish(); !end) return std::unexpected(std::move(end.error()));
    return r;
}
template <class T> Result<T> read_json_value(JsonValue value) {
    ValueSource source(value);
    return Codec<T>::read(source);
}
template <class T> Result<T> read_json_content(Content content) {
    ContentSource source(content);
    return Codec<T>::read(source);
}
template <class T> void write_json_text(const T& value, std::string& out) {
    TextSink sink(out);
    Codec<T>::write(value, sink);
}
template <class T> std::string write_json_text(const T& value) {
    std::string out;
    write_json_text(value, out);
    return out;
}
template <class T> std::string write_json_pretty(const T& value) {
    std::string out;
    TextSink sink(out, true);
    Codec<T>::write(value, sink);
    return out;
}
template <class T> JsonValue write_json_value(const T& value) {
    ValueSink sink;
    Codec<T>::write(value, sink);
    return sink.take();
}

// A generic value parsed from a whole document, and rendered back.
Result<JsonValue> parse_json(std::string_view text);
std::string to_json_text(const JsonValue& value);
std::string to_json_pretty(const JsonValue& value);

}  // namespace codec

// In the body of a record or union: declares the hooks its declaration in
// the family's .cpp defines (PLORIMETH_RECORD, PLORIMETH_UNION and kin).
#define PLORIMETH_CODEC_TYPE(T)                                                    \
    static ::codec::Result<void> codec_read_into(::codec::Source& source, T& out); \
    static void codec_write(const T& value, ::codec::Sink& sink)

// An enumeration and its wire names, from one list: `PLORIMETH_ENUM(E, a, b,
// enum_)` declares `enum class E : std::uint8_t { a, b, enum_ }` named "a",
// "b" and "enum".  At namespace scope, where the enumeration lives.
#define PLORIMETH_ENUM(E, ...)                                                       \
    enum class E : std::uint8_t { __VA_ARGS__ };                                     \
    constexpr auto plorimeth_codec_enum(E) {                                         \
        constexpr std::size_t n = ::codec::count_enumerators(#__VA_ARGS__);          \
        return ::codec::EnumDecl<n>{#E, ::codec::enumerator_names<n>(#__VA_ARGS__)}; \
    }                                                                                \
    static_assert(true)

// An enumeration whose wire names are not its enumerators' spellings, or
// whose printed type name differs: `PLORIMETH_ENUM_NAMED(E, "E", (a, b),
// "x", "y")`.  One name per enumerator, or it does not compile.
#define PLORIMETH_ENUM_NAMED(E, TYPE_NAME, ENUMERATORS, ...)                    \
    enum class E : std::uint8_t { PLORIMETH_CODEC_UNPAREN ENUMERATORS };        \
    constexpr auto plorimeth_codec_enum(E) {                                    \
        constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__});  \
        static_assert(names.size() == ::codec::count_enumerators(#ENUMERATORS), \
                      "one wire name per enumerator of " #E);                   \
        return ::codec::EnumDecl<names.size()>{TYPE_NAME, names};               \
    }                                                                           \
    static_assert(true)
#define PLORIMETH_CODEC_UNPAREN(...) __VA_ARGS__
