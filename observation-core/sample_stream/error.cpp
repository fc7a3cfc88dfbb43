/*
 * Turns a stream error into one line of text, and compares errors by that text. to_string visits
 * the error's variant with Render, which writes the name of the alternative and hands its fields
 * to a chain of Fields calls ended by close. Texts and channel ids pass through
 * append_quoted_debug_text, which quotes and escapes them. The helpers append to one string that
 * they hold by reference. Since equality goes through to_string, changing which fields are
 * rendered also changes which errors count as equal.
 */
#include "observation-core/sample_stream/error.h"

#include <cstdio>
#include <string_view>

namespace sample_stream {
namespace {

// Combining marks that would otherwise merge with the quote or the previous
// character when the text form is shown; a practical subset of the grapheme
// extenders.
bool is_grapheme_extender(std::uint32_t c) {
    // Both ends of a range belong to it. A code point listed here is escaped by
    // append_quoted_debug_text, so changing a range changes the text of errors that contain it.
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x0483 && c <= 0x0489) || (c >= 0x0591 && c <= 0x05BD) ||
           (c >= 0x0610 && c <= 0x061A) || (c >= 0x064B && c <= 0x065F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || c == 0x200C || c == 0x200D || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE00 && c <= 0xFE0F) || (c >= 0xFE20 && c <= 0xFE2F) || (c >= 0xE0100 && c <= 0xE01EF);
}

void append_code_point_escape(std::string& out, std::uint32_t c) {
    // Even eight hex digits need only 13 bytes with the braces, the prefix and the final null, so
    // nothing is cut off.
    char buf[16];
    std::snprintf(buf, sizeof buf, "\\u{%x}", static_cast<unsigned>(c));
    out += buf;
}

// Writes the braces, separators and field names of one error. It keeps a reference to the caller's
// string and must not outlive it; the field methods return the object itself so that calls can be
// chained.
struct Fields {
    std::string& out;
    bool first = true;
    void sep(std::string_view name) {
        // The first field opens the brace and later ones add a comma, so fields a and b with
        // values 1 and 2 give " { a: 1, b: 2 }" after the name.
        out += first ? " { " : ", ";
        first = false;
        out += name;
        out += ": ";
    }
    // The argument is converted to 64 bits, so a small integer field is printed as decimal digits
    // too.
    Fields& u(std::string_view name, std::uint64_t v) {
        sep(name);
        out += std::to_string(v);
        return *this;
    }
    Fields& text(std::string_view name, std::string_view v) {
        sep(name);
        append_quoted_debug_text(out, v);
        return *this;
    }
    // Wraps the quoted value, as in Identifier("ch1"), so an id can be told from a plain text
    // field.
    Fields& identifier(std::string_view name, std::string_view v) {
        sep(name);
        out += "Identifier(";
        append_quoted_debug_text(out, v);
        out += ')';
        return *this;
    }
    // Writes the inner error unquoted as a nested record, with its own braces, in the place of a
    // value.
    Fields& hex(std::string_view name, const SampleHexError& v) {
        sep(name);
        // Whatever is not OddLength is taken as NonHexCharacter; std::get would throw if the
        // variant ever held a further alternative.
        if (const auto* odd = std::get_if<SampleHexError::OddLength>(&v.value))
            out += "OddLength { len: " + std::to_string(odd->len) + " }";
        else
            out += "NonHexCharacter { position: " +
                   std::to_string(std::get<SampleHexError::NonHexCharacter>(v.value).position) + " }";
        return *this;
    }
    void close() {
        // The opening brace is written by the first field only, so without fields there is nothing
        // to close.
        if (!first) out += " }";
    }
};

using E = SampleStreamError;

// std::visit picks the overload for the alternative the error holds. It must be callable for each
// alternative, so adding one to the variant without an overload here does not compile.
struct Render {
    std::string& out;
    // The returned Fields is a temporary that lives until the end of the full expression, which is
    // long enough for a chain finished by close in the same statement.
    Fields f(std::string_view name) {
        out += name;
        return Fields{out};
    }
    void operator()(const E::MissingDescriptorLengthPrefix&) { out += "MissingDescriptorLengthPrefix"; }
    void operator()(const E::DescriptorLengthExceedsLimit& e) {
        f("DescriptorLengthExceedsLimit").u("descriptor_len", e.descriptor_len).u("limit", e.limit).close();
    }
    void operator()(const E::StreamExceedsMaxBytes& e) {
        f("StreamExceedsMaxBytes").u("stream_len", e.stream_len).u("max_bytes", e.max_bytes).close();
    }
    void operator()(const E::DescriptorTruncated& e) {
        f("DescriptorTruncated").u("expected_total_len", e.expected_total_len).u("actual_len", e.actual_len).close();
    }
    // Has no field name or braces: the message "bad" gives DescriptorCodec("bad").
    void operator()(const E::DescriptorCodec& e) {
        out += "DescriptorCodec(";
        append_quoted_debug_text(out, e.message);
        out += ')';
    }
    void operator()(const E::InvalidFormat& e) { f("InvalidFormat").text("format", e.format).close(); }
    void operator()(const E::EmptyChannels&) { out += "EmptyChannels"; }
    void operator()(const E::InvalidSpatialView& e) { f("InvalidSpatialView").text("reason", e.reason).close(); }
    void operator()(const E::InvalidTimebase& e) { f("InvalidTimebase").text("reason", e.reason).close(); }
    void operator()(const E::ZeroScaleNumerator& e) {
        f("ZeroScaleNumerator").identifier("channel_id", e.channel_id).close();
    }
    void operator()(const E::ZeroScaleDenominator& e) {
        f("ZeroScaleDenominator").identifier("channel_id", e.channel_id).close();
    }
    void operator()(const E::DuplicateChannelId& e) {
        f("DuplicateChannelId").identifier("channel_id", e.channel_id).close();
    }
    void operator()(const E::InvalidBehaviorTimelineMapping& e) {
        f("InvalidBehaviorTimelineMapping").identifier("channel_id", e.channel_id).text("reason", e.reason).close();
    }
    void operator()(const E::InvalidChannelDisplayMetadata& e) {
        f("InvalidChannelDisplayMetadata")
            .identifier("channel_id", e.channel_id)
            .text("field", e.field)
            .text("reason", e.reason)
            .close();
    }
    void operator()(const E::PartialFrame& e) {
        f("PartialFrame").u("frame_bytes", e.frame_bytes).u("frame_size", e.frame_size).close();
    }
    // The fields appear in the order of the calls, for example InvalidServiceInverse {
    // frame_index: 3, service: 1, inverse: 1 }.
    void operator()(const E::InvalidServiceInverse& e) {
        f("InvalidServiceInverse")
            .u("frame_index", e.frame_index)
            .u("service", e.service)
            .u("inverse", e.inverse)
            .close();
    }
    void operator()(const E::ReservedServiceBitsSet& e) {
        f("ReservedServiceBitsSet").u("frame_index", e.frame_index).u("service", e.service).close();
    }
    void operator()(const E::FrameIndexOutOfRange& e) {
        f("FrameIndexOutOfRange").u("frame_index", e.frame_index).u("frame_count", e.frame_count).close();
    }
    void operator()(const E::ChannelIndexOutOfRange& e) {
        f("ChannelIndexOutOfRange").u("channel_index", e.channel_index).u("channel_count", e.channel_count).close();
    }
    void operator()(const E::InvalidSessionIntent& e) { f("InvalidSessionIntent").text("reason", e.reason).close(); }
    void operator()(const E::FixedWindowCaptureNotTriggered&) { out += "FixedWindowCaptureNotTriggered"; }
    void operator()(const E::FixedWindowCaptureByteQuotaExceeded& e) {
        f("FixedWindowCaptureByteQuotaExceeded")
            .u("staged_bytes", e.staged_bytes)
            .u("max_staged_bytes", e.max_staged_bytes)
            .close();
    }
    void operator()(const E::VisualizationSinkAlreadyActive&) { out += "VisualizationSinkAlreadyActive"; }
    void operator()(const E::InvalidRecordingName& e) {
        f("InvalidRecordingName").text("name", e.name).text("reason", e.reason).close();
    }
    void operator()(const E::FinalRecordingAlreadyExists& e) {
        f("FinalRecordingAlreadyExists").text("name", e.name).close();
    }
    void operator()(const E::RecordingBufferOverflow& e) {
        f("RecordingBufferOverflow")
            .u("writer_lag_bytes", e.writer_lag_bytes)
            .u("buffer_max_bytes", e.buffer_max_bytes)
            .close();
    }
    void operator()(const E::RecordingLimitBelowFrameSize& e) {
        f("RecordingLimitBelowFrameSize")
            .u("effective_limit_bytes", e.effective_limit_bytes)
            .u("frame_size", e.frame_size)
            .close();
    }
    void operator()(const E::InvalidViewProjection& e) { f("InvalidViewProjection").text("reason", e.reason).close(); }
    void operator()(const E::DumpBoundsRequired&) { out += "DumpBoundsRequired"; }
    void operator()(const E::ProtocolProjectionFailed& e) {
        f("ProtocolProjectionFailed").text("reason", e.reason).close();
    }
    // The reason is itself an error with fields, so a length of 3 gives
    // ProtocolAdmissionInvalidHex { reason: OddLength { len: 3 } }.
    void operator()(const E::ProtocolAdmissionInvalidHex& e) {
        f("ProtocolAdmissionInvalidHex").hex("reason", e.reason).close();
    }
    void operator()(const E::ProtocolAdmissionBodyLengthMismatch& e) {
        f("ProtocolAdmissionBodyLengthMismatch")
            .u("metadata_body_len", e.metadata_body_len)
            .u("body_hex_byte_count", e.body_hex_byte_count)
            .close();
    }
    void operator()(const E::ProtocolAdmissionUsizeOverflow& e) {
        f("ProtocolAdmissionUsizeOverflow").text("field", e.field).u("value", e.value).close();
    }
    void operator()(const E::ProtocolAdmissionFrameSequenceMismatch& e) {
        f("ProtocolAdmissionFrameSequenceMismatch").u("expected", e.expected).u("actual", e.actual).close();
    }
    void operator()(const E::ProtocolAdmissionFrameMetadataMismatch& e) {
        f("ProtocolAdmissionFrameMetadataMismatch")
            .text("field", e.field)
            .u("expected", e.expected)
            .u("actual", e.actual)
            .close();
    }
    void operator()(const E::UnknownViewChannel& e) {
        f("UnknownViewChannel").identifier("channel_id", e.channel_id).close();
    }
    void operator()(const E::OffsetOverflow&) { out += "OffsetOverflow"; }
};

}  // namespace

