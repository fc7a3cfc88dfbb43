/*
 * Checks scene bases and frames strictly and reports the first broken rule as an error. Bytes go
 * through parse_scene_document into a CborItem tree, which the check functions walk by array
 * position. validate_scene_views decodes and parses each base while checking the descriptor;
 * validate_scene_frame_document later finds the base a frame names, rebuilds its axis table and
 * tests the frame's series against it. No state is kept between calls, so the base is parsed again
 * for each frame.
 */
#include "observation-core/event_stream/scene_documents.h"

#include <bit>
#include <cmath>
#include <unordered_set>

#include "observation-core/sample_stream/collections.h"
#include "protocol/common/validated_text.h"

namespace {

using Kind = CborItem::Kind;
// Shared cap of 128 * 1024 bytes for one parsed document, for a frame kind's maximum payload and
// for the sum of the decoded bases.
constexpr std::size_t scene_document_limit = 131072;

std::unexpected<EventStreamError> fail(std::string_view detail) {
    return invalid_view_projection("timed_scene: " + std::string(detail));
}

EventStreamResult<void> expect_array(const CborItem& item, std::size_t arity) {
    if (item.kind != Kind::array) return fail("expected array");
    if (item.array.size() != arity) return fail("wrong array arity");
    return {};
}
EventStreamResult<double> expect_number(const CborItem& item) {
    if (item.kind != Kind::number) return fail("expected number");
    return item.number;
}
EventStreamResult<void> expect_text(const CborItem& item) {
    if (item.kind != Kind::text) return fail("expected text");
    return {};
}

// Leaves the enclosing function with the error of expr and drops a successful value. The do/while
// makes it one statement, so it can be a loop body without braces.
#define SCENE_TRY(expr)                                                \
    do {                                                               \
        if (auto r_ = (expr); !r_) return std::unexpected(r_.error()); \
    } while (0)

// Points lie flat as coordinate pairs, so the count must be even; a minimum of 4 numbers means two
// points, 6 means three.
EventStreamResult<void> check_point_list(const CborItem& item, std::size_t min_numbers) {
    if (item.kind != Kind::array) return fail("expected array");
    if (item.array.size() % 2 != 0 || item.array.size() < min_numbers) return fail("point list length");
    for (const auto& n : item.array) SCENE_TRY(expect_number(n));
    return {};
}

int base64_value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

EventStreamResult<CborItem> parse_scene_document(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > scene_document_limit) return fail("document exceeds 128 KiB");
    sample_stream::SceneCborReader reader{bytes, 0, 0};
    auto value = sample_stream::decode_scene_cbor_item(reader, 0);
    if (!value) return invalid_view_projection(value.error().message);
    // One item must use up the input; a single byte after it is an error.
    if (reader.position != bytes.size()) return fail("trailing CBOR bytes");
    return scene_item_from_value(std::move(*value));
}

EventStreamResult<void> check_scene_identity(const CborItem& item) {
    SCENE_TRY(expect_text(item));
    if (!has_non_whitespace(item.text)) return fail("empty identity");
    return {};
}

// Accepts '#' followed by six or eight hex digits, such as #1a2b3c. With allow_empty a shape may
// go without that colour: polygon, rect and circle allow it for both of theirs, while line,
// polyline, text and series need a real one.
EventStreamResult<void> check_scene_color(const CborItem& item, bool allow_empty) {
    SCENE_TRY(expect_text(item));
    const std::string& t = item.text;
    if (allow_empty && t.empty()) return {};
    if ((t.size() != 7 && t.size() != 9) || t[0] != '#') return fail("expected hex color");
    for (std::size_t i = 1; i < t.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(t[i]))) return fail("expected hex color");
    return {};
}

EventStreamResult<void> check_scene_nonnegative(const CborItem& item) {
    auto n = expect_number(item);
    if (!n) return std::unexpected(n.error());
    if (*n < 0) return fail("negative size/width");
    return {};
}

