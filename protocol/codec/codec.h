#pragma once
// The codec of a type: one reader over any Source and one writer into any Sink.
//
// Records, enumerations and unions get their codec from a declaration
// (declare.h) that their family's .cpp instantiates; headers only name the
// type with PLORIMETH_CODEC_EXTERN so no other file expands the engine's
// templates.  Primitive and container codecs live here.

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

// Declared-record, enumeration and union codecs: defined in declare.h and
// instantiated in the .cpp of the type's family.
template <class T>
struct Codec {
    static Result<T> read(Source& source);
    // Reads into a value-initialized `out`; no temporary, no move.
    static Result<void> read_into(Source& source, T& out);
    static void write(const T& value, Sink& sink);
};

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
template <> struct Codec<double> {
    static Result<double> read(Source& s);
    static void write(double v, Sink& k) { k.f64(v); }
};
template <> struct Codec<float> {
    static Result<float> read(Source& s);
    static void write(float v, Sink& k) { k.f64(v); }
};

Result<std::uint64_t> read_unsigned(Source& s, std::uint64_t max, std::string_view width);
Result<std::int64_t> read_signed(Source& s, std::int64_t min, std::int64_t max,
                                 std::string_view width);

#define PLORIMETH_CODEC_UNSIGNED(T, NAME)                                              \
    template <> struct Codec<T> {                                                      \
        static Result<T> read(Source& s) {                                             \
            auto r = read_unsigned(s, static_cast<std::uint64_t>(T(~T(0))), NAME);     \
            if (!r) return std::unexpected(std::move(r.error()));                      \
            return static_cast<T>(*r);                                                 \
        }                                                                              \
        static void write(T v, Sink& k) { k.u64(static_cast<std::uint64_t>(v)); }      \
    };
PLORIMETH_CODEC_UNSIGNED(std::uint8_t, "u8")
PLORIMETH_CODEC_UNSIGNED(std::uint16_t, "u16")
PLORIMETH_CODEC_UNSIGNED(std::uint32_t, "u32")
PLORIMETH_CODEC_UNSIGNED(std::uint64_t, "u64")
PLORIMETH_CODEC_UNSIGNED(usize, "usize")
#undef PLORIMETH_CODEC_UNSIGNED

#define PLORIMETH_CODEC_SIGNED(T, NAME)                                                \
    template <> struct Codec<T> {                                                      \
        static Result<T> read(Source& s) {                                             \
            auto r = read_signed(s, std::numeric_limits<T>::min(),                     \
                                 std::numeric_limits<T>::max(), NAME);                 \
            if (!r) return std::unexpected(std::move(r.error()));                      \
            return static_cast<T>(*r);                                                 \
        }                                                                              \
        static void write(T v, Sink& k) { k.i64(static_cast<std::int64_t>(v)); }       \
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
    static void write(const std::optional<T>& v, Sink& k) {
        if (v) Codec<T>::write(*v, k); else k.null();
    }
};

template <class T> struct Codec<std::unique_ptr<T>> {
    static Result<std::unique_ptr<T>> read(Source& s) {
        auto r = Codec<T>::read(s);
        if (!r) return std::unexpected(std::move(r.error()));
        return std::make_unique<T>(std::move(*r));
    }
    static void write(const std::unique_ptr<T>& v, Sink& k) {
        if (v) Codec<T>::write(*v, k); else k.null();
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

// Names a declared type whose codec is instantiated in its family's .cpp, so
// that including files link to it instead of expanding the engine.
#define PLORIMETH_CODEC_EXTERN(T) extern template struct ::codec::Codec<T>