// Appends to what the string already holds. The text is decoded as UTF-8 only to decide whether a
// character needs an escape; a character that needs none is copied as its original bytes.
void append_quoted_debug_text(std::string& out, std::string_view text) {
    out += '"';
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::uint32_t c = lead;
        std::size_t len = 1;
        if (lead >= 0xF0) { c = lead & 0x07u; len = 4; }
        else if (lead >= 0xE0) { c = lead & 0x0Fu; len = 3; }
        else if (lead >= 0xC0) { c = lead & 0x1Fu; len = 2; }
        // A sequence cut off by the end of the text is shortened to the bytes that are left, so
        // neither the decoding nor the copy reads past the view.
        if (i + len > text.size()) len = text.size() - i;
        for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case 0: out += "\\0"; break;
            default:
                // Control characters, the two line separators and combining marks would break or
                // distort the line when shown, so they appear as their numbers.
                if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || is_grapheme_extender(c))
                    append_code_point_escape(out, c);
                else
                    out.append(text.data() + i, len);
        }
        // The length is at least 1 even after shortening, so the scan always moves on and ends.
        i += len;
    }
    out += '"';
}

std::string SampleStreamError::to_string() const {
    std::string out;
    // Render refers to the local string only during the visit, so returning the string afterwards
    // leaves no reference in use.
    std::visit(Render{out}, value);
    return out;
}

// Comparing the index first avoids building two strings when the alternatives differ. With the
// same alternative the rendered fields decide: FrameIndexOutOfRange with index 5 of 5 differs from
// index 5 of 6.
bool operator==(const SampleStreamError& a, const SampleStreamError& b) {
    // Two errors are equal when they say the same thing.
    return a.value.index() == b.value.index() && a.to_string() == b.to_string();
}

}  // namespace sample_stream