// Each command is an array whose first element is the opcode; an empty list passes, an empty
// command does not. The arity is settled before the switch, so the indexed reads there stay in
// bounds.
EventStreamResult<void> check_scene_commands(const CborItem& item) {
    if (item.kind != Kind::array) return fail("expected array");
    for (const auto& command : item.array) {
        if (command.kind != Kind::array) return fail("expected array");
        if (command.array.empty()) return fail("empty command");
        auto opcode = expect_number(command.array[0]);
        if (!opcode) return std::unexpected(opcode.error());
        // Full array length by opcode, counting the opcode itself: a line has the opcode, four
        // numbers, a colour and a width, so 7.
        static constexpr std::size_t lengths[] = {7, 4, 5, 8, 7, 7};
        const double op = *opcode;
        // Compared as a double, so 1.5, -1 or 6 is refused before the cast; converting an
        // out-of-range double to unsigned would be undefined.
        if (!(op == 0 || op == 1 || op == 2 || op == 3 || op == 4 || op == 5)) return fail("unknown command");
        const auto code = static_cast<unsigned>(op);
        const auto& a = command.array;
        if (a.size() != lengths[code]) return fail("wrong array arity");
        switch (code) {
            case 0:  // line
                for (int i = 1; i <= 4; ++i) SCENE_TRY(expect_number(a[i]));
                SCENE_TRY(check_scene_color(a[5], false));
                SCENE_TRY(check_scene_nonnegative(a[6]));
                break;
            case 1:  // polyline
                SCENE_TRY(check_point_list(a[1], 4));
                SCENE_TRY(check_scene_color(a[2], false));
                SCENE_TRY(check_scene_nonnegative(a[3]));
                break;
            case 2:  // polygon
                SCENE_TRY(check_point_list(a[1], 6));
                SCENE_TRY(check_scene_color(a[2], true));
                SCENE_TRY(check_scene_color(a[3], true));
                SCENE_TRY(check_scene_nonnegative(a[4]));
                break;
            case 3:  // rect
                SCENE_TRY(expect_number(a[1]));
                SCENE_TRY(expect_number(a[2]));
                SCENE_TRY(check_scene_nonnegative(a[3]));
                SCENE_TRY(check_scene_nonnegative(a[4]));
                SCENE_TRY(check_scene_color(a[5], true));
                SCENE_TRY(check_scene_color(a[6], true));
                SCENE_TRY(check_scene_nonnegative(a[7]));
                break;
            case 4:  // circle
                SCENE_TRY(expect_number(a[1]));
                SCENE_TRY(expect_number(a[2]));
                SCENE_TRY(check_scene_nonnegative(a[3]));
                SCENE_TRY(check_scene_color(a[4], true));
                SCENE_TRY(check_scene_color(a[5], true));
                SCENE_TRY(check_scene_nonnegative(a[6]));
                break;
            default: {  // text
                SCENE_TRY(expect_number(a[1]));
                SCENE_TRY(expect_number(a[2]));
                SCENE_TRY(expect_text(a[3]));
                auto size = expect_number(a[4]);
                if (!size) return std::unexpected(size.error());
                // Zero is refused here, unlike for widths, and the negated form refuses NaN as
                // well.
                if (!(*size > 0)) return fail("text size");
                SCENE_TRY(check_scene_color(a[5], false));
                SCENE_TRY(expect_text(a[6]));
                if (a[6].text != "left" && a[6].text != "center" && a[6].text != "right") return fail("text align");
            }
        }
    }
    return {};
}

// Reads one coordinate list in either of two four-element forms: "uniform", start, step, count; or
// dtype, bytes, scale, offset. Both end as doubles, so the frame check can treat them alike.
EventStreamResult<std::vector<double>> parse_scene_series_values(const CborItem& item) {
    SCENE_TRY(expect_array(item, 4));
    const auto& a = item.array;
    SCENE_TRY(expect_text(a[0]));
    std::vector<double> values;
    if (a[0].text == "uniform") {
        for (int i = 1; i <= 3; ++i) SCENE_TRY(expect_number(a[i]));
        const double start = a[1].number, step = a[2].number, count = a[3].number;
        // The range is tested before the conversion to size_t, and the negated form also catches
        // NaN. The cap bounds the allocation, which a tiny document could otherwise make huge.
        if (!(count >= 1 && count <= 65536) || std::floor(count) != count) return fail("uniform count");
        const auto n = static_cast<std::size_t>(count);
        values.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            // Each value comes from its index, not from the value before it, so rounding errors do
            // not add up: start 10, step 0.5, count 3 gives 10, 10.5, 11. Large finite inputs can
            // still overflow, hence the test below.
            const double v = static_cast<double>(i) * step + start;
            if (!std::isfinite(v)) return fail("uniform overflow");
            values.push_back(v);
        }
        return values;
    }
    if (a[1].kind != Kind::bytes) return fail("numeric values require bytes");
    const std::string& dtype = a[0].text;
    std::size_t size = 0;
    if (dtype == "u8")
        size = 1;
    else if (dtype == "i16")
        size = 2;
    else if (dtype == "f32")
        size = 4;
    else if (dtype == "f64")
        size = 8;
    else
        return fail("numeric dtype");
    const auto& data = a[1].bytes;
    // At least one whole element is required: six bytes of i16 are three values, five bytes are an
    // error.
    if (data.empty() || data.size() % size != 0) return fail("numeric byte length");
    SCENE_TRY(expect_number(a[2]));
    SCENE_TRY(expect_number(a[3]));
    const double scale = a[2].number, offset = a[3].number;
    auto decoded = sample_stream::decode_numeric_elements(data, dtype, scale, offset);
    if (!decoded) return invalid_view_projection(decoded.error().message);
    values = std::move(*decoded);
    return values;
}

