/*
 * Checks the reading of scene documents, which are CBOR arrays: bases that define axes, and frames
 * that name a base and add drawing commands and series. Test documents are written as nested
 * braces, turned into bytes by a small encoder, and passed to the validators under test. Base
 * documents travel as base64 inside the view, so that decoder is tested as well. Most cases differ
 * from an acceptable document in one detail and expect the message for that detail. The last test
 * moves up to the descriptor, where several scene views must fit together.
 */
#include "observation-core/event_stream/scene_documents.h"

#include <gtest/gtest.h>

#include <bit>
#include <variant>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/raster_views.h"
#include "tests/observation-core/event_stream/event_stream_fixtures.h"

using namespace fixtures;

namespace {

// A tiny CBOR writer for the four item kinds scene documents use.
struct C {
    // The vector of C makes the type recursive, so arrays can nest to any depth a test needs.
    std::variant<double, std::string, Bytes, std::vector<C>> v;
    C(double d) : v(d) {}
    // Integers are stored as doubles, so the encoder has a single number case to handle.
    C(int i) : v(static_cast<double>(i)) {}
    // Needed so that a literal can stand inside braces: going through std::string would take two
    // user-defined conversions, and the language allows one.
    C(const char* s) : v(std::string(s)) {}
    C(std::string s) : v(std::move(s)) {}
    C(Bytes b) : v(std::move(b)) {}
    // There is no default constructor, so C{} comes here with an empty list and means an empty
    // array.
    C(std::initializer_list<C> a) : v(std::vector<C>(a)) {}
};

// The top three bits hold the major type and the lower five the value or a length code. Values
// from 256 up use the four-byte form, so n must fit in 32 bits.
void head(Bytes& out, unsigned major, std::uint64_t n) {
    if (n < 24)
        out.push_back(static_cast<std::uint8_t>(major << 5 | n));
    else if (n < 256)
        out.insert(out.end(), {static_cast<std::uint8_t>(major << 5 | 24), static_cast<std::uint8_t>(n)});
    else {
        // Code 26 announces four bytes, highest first: 65536 with major type 0 becomes 1A 00 01 00
        // 00.
        out.push_back(static_cast<std::uint8_t>(major << 5 | 26));
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    }
}

// Writes the head first and then the content; arrays call this function again for each element, in
// order.
void encode(Bytes& out, const C& c) {
    if (const auto* d = std::get_if<double>(&c.v)) {
        // Whole numbers from zero up become CBOR integers, so 1 and 1.0 give the same bytes.
        // Testing the sign first keeps negative values out of the unsigned conversion.
        if (*d >= 0 && *d == static_cast<double>(static_cast<std::uint64_t>(*d)))
            return head(out, 0, static_cast<std::uint64_t>(*d));
        // FB marks a 64-bit float, written highest byte first. Fractions and negative numbers end
        // up here: -1.5 becomes FB BF F8 and six zero bytes.
        out.push_back(0xFB);
        const auto bits = std::bit_cast<std::uint64_t>(*d);
        for (int i = 7; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    } else if (const auto* s = std::get_if<std::string>(&c.v)) {
        head(out, 3, s->size());
        out.insert(out.end(), s->begin(), s->end());
    } else if (const auto* b = std::get_if<Bytes>(&c.v)) {
        head(out, 2, b->size());
        out.insert(out.end(), b->begin(), b->end());
    } else {
        const auto& a = std::get<std::vector<C>>(c.v);
        head(out, 4, a.size());
        for (const auto& e : a) encode(out, e);
    }
}
Bytes cbor(const C& c) {
    Bytes out;
    encode(out, c);
    return out;
}

// The order is version, drawing commands, axes. Axis "t" is linear and "f" is log10, and the
// series cases below refer to both by id.
const C base_doc = {1,
                    {{0, 0, 0, 10, 10, "#ffffff", 1}},
                    {{"t", "Time", "s", "linear", 0, 10, 0, 100}, {"f", "Freq", "Hz", "log10", 1, 1000, 100, 0}}};

ProtocolSceneView scene_view() {
    ProtocolSceneView v;
    v.view_id = "plot";
    v.display_name = "Plot";
    v.scene_width = 100;
    v.scene_height = 100;
    v.frame_event_kind_id = "frame";
    // The frames below find this base by the id "b1"; any other id is unknown.
    v.bases = {{"b1", encode_base64(cbor(base_doc))}};
    return v;
}

// Returns an empty string for an accepted frame, matching the empty expectation in the table.
std::string frame_error(const C& frame) {
    auto r = validate_scene_frame_document(scene_view(), cbor(frame));
    return r ? "" : debug_text(r.error());
}

std::string scene(std::string detail) { return "InvalidViewProjection { reason: \"timed_scene: " + detail + "\" }"; }

TEST(SceneDocumentsTest, FrameDocuments) {
    // Three values starting at 1. Both axes of a series need the same number of values, so the
    // cases that use this on one side need three on the other.
    const C uniform = {"uniform", 1, 1, 3};
    struct Case {
        const char* name;
        // A frame lists version, base id, commands and series. A command starts with its opcode: 0
        // is a line, 1 a polyline, 2 a polygon and 5 a text. A series gives id, name, x axis, y
        // axis, x values, y values, colour and width.
        C frame;
        // Several rows come in pairs around a border: 65536 uniform values pass and 65537 do not,
        // and a polyline needs coordinates in pairs, with 3 refused and 4 accepted. An empty
        // colour is fine as a polygon's fill but not for a line.
        std::string expected;
    } cases[] = {
        {"empty frame", {1, "b1", C{}, C{}}, ""},
        {"version as a float", {1.0, "b1", C{}, C{}}, ""},
        {"version 2", {2, "b1", C{}, C{}}, scene("frame version")},
        {"unknown base", {1, "b9", C{}, C{}}, scene("unknown base version")},
        {"base id not text", {1, 5, C{}, C{}}, scene("unknown base version")},
        {"opcode 2.5", {1, "b1", {{2.5}}, C{}}, scene("unknown command")},
        {"opcode 6", {1, "b1", {{6}}, C{}}, scene("unknown command")},
        {"polyline of 3 numbers", {1, "b1", {{1, {0, 0, 1}, "#000000", 1}}, C{}}, scene("point list length")},
        {"polyline of 4 numbers", {1, "b1", {{1, {0, 0, 1, 1}, "#000000", 1}}, C{}}, ""},
        {"polygon with empty fill", {1, "b1", {{2, {0, 0, 1, 1, 2, 0}, "", "#00ff00", 1}}, C{}}, ""},
        {"line colour empty", {1, "b1", {{0, 0, 0, 1, 1, "", 1}}, C{}}, scene("expected hex color")},
        {"colour of 4 characters", {1, "b1", {{0, 0, 0, 1, 1, "#fff", 1}}, C{}}, scene("expected hex color")},
        {"upper-case 8 digits", {1, "b1", {{0, 0, 0, 1, 1, "#AABBCCDD", 1}}, C{}}, ""},
        {"text size 0", {1, "b1", {{5, 0, 0, "hi", 0, "#000000", "left"}}, C{}}, scene("text size")},
        {"text align", {1, "b1", {{5, 0, 0, "hi", 9, "#000000", "middle"}}, C{}}, scene("text align")},
        {"negative width", {1, "b1", {{0, 0, 0, 1, 1, "#000000", -1.5}}, C{}}, scene("negative size/width")},
        {"series", {1, "b1", C{}, {{"s", "S", "t", "t", uniform, {"u8", Bytes{1, 2, 3}, 1, 0}, "#000000", 1}}}, ""},
        {"uniform 65536",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"uniform", 0, 1, 65536}, {"uniform", 0, 1, 65536}, "#000000", 1}}},
         ""},
        {"uniform 65537",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"uniform", 0, 1, 65537}, uniform, "#000000", 1}}},
         scene("uniform count")},
        {"uniform 2.5",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"uniform", 0, 1, 2.5}, uniform, "#000000", 1}}},
         scene("uniform count")},
        {"i16 of 3 bytes",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"i16", Bytes{1, 2, 3}, 1, 0}, uniform, "#000000", 1}}},
         scene("numeric byte length")},
        {"u16 dtype",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"u16", Bytes{1, 2}, 1, 0}, uniform, "#000000", 1}}},
         scene("numeric dtype")},
        {"packed data is a number",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"u8", 4, 1, 0}, uniform, "#000000", 1}}},
         scene("numeric values require bytes")},
        {"zero on a log axis",
         {1, "b1", C{}, {{"s", "S", "f", "t", {"uniform", 0, 1, 3}, uniform, "#000000", 1}}},
         scene("series length/log domain")},
        {"lengths differ",
         {1, "b1", C{}, {{"s", "S", "t", "t", {"uniform", 0, 1, 2}, uniform, "#000000", 1}}},
         scene("series length/log domain")},
        {"unknown y axis",
         {1, "b1", C{}, {{"s", "S", "t", "q", uniform, uniform, "#000000", 1}}},
         scene("unknown y axis")},
        {"duplicate series",
         {1,
          "b1",
          C{},
          {{"s", "S", "t", "t", uniform, uniform, "#000000", 1}, {"s", "S", "t", "t", uniform, uniform, "#000000", 1}}},
         scene("duplicate series id")},
    };
    for (const auto& c : cases) EXPECT_EQ(frame_error(c.frame), c.expected) << c.name;

    // Built outside the table: a braced list holding one braced empty list,
    // "{C{}}", is that list copied to clang and a list of one element to g++.
    const C one_empty_command(std::initializer_list<C>{C{}});
    // The command list holds one command that is an empty array, so there is no opcode to read. An
    // empty command list, by contrast, is valid.
    EXPECT_EQ(frame_error({1, "b1", one_empty_command, C{}}), scene("empty command"));

    // A complete and valid document followed by one extra byte: the reader must reach the end
    // exactly.
    auto ok = cbor({1, "b1", C{}, C{}});
    ok.push_back(0);
    EXPECT_EQ(debug_text(validate_scene_frame_document(scene_view(), ok).error()), scene("trailing CBOR bytes"));
    // A byte string filling the document to exactly 128 KiB, then one more byte.
    for (std::size_t size : {131072u, 131073u}) {
        // This encodes to 7 bytes. The 5A that starts the padding makes 8, and its length field
        // takes 4 more, so a total of 131072 leaves 131060 bytes of padding.
        Bytes doc = cbor({1, "b1", C{}, C{}});
        doc[0] = 0x85;  // a fifth item: the padding
        doc.push_back(0x5A);
        // The 4 stands for the length bytes, which the next line has yet to append.
        const std::size_t pad = size - doc.size() - 4;
        for (int i = 3; i >= 0; --i) doc.push_back(static_cast<std::uint8_t>(pad >> (8 * i)));
        doc.resize(size, 0);
        // At exactly 128 KiB the size is accepted and the fifth item is refused instead. One byte
        // more fails on size before the item count matters.
        const std::string e = debug_text(validate_scene_frame_document(scene_view(), doc).error());
        EXPECT_EQ(e, scene(size == 131072 ? "wrong array arity" : "document exceeds 128 KiB"));
    }
    // A0 is an empty map, a valid CBOR item that scene documents do not use.
    Bytes map_doc = {0xA0};
    EXPECT_EQ(debug_text(validate_scene_frame_document(scene_view(), map_doc).error()), scene("unsupported CBOR type"));
    // Each 81 opens an array of one element, so this is 40 arrays inside each other around the
    // number 1.
    Bytes deep(40, 0x81);
    deep.push_back(0x01);
    EXPECT_EQ(debug_text(validate_scene_frame_document(scene_view(), deep).error()), scene("CBOR nesting/item limit"));
}

