#pragma once
// Debugging forms: the fixed one-line rendering of the system's own errors
// and identifier records, built from their declarations.  A variant without
// fields prints its name; one with a single unnamed field `Name(value)`; one
// with named fields `Name { a: 1, b: "x" }`, every field in declaration order.
// Texts and paths print quoted with the escapes of store::write_quoted_text,
// so every form stays on one line.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <variant>

#include "protocol/common/debug_text.h"

template <class Kind> class ValidatedText;
struct ValidationError;

namespace debugging {

template <class T> struct Named {
    std::string_view name;
    const T& value;
};
template <class T> Named<T> named(std::string_view name, const T& value) { return {name, value}; }

template <class T> struct Unnamed { const T& value; };
template <class T> Unnamed<T> unnamed(const T& value) { return {value}; }

template <class T> struct is_optional : std::false_type {};
template <class T> struct is_optional<std::optional<T>> : std::true_type {};
template <class T> struct is_unnamed : std::false_type {};
template <class T> struct is_unnamed<Unnamed<T>> : std::true_type {};

template <class T> void append_value(std::string& out, const T& value);

// A record (or union alternative) with `debug_name` and, unless it has no
// fields, `debug_fields()`.
template <class V> void write_record(std::string& out, const V& record) {
    out += V::debug_name;
    if constexpr (requires { record.debug_fields(); }) {
        const auto fields = record.debug_fields();
        using Fields = std::decay_t<decltype(fields)>;
        if constexpr (std::tuple_size_v<Fields> == 1 && is_unnamed<std::tuple_element_t<0, Fields>>::value) {
            out += '(';
            append_value(out, std::get<0>(fields).value);
            out += ')';
        } else {
            out += " { ";
            bool first = true;
            std::apply(
                [&](const auto&... field) {
                    ((out += first ? "" : ", ", first = false, out += field.name, out += ": ",
                      append_value(out, field.value)),
                     ...);
                },
                fields);
            out += " }";
        }
    }
}

template <class U> void write_union(std::string& out, const U& value) {
    std::visit([&](const auto& alternative) { write_record(out, alternative); }, value.value);
}

template <class T> void append_value(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>) {
        store::write_quoted_text(out, value);
    } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
        store::write_quoted_text(out, value.native());
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T> && !std::is_same_v<T, bool>) {
        out += std::to_string(static_cast<std::uint64_t>(value));
    } else if constexpr (is_optional<T>::value) {
        if (!value) {
            out += "None";
        } else {
            out += "Some(";
            append_value(out, *value);
            out += ')';
        }
    } else {
        write_debugging_form(out, value);
    }
}

}  // namespace debugging

// The debugging form of one error variant, in its body after its members:
//   PLORIMETH_DESCRIBE(EmptyChannels)                  EmptyChannels
//   PLORIMETH_DESCRIBE(PartialFrame, frame_bytes, frame_size)
//                                       PartialFrame { frame_bytes: 3, frame_size: 8 }
//   PLORIMETH_DESCRIBE_VALUE(DescriptorCodec, value)   DescriptorCodec("...")
// Each also gives the variant its member-wise equality.
#define PLORIMETH_DESCRIBE(NAME, ...)                                                                   \
    static constexpr std::string_view debug_name = #NAME;                                               \
    __VA_OPT__(auto debug_fields() const { return std::tuple{PLORIMETH_DESCRIBE_NAMED(__VA_ARGS__)}; }) \
    friend bool operator==(const NAME&, const NAME&) = default
#define PLORIMETH_DESCRIBE_VALUE(NAME, MEMBER)                                   \
    static constexpr std::string_view debug_name = #NAME;                        \
    auto debug_fields() const { return std::tuple{debugging::unnamed(MEMBER)}; } \
    friend bool operator==(const NAME&, const NAME&) = default
#define PLORIMETH_DESCRIBE_NAMED(...)                                                                        \
    PLORIMETH_DESCRIBE_PICK(__VA_ARGS__, PLORIMETH_DESCRIBE_3, PLORIMETH_DESCRIBE_2, PLORIMETH_DESCRIBE_1, ) \
    (__VA_ARGS__)
#define PLORIMETH_DESCRIBE_PICK(_1, _2, _3, MACRO, ...) MACRO
#define PLORIMETH_DESCRIBE_1(A) debugging::named(#A, A)
#define PLORIMETH_DESCRIBE_2(A, B) PLORIMETH_DESCRIBE_1(A), debugging::named(#B, B)
#define PLORIMETH_DESCRIBE_3(A, B, C) PLORIMETH_DESCRIBE_2(A, B), debugging::named(#C, C)

// Identifier("text"), OrderingToken("text") and so on.
template <class Kind> void write_debugging_form(std::string& out, const ValidatedText<Kind>& value) {
    out += Kind::type_name;
    out += '(';
    store::write_quoted_text(out, value.text());
    out += ')';
}

// ValidationError { field: "identifier", message: "must not be empty" }
void write_debugging_form(std::string& out, const ValidationError& error);

template <class T> std::string debugging_form(const T& value) {
    std::string out;
    write_debugging_form(out, value);
    return out;
}

// "Error: " + debugging form + line break, as start-up failures are reported.
template <class E> std::string startup_failure_report(const E& error) {
    return "Error: " + debugging_form(error) + "\n";
}

// Writes the report to standard error (a failed write changes nothing) and
// ends the process with `status`.
[[noreturn]] void end_startup(int status, std::string_view report);

// Success ends the process with status 0; failure reports the error's
// debugging form and ends it with status 1.
template <class E> [[noreturn]] void report_startup_failure(const std::expected<void, E>& result) {
    if (result) end_startup(0, {});
    end_startup(1, startup_failure_report(result.error()));
}
