#include "protocol/codec/sink.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "protocol/codec/compact_object.h"
#include "protocol/codec/error.h"
#include "protocol/codec/huge_pages.h"

namespace codec {

void Sink::value(const JsonValue& v) {
    struct V {
        Sink& k;
        void operator()(std::nullptr_t) { k.null(); }
        void operator()(bool b) { k.boolean(b); }
        void operator()(std::uint64_t u) { k.u64(u); }
        void operator()(std::int64_t i) { k.i64(i); }
        void operator()(double f) { k.f64(f); }
        void operator()(const std::string& s) { k.string(s); }
        void operator()(const JsonArray& a) {
            k.begin_array();
            for (const auto& e : a) k.value(e);
            k.end_array();
        }
        void operator()(const JsonObject& o) {
            k.begin_object();
            for (const auto& [key, e] : o) {
                k.key(key);
                k.value(e);
            }
            k.end_object();
        }
    };
    std::visit(V{*this}, v.data);
}

namespace {

// The bytes a JSON string cannot hold as they are.
constexpr auto kNeedsEscape = [] {
    std::array<bool, 256> t{};
    for (int c = 0; c < 0x20; ++c) t[c] = true;
    t['"'] = true;
    t['\\'] = true;
    return t;
}();

// Eight bytes at a time: a word holds a byte to escape when one of its bytes
// is below 0x20, a quote or a backslash (each test sets that byte's high bit).
inline bool word_needs_escape(std::uint64_t w) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto zero_byte = [](std::uint64_t v) { return (v - ones) & ~v & highs; };
    return ((((w - ones * 0x20) & ~w) & highs) | zero_byte(w ^ (ones * '"')) | zero_byte(w ^ (ones * '\\'))) != 0;
}

inline std::size_t plain_run(const char* p, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, 8);
        if (word_needs_escape(w)) break;
    }
    while (i < n && !kNeedsEscape[static_cast<unsigned char>(p[i])]) ++i;
    return i;
}

void append_escaped_tail(std::string& out, std::string_view s) {
    static constexpr char hex[] = "0123456789abcdef";
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t run = plain_run(s.data() + i, s.size() - i);
        out.append(s.data() + i, run);
        i += run;
        if (i == s.size()) break;
        const unsigned char c = static_cast<unsigned char>(s[i++]);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\b': out += "\\b"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\f': out += "\\f"; break;
            case '\r': out += "\\r"; break;
            default: {
                const char u[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xf]};
                out.append(u, sizeof u);
            }
        }
    }
}

// Writes at most `most` bytes at the end of `out` through `write`, which
// gets where to start and returns where it stopped: one capacity check and
// one length update for a whole token, its separator included.
// (The room is found from the length before the call: the library passes
// the grown capacity, not the asked size, when it has to grow.)
// A text grows by doubling.  Once it reaches megabytes (a view's answer
// does) each new buffer is first advised to the kernel as large pages, with
// a large page of slack so that whole aligned ones lie inside it, before the
// old text is copied in: its megabytes then cost a few page faults instead
// of one per 4 KiB, which for a fresh answer cost more than writing it.
[[gnu::noinline]] void grow(std::string& out, std::size_t need) {
    constexpr std::size_t kLarge = std::size_t{2} << 20;
    const std::size_t capacity = std::max(need, 2 * out.capacity());
    if (capacity < kLarge / 2) {
        out.reserve(capacity);
        return;
    }
    std::string bigger;
    bigger.reserve((capacity + kLarge - 1) / kLarge * kLarge + kLarge);
    prefer_huge_pages(bigger.data(), bigger.capacity());
    bigger.append(out);
    out.swap(bigger);
}

template <class Write> inline void put(std::string& out, std::size_t most, Write write) {
    const std::size_t at = out.size();
    if (out.capacity() - at < most) [[unlikely]]
        grow(out, at + most);
    out.resize_and_overwrite(at + most,
                             [&](char* p, std::size_t) { return static_cast<std::size_t>(write(p + at) - p); });
}

inline char* copy(char* p, std::string_view s) {
    // An empty view may carry a null pointer, which memcpy must not get
    // even for zero bytes.
    if (!s.empty()) std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// `lead` (a separator or nothing), the quoted text and `tail` in one write
// when nothing needs escaping, which is what keys and nearly every value are.
inline void append_quoted(std::string& out, std::string_view lead, std::string_view s, std::string_view tail) {
    if (plain_run(s.data(), s.size()) == s.size()) {
        put(out, lead.size() + s.size() + 2 + tail.size(), [&](char* p) {
            p = copy(p, lead);
            *p++ = '"';
            p = copy(p, s);
            *p++ = '"';
            return copy(p, tail);
        });
        return;
    }
    out.append(lead);
    out += '"';
    append_escaped_tail(out, s);
    out += '"';
    out.append(tail);
}

}  // namespace

void append_json_string(std::string& out, std::string_view s) { append_quoted(out, {}, s, {}); }

void TextSink::newline_indent() {
    out_ += '\n';
    out_.append(levels_.size() * 2, ' ');
}