// A decoder could overlook nonzero unused bits: in "QR==" the R is 010001, and its last four bits
// belong to no byte. Such text is refused so that two spellings cannot stand for the same bytes.
TEST(SceneDocumentsTest, BasesAndBase64) {
    struct Case {
        const char* text;
        std::string expected;  // hex of the bytes, or the detail
    } cases[] = {{"", ""},
                 {"QQ==", "41"},
                 {"QR==", "base64 unused bits"},
                 {"QUE=", "4141"},
                 {"QUF=", "base64 unused bits"},
                 {"QUJDR", "base64 length"},
                 {"QU=A", "base64 padding"},
                 {"=QUA", "base64 padding"},
                 {"QQ==QUJD", "base64 padding"},
                 {"QU*D", "base64 character"}};
    for (const auto& c : cases) {
        auto r = decode_scene_base64(c.text);
        std::string got;
        if (r)
            for (auto b : *r) {
                // Two hex digits and the terminator.
                char buf[3];
                std::snprintf(buf, 3, "%02x", b);
                got += buf;
            }
        else
            got = debug_text(r.error());
        // If a text that should fail is decoded, its hex is compared with the error detail, so the
        // case still fails.
        EXPECT_EQ(got, r ? c.expected : scene(c.expected)) << c.text;
    }
    const C duplicate_axis = {1, C{}, {{"t", "", "", "linear", 0, 1, 0, 1}, {"t", "", "", "linear", 0, 1, 0, 1}}};
    // Both output endpoints are 5, so the axis has no length. It shares its message with the
    // duplicate id above.
    const C flat_axis = {1, C{}, {{"t", "", "", "linear", 0, 1, 5, 5}}};
    EXPECT_EQ(debug_text(parse_scene_base_document(cbor(duplicate_axis)).error()),
              scene("axis endpoints or duplicate id"));
    EXPECT_EQ(debug_text(parse_scene_base_document(cbor(flat_axis)).error()), scene("axis endpoints or duplicate id"));
    auto axes = parse_scene_base_document(cbor(base_doc));
    ASSERT_TRUE(axes);
    // The result is looked up by axis id, and the entry is true for "f", the log10 axis.
    EXPECT_TRUE(axes->at("f"));
}