// A base is an array of version 1, commands and axes. Each axis holds an id, two texts, the scale
// name and the endpoint pairs d0, d1 and s0, s1. Only the id and the log10 flag outlive the call;
// the rest is checked and dropped.
EventStreamResult<SceneAxisTable> parse_scene_base_document(std::span<const std::uint8_t> bytes) {
    auto root = parse_scene_document(bytes);
    if (!root) return std::unexpected(root.error());
    SCENE_TRY(expect_array(*root, 3));
    const auto& a = root->array;
    auto version = expect_number(a[0]);
    if (!version) return std::unexpected(version.error());
    if (*version != 1) return fail("base version");
    SCENE_TRY(check_scene_commands(a[1]));
    if (a[2].kind != Kind::array) return fail("expected array");
    SceneAxisTable axes;
    for (const auto& axis : a[2].array) {
        SCENE_TRY(expect_array(axis, 8));
        const auto& x = axis.array;
        SCENE_TRY(check_scene_identity(x[0]));
        for (int i = 1; i <= 3; ++i) SCENE_TRY(expect_text(x[i]));
        if (x[3].text != "log10" && x[3].text != "linear") return fail("axis scale");
        for (int i = 4; i <= 7; ++i) SCENE_TRY(expect_number(x[i]));
        const bool log10 = x[3].text == "log10";
        const double d0 = x[4].number, d1 = x[5].number, s0 = x[6].number, s1 = x[7].number;
        // Either direction is allowed, so d0 = 100, d1 = 1 passes even on a log10 axis, while 0 to
        // 100 does not, as log10 needs both positive. The differences are tested because -1e308 to
        // 1e308 has finite ends but an infinite span.
        const bool endpoints_ok =
            d0 != d1 && s0 != s1 && std::isfinite(d1 - d0) && std::isfinite(s1 - s0) && (!log10 || (d0 > 0 && d1 > 0));
        if (!endpoints_ok || axes.contains(x[0].text)) return fail("axis endpoints or duplicate id");
        axes.emplace(x[0].text, log10);
    }
    return axes;
}