// What must precede the next value.  The compact layout leaves its comma
// (if any) to the value's own write; the pretty one writes its separator
// and indent at once.
std::string_view TextSink::separator() {
    if (after_key_) {
        after_key_ = false;
        return {};
    }
    if (levels_.empty()) return {};
    Level& l = levels_.back();
    const bool comma = l.any;
    l.any = true;
    if (!pretty_) return comma ? std::string_view(",") : std::string_view();
    if (comma) out_ += ',';
    newline_indent();
    return {};
}

void TextSink::null() { out_.append(separator()).append("null"); }
void TextSink::boolean(bool b) { out_.append(separator()).append(b ? "true" : "false"); }
void TextSink::u64(std::uint64_t u) {
    const std::string_view lead = separator();
    put(out_, 1 + 20, [&](char* p) { return std::to_chars(copy(p, lead), p + 21, u).ptr; });
}
void TextSink::i64(std::int64_t i) {
    const std::string_view lead = separator();
    put(out_, 1 + 20, [&](char* p) { return std::to_chars(copy(p, lead), p + 21, i).ptr; });
}
void TextSink::f64(double f) {
    const std::string_view lead = separator();
    put(out_, 1 + kMaxF64TextBytes, [&](char* p) { return write_f64(copy(p, lead), f); });
}
void TextSink::string(std::string_view s) { append_quoted(out_, separator(), s, {}); }
void TextSink::begin_array() {
    const std::string_view lead = separator();
    put(out_, 2, [&](char* p) {
        p = copy(p, lead);
        *p++ = '[';
        return p;
    });
    levels_.push_back({false, false});
}
void TextSink::end_array() {
    const bool any = levels_.back().any;
    levels_.pop_back();
    if (pretty_ && any) newline_indent();
    out_ += ']';
}
void TextSink::begin_object() {
    const std::string_view lead = separator();
    put(out_, 2, [&](char* p) {
        p = copy(p, lead);
        *p++ = '{';
        return p;
    });
    levels_.push_back({false, true});
}
void TextSink::key(std::string_view k) {
    Level& l = levels_.back();
    const bool comma = l.any;
    l.any = true;
    if (pretty_) {
        if (comma) out_ += ',';
        newline_indent();
        append_quoted(out_, {}, k, ": ");
    } else {
        append_quoted(out_, comma ? std::string_view(",") : std::string_view(), k, ":");
    }
    after_key_ = true;
}
void TextSink::declared_key(std::string_view, std::string_view literal) {
    Level& l = levels_.back();
    const bool first = !l.any;
    l.any = true;
    if (pretty_) {
        if (!first) out_ += ',';
        newline_indent();
        out_.append(literal.substr(1));
        out_ += ' ';
    } else {
        const std::string_view text = literal.substr(first ? 1 : 0);
        put(out_, text.size(), [&](char* p) { return copy(p, text); });
    }
    after_key_ = true;
}
void TextSink::end_object() {
    const bool any = levels_.back().any;
    levels_.pop_back();
    if (pretty_ && any) newline_indent();
    out_ += '}';
}

bool TextSink::own_member(OwnMemberWriter write, const void* record) {
    if (pretty_ || levels_.empty() || !levels_.back().object) return false;
    Level& l = levels_.back();
    CompactObjectWriter object(out_, l.any);
    // The object is an ordinary one, which refuses no member, and the nested
    // writers of compact text cannot fail: no failure can come back here.
    static_cast<void>(write(record, object));
    l.any = object.member_written();
    return true;
}

JsonValue* ValueSink::slot() {
    if (stack_.empty()) {
        has_root_ = true;
        return &root_;
    }
    JsonValue* top = stack_.back();
    if (auto* a = top->as_array()) {
        a->emplace_back();
        return &a->back();
    }
    auto* o = top->as_object();
    return &(*o)[std::move(pending_key_)];
}

void ValueSink::null() { *slot() = JsonValue(nullptr); }
void ValueSink::boolean(bool b) { *slot() = JsonValue(b); }
void ValueSink::u64(std::uint64_t u) { *slot() = JsonValue(u); }
// A signed member that holds no sign is the same number a parse of the
// written text gives: the tree keeps it with the unsigned ones.
void ValueSink::i64(std::int64_t i) {
    if (i >= 0)
        *slot() = JsonValue(static_cast<std::uint64_t>(i));
    else
        *slot() = JsonValue(i);
}
void ValueSink::f64(double f) {
    if (std::isfinite(f))
        *slot() = JsonValue(f);
    else
        *slot() = JsonValue(nullptr);
}
void ValueSink::string(std::string_view s) { *slot() = JsonValue(std::string(s)); }
void ValueSink::begin_array() {
    JsonValue* s = slot();
    *s = JsonValue(JsonArray{});
    stack_.push_back(s);
}
void ValueSink::end_array() { stack_.pop_back(); }
void ValueSink::begin_object() {
    JsonValue* s = slot();
    *s = JsonValue(JsonObject{});
    stack_.push_back(s);
}
void ValueSink::key(std::string_view k) { pending_key_.assign(k); }
void ValueSink::end_object() { stack_.pop_back(); }
void ValueSink::value(const JsonValue& v) { *slot() = v; }

}  // namespace codec
