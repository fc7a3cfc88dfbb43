#pragma once
// Hand-written JSON references for the codec's typed reads and writes:
// RapidJSON's DOM and simdjson's on-demand reader filling the codec's own
// structs, and RapidJSON's writer putting them down.  A record's reference
// is one function per record, written once against the reader interface
// below and instantiated for each library (so both references check exactly
// the same things), plus one writer function; what they share is here:
//
// - the reading of one value by the codec's rules for its member type:
//   integers only as integers within the type's range, any number for a
//   float, non-blank identifiers, enumerations by their wire names, null or
//   a value for an optional, lists element by element;
// - `Members`, the bookkeeping of a record's keys: a key met twice fails,
//   and every required one must be met;
// - the writer's scalars, and lists and optionals written as the codec
//   writes them.
//
// A record's own function is found by argument-dependent lookup: define
// `fields(R&, typename R::Value, T&)` and `members(RapidWriter&, const T&)`
// in this namespace.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <simdjson.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"

namespace bench_reference {

// The enumerator a wire name stands for, by the names the codec declares.
template <codec::NamedEnum E> bool enum_from_name(std::string_view text, E& out) {
    const auto& names = codec::EnumSpec<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) {
            out = static_cast<E>(i);
            return true;
        }
    }
    return false;
}

// The keys of one record met so far, a bit each.
struct Members {
    std::uint32_t met = 0;
    bool first(unsigned index) {
        const std::uint32_t bit = std::uint32_t{1} << index;
        if (met & bit) return false;
        met |= bit;
        return true;
    }
    bool all(std::uint32_t required) const { return (met & required) == required; }
};

// The mask of a record's required members, by their indexes.
template <class... I> constexpr std::uint32_t required(I... index) { return ((std::uint32_t{1} << index) | ... | 0u); }

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_vector : std::false_type {};
template <class T> struct is_vector<std::vector<T>> : std::true_type {};
template <class T> struct is_validated_text : std::false_type {};
template <class Kind> struct is_validated_text<ValidatedText<Kind>> : std::true_type {};

// RapidJSON's DOM, parsed beforehand (at full precision, so doubles come
// out as the codec reads them).
struct RapidReader {
    using Value = const rapidjson::Value&;

    template <class OnMember> bool object(Value v, std::uint32_t required_members, OnMember&& on) {
        if (!v.IsObject()) return false;
        Members m;
        for (const auto& member : v.GetObject()) {
            const std::string_view key(member.name.GetString(), member.name.GetStringLength());
            if (!on(key, member.value, m)) return false;
        }
        return m.all(required_members);
    }
    // An object of exactly one member, `key`: an externally tagged union's
    // one alternative.
    template <class OnValue> bool tagged(Value v, std::string_view key, OnValue&& on) {
        if (!v.IsObject() || v.MemberCount() != 1) return false;
        const auto& member = *v.MemberBegin();
        if (std::string_view(member.name.GetString(), member.name.GetStringLength()) != key) return false;
        return on(member.value);
    }
    template <class T> bool list(Value v, std::vector<T>& out);
    bool is_null(Value v) { return v.IsNull(); }
    bool text(Value v, std::string_view& out) {
        if (!v.IsString()) return false;
        out = std::string_view(v.GetString(), v.GetStringLength());
        return true;
    }
    bool scalar(Value v, std::uint64_t& out) {
        if (!v.IsUint64()) return false;
        out = v.GetUint64();
        return true;
    }
    bool scalar(Value v, std::uint32_t& out) {
        if (!v.IsUint()) return false;
        out = v.GetUint();
        return true;
    }
    bool scalar(Value v, std::int64_t& out) {
        if (!v.IsInt64()) return false;
        out = v.GetInt64();
        return true;
    }
    bool scalar(Value v, std::int32_t& out) {
        if (!v.IsInt()) return false;
        out = v.GetInt();
        return true;
    }
    bool scalar(Value v, double& out) {
        if (!v.IsNumber()) return false;
        out = v.GetDouble();
        return true;
    }
    bool scalar(Value v, bool& out) {
        if (!v.IsBool()) return false;
        out = v.GetBool();
        return true;
    }
    bool scalar(Value v, std::string& out) {
        if (!v.IsString()) return false;
        out.assign(v.GetString(), v.GetStringLength());
        return true;
    }
};

// simdjson's on-demand reader: members in the order they come, undeclared
// ones skipped by moving on, keys unescaped.
struct SimdReader {
    using Value = simdjson::ondemand::value&;