// Decodes groups of four characters, with no whitespace and padding only in the last group; empty
// text gives an empty vector.
EventStreamResult<std::vector<std::uint8_t>> decode_scene_base64(std::string_view text) {
    // 174764 characters are 43691 groups, the number needed for 131072 bytes. Without padding they
    // decode to 131073, so the exact size test is still needed afterwards.
    if (text.size() > 174764 || text.size() % 4 != 0) return fail("base64 length");
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t g = 0; g < text.size(); g += 4) {
        int v[4];
        for (int i = 0; i < 4; ++i) {
            const char c = text[g + i];
            // Padding becomes -2 so that the rules below can tell it from -1, an invalid
            // character.
            v[i] = c == '=' ? -2 : base64_value(c);
            if (v[i] == -1) return fail("base64 character");
        }
        const bool last = g + 4 == text.size();
        if (v[0] == -2 || v[1] == -2) return fail("base64 padding");
        if (v[2] == -2 && v[3] != -2) return fail("base64 padding");
        const int pad = (v[2] == -2) + (v[3] == -2);
        if (pad > 0 && !last) return fail("base64 padding");
        // Padding leaves low bits that carry no data, and they must be zero so that a byte string
        // has one spelling: in TQ== the Q is 16 and 16 & 15 = 0, giving the byte 77, while in TR==
        // 17 & 15 = 1 fails.
        if (pad == 1 && (v[2] & 3) != 0) return fail("base64 unused bits");
        if (pad == 2 && (v[1] & 15) != 0) return fail("base64 unused bits");
        const std::uint32_t bits = std::uint32_t(v[0]) << 18 | std::uint32_t(v[1]) << 12 |
                                   std::uint32_t(pad >= 2 ? 0 : v[2]) << 6 | std::uint32_t(pad >= 1 ? 0 : v[3]);
        out.push_back(static_cast<std::uint8_t>(bits >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(bits >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(bits));
    }
    return out;
}

// A descriptor without scene views passes at once. Otherwise each view claims its own event kind
// for frames, and its bases must decode and parse here, so a broken base is found before a frame
// refers to it.
EventStreamResult<void> validate_scene_views(const ValidatedEventStreamDescriptor& d) {
    if (d.scene_views.empty()) return {};
    if (!d.views.empty() || d.timebase.timestamp_unit != "us")
        return fail("scene streams require microseconds and separate raster streams");
    std::uint64_t base_total = 0;
    std::unordered_set<std::string> view_ids;
    std::unordered_set<std::uint64_t> claimed;
    for (const auto& view : d.scene_views) {
        if (view_ids.contains(view.view_id) || !has_non_whitespace(view.display_name) || view.scene_width == 0 ||
            view.scene_height == 0 || view.bases.empty())
            return fail("view identity/dimensions/bases");
        view_ids.insert(view.view_id);
        const EventKindEntry* kind = d.kind_by_id(view.frame_event_kind_id);
        if (kind == nullptr) return fail("unknown frame kind");
        const auto* variable = std::get_if<ProtocolEventStreamPayloadLayoutVariableBytes>(&kind->payload_layout.value);
        // Two views cannot share a frame kind. The payload maximum must lie between 1 byte and the
        // document limit, so a frame within its declared maximum also passes the size test in
        // parse_scene_document.
        if (claimed.contains(kind->index) || kind->presence_bitset_bits < 3 ||
            kind->event_kind_role != ProtocolEventStreamEventKindRole::structural || variable == nullptr ||
            variable->max_size < 1 || variable->max_size > scene_document_limit)
            return fail("frame kind configuration");
        claimed.insert(kind->index);
        std::unordered_set<std::string> base_ids;
        for (const auto& base : view.bases) {
            if (!has_non_whitespace(base.base_id) || !base_ids.insert(base.base_id).second)
                return fail("base identity");
            auto bytes = decode_scene_base64(base.data_base64);
            if (!bytes) return std::unexpected(bytes.error());
            // The total runs across the views, so two views with a 70000-byte base each fail at
            // the second, although each base fits alone.
            base_total += bytes->size();
            if (base_total > scene_document_limit) return fail("combined bases exceed 128 KiB");
            if (auto axes = parse_scene_base_document(*bytes); !axes) return std::unexpected(axes.error());
        }
    }
    // claimed holds no duplicates, so equal counts mean no event kind is left without a view.
    if (claimed.size() != d.event_kinds.size()) return fail("unmapped event kind");
    return {};
}

// A frame is an array of version 1, base id, commands and series. The base supplies the axes that
// the series refer to, so it is found and parsed before they are read.
EventStreamResult<void> validate_scene_frame_document(const ProtocolSceneView& view,
                                                      std::span<const std::uint8_t> payload) {
    auto root = parse_scene_document(payload);
    if (!root) return std::unexpected(root.error());
    SCENE_TRY(expect_array(*root, 4));
    const auto& a = root->array;
    auto version = expect_number(a[0]);
    if (!version) return std::unexpected(version.error());
    if (*version != 1) return fail("frame version");
    const std::string empty;
    const std::string& base_id = a[1].kind == Kind::text ? a[1].text : empty;
    const ProtocolSceneBase* base = nullptr;
    for (const auto& b : view.bases)
        if (b.base_id == base_id) {
            base = &b;
            break;
        }
    if (base == nullptr) return fail("unknown base version");
    auto base_bytes = decode_scene_base64(base->data_base64);
    if (!base_bytes) return std::unexpected(base_bytes.error());
    auto axes = parse_scene_base_document(*base_bytes);
    if (!axes) return std::unexpected(axes.error());
    SCENE_TRY(check_scene_commands(a[2]));
    if (a[3].kind != Kind::array) return fail("expected array");
    std::unordered_set<std::string> series_ids;
    for (const auto& series : a[3].array) {
        SCENE_TRY(expect_array(series, 8));
        // In order: id, a text, x axis id, y axis id, x values, y values, colour and a
        // non-negative number.
        const auto& s = series.array;
        SCENE_TRY(check_scene_identity(s[0]));
        if (!series_ids.insert(s[0].text).second) return fail("duplicate series id");
        SCENE_TRY(expect_text(s[1]));
        SCENE_TRY(expect_text(s[2]));
        auto x_axis = axes->find(s[2].text);
        if (x_axis == axes->end()) return fail("unknown x axis");
        SCENE_TRY(expect_text(s[3]));
        auto y_axis = axes->find(s[3].text);
        if (y_axis == axes->end()) return fail("unknown y axis");
        auto xs = parse_scene_series_values(s[4]);
        if (!xs) return std::unexpected(xs.error());
        auto ys = parse_scene_series_values(s[5]);
        if (!ys) return std::unexpected(ys.error());
        // The lists pair up by index, so their lengths must agree. Zero and negative values have
        // no logarithm and fail on a log10 axis; the axes are judged separately, so x may be
        // linear while y is log10.
        bool ok = xs->size() == ys->size();
        if (ok && x_axis->second)
            for (double v : *xs) ok = ok && v > 0;
        if (ok && y_axis->second)
            for (double v : *ys) ok = ok && v > 0;
        if (!ok) return fail("series length/log domain");
        SCENE_TRY(check_scene_color(s[6], false));
        SCENE_TRY(check_scene_nonnegative(s[7]));
    }
    return {};
}