TEST(SceneDocumentsTest, DescriptorChecks) {
    using Role = ProtocolEventStreamEventKindRole;
    // The payload limit equals the 128 KiB allowed for a document, and the three presence bits and
    // structural role are as for raster packets.
    auto frame_kind = [](std::string id) {
        return kind(std::move(id), std::nullopt, variable(131072), 3, ProtocolEventStreamSourcePolicy::none,
                    Role::structural);
    };
    // Two views, each with its own id and frame kind, form the valid starting point that each case
    // edits. Removing one view leaves its kind unmapped, which is an error of its own.
    auto make = [&] {
        auto d = descriptor({frame_kind("frame"), frame_kind("frame2")});
        auto v2 = scene_view();
        v2.view_id = "plot2";
        v2.frame_event_kind_id = "frame2";
        d.scene_views = {scene_view(), v2};
        return d;
    };
    struct Case {
        const char* name;
        void (*edit)(EventStreamDescriptor&);
        std::string expected;
    } cases[] = {
        {"two scene views", [](auto&) {}, ""},
        {"same frame kind twice", [](auto& d) { d.scene_views[1].frame_event_kind_id = "frame"; },
         "frame kind configuration"},
        {"kind left unmapped", [](auto& d) { d.scene_views.pop_back(); }, "unmapped event kind"},
        {"milliseconds", [](auto& d) { d.timebase.timestamp_unit = "ms"; },
         "scene streams require microseconds and separate raster streams"},
        {"bases over 128 KiB together",
         [](auto& d) {
             // Each base stays below 128 KiB by itself, but 100000 and 40000 characters together
             // exceed 131072. They sit in different views, so the sum must run over the whole
             // descriptor.
             auto big = [](std::size_t n) {
                 return encode_base64(cbor({1, C{}, {{"t", std::string(n, 'x'), "", "linear", 0, 1, 0, 1}}}));
             };
             d.scene_views[0].bases.push_back({"big", big(100000)});
             d.scene_views[1].bases.push_back({"big", big(40000)});
         },
         "combined bases exceed 128 KiB"},
        {"blank base id", [](auto& d) { d.scene_views[0].bases[0].base_id = " "; }, "base identity"},
        {"zero width", [](auto& d) { d.scene_views[0].scene_width = 0; }, "view identity/dimensions/bases"},
    };
    for (const auto& c : cases) {
        auto d = make();
        c.edit(d);
        auto r = validate_event_stream_descriptor(d);
        // GoogleTest evaluates a streamed message only after a failed check, so the error is not
        // read when the descriptor was accepted.
        if (c.expected.empty())
            EXPECT_TRUE(r) << c.name << debug_text(r.error());
        else
            EXPECT_EQ(debug_text(r.error()), scene(c.expected)) << c.name;
    }
}

}  // namespace