    template <class OnMember> bool object(Value v, std::uint32_t required_members, OnMember&& on) {
        simdjson::ondemand::object object;
        if (v.get_object().get(object)) return false;
        Members m;
        for (auto item : object) {
            simdjson::ondemand::field field;
            if (std::move(item).get(field)) return false;
            std::string_view key;
            if (field.unescaped_key().get(key)) return false;
            if (!on(key, field.value(), m)) return false;
        }
        return m.all(required_members);
    }
    template <class OnValue> bool tagged(Value v, std::string_view key, OnValue&& on) {
        simdjson::ondemand::object object;
        if (v.get_object().get(object)) return false;
        bool seen = false;
        for (auto item : object) {
            simdjson::ondemand::field field;
            if (seen || std::move(item).get(field)) return false;
            std::string_view name;
            if (field.unescaped_key().get(name) || name != key || !on(field.value())) return false;
            seen = true;
        }
        return seen;
    }
    template <class T> bool list(Value v, std::vector<T>& out);
    bool is_null(Value v) {
        bool null = false;
        return !v.is_null().get(null) && null;
    }
    bool text(Value v, std::string_view& out) { return !v.get_string().get(out); }
    bool scalar(Value v, std::uint64_t& out) { return !v.get_uint64().get(out); }
    bool scalar(Value v, std::uint32_t& out) {
        std::uint64_t u = 0;
        if (v.get_uint64().get(u) || u > std::numeric_limits<std::uint32_t>::max()) return false;
        out = static_cast<std::uint32_t>(u);
        return true;
    }
    bool scalar(Value v, std::int64_t& out) { return !v.get_int64().get(out); }
    bool scalar(Value v, std::int32_t& out) {
        std::int64_t i = 0;
        if (v.get_int64().get(i) || i < std::numeric_limits<std::int32_t>::min() ||
            i > std::numeric_limits<std::int32_t>::max())
            return false;
        out = static_cast<std::int32_t>(i);
        return true;
    }
    bool scalar(Value v, double& out) { return !v.get_double().get(out); }
    bool scalar(Value v, bool& out) { return !v.get_bool().get(out); }
    bool scalar(Value v, std::string& out) {
        std::string_view text;
        if (v.get_string().get(text)) return false;
        out.assign(text);
        return true;
    }
};

// One value into a member of type T, by the codec's rules for T; a record
// goes to its own `fields`.
template <class R, class T> bool read(R& r, typename R::Value v, T& out) {
    if constexpr (is_optional<T>::value) {
        if (r.is_null(v)) {
            out.reset();
            return true;
        }
        out.emplace();
        return read(r, v, *out);
    } else if constexpr (is_vector<T>::value) {
        return r.list(v, out);
    } else if constexpr (codec::NamedEnum<T>) {
        std::string_view text;
        return r.text(v, text) && enum_from_name(text, out);
    } else if constexpr (is_validated_text<T>::value) {
        std::string text;
        if (!r.scalar(v, text) || !has_non_whitespace(text)) return false;
        out = T(std::move(text));
        return true;
    } else if constexpr (requires { r.scalar(v, out); }) {
        return r.scalar(v, out);
    } else {
        return fields(r, v, out);
    }
}

// The DOM knows a list's length, so its vector is sized once.
template <class T> bool RapidReader::list(Value v, std::vector<T>& out) {
    if (!v.IsArray()) return false;
    out.reserve(v.Size());
    for (const auto& element : v.GetArray())
        if (!read(*this, element, out.emplace_back())) return false;
    return true;
}

template <class T> bool SimdReader::list(Value v, std::vector<T>& out) {
    simdjson::ondemand::array array;
    if (v.get_array().get(array)) return false;
    for (auto item : array) {
        simdjson::ondemand::value element;
        if (std::move(item).get(element)) return false;
        if (!read(*this, element, out.emplace_back())) return false;
    }
    return true;
}

// RapidJSON's writer with the codec's spelling of each member type.
struct RapidWriter {
    rapidjson::Writer<rapidjson::StringBuffer>& w;

    template <std::size_t N> void key(const char (&name)[N]) { w.Key(name, N - 1); }
    void scalar(std::uint64_t u) { w.Uint64(u); }
    void scalar(std::uint32_t u) { w.Uint(u); }
    void scalar(std::int64_t i) { w.Int64(i); }
    void scalar(std::int32_t i) { w.Int(i); }
    void scalar(double d) { w.Double(d); }
    void scalar(bool b) { w.Bool(b); }
    void scalar(std::string_view s) { w.String(s.data(), static_cast<rapidjson::SizeType>(s.size())); }
};

template <class T> void write(RapidWriter& w, const T& value) {
    if constexpr (is_optional<T>::value) {
        if (value)
            write(w, *value);
        else
            w.w.Null();
    } else if constexpr (is_vector<T>::value) {
        w.w.StartArray();
        for (const auto& element : value) write(w, element);
        w.w.EndArray();
    } else if constexpr (codec::NamedEnum<T>) {
        w.scalar(codec::wire_name(value));
    } else if constexpr (is_validated_text<T>::value) {
        w.scalar(std::string_view(value.text()));
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.scalar(std::string_view(value));
    } else if constexpr (requires { w.scalar(value); }) {
        w.scalar(value);
    } else {
        w.w.StartObject();
        members(w, value);
        w.w.EndObject();
    }
}

// `"key":value`, and the same left out where the codec's write rule leaves
// it out: an absent optional, an empty list.
template <std::size_t N, class T> void member(RapidWriter& w, const char (&name)[N], const T& value) {
    w.key(name);
    write(w, value);
}
template <std::size_t N, class T> void member_if_present(RapidWriter& w, const char (&name)[N], const T& value) {
    if (value) member(w, name, value);
}
template <std::size_t N, class T> void member_if_not_empty(RapidWriter& w, const char (&name)[N], const T& value) {
    if (!value.empty()) member(w, name, value);
}

}  // namespace bench_reference
