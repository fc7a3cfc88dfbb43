// The JSON text reader.  It reads typed values straight from the bytes, so
// the first error in document order wins whether it is one of syntax or of
// type, and every error carries the line and byte column where reading
// stopped.  Placement: a syntax error at the offending byte ("peek" errors)
// or just past what was consumed; a wrong kind of scalar just past it; a
// wrong kind of container before its bracket; errors raised after a value
// was read (missing, duplicate or undeclared keys, lengths, checks) where the
// innermost enclosing record, list or map stopped after trying to close.
// Kept whole: the reads of records, lists and skipped values call the string
// and number scanners for every value, and in one translation unit those are
// inlined into them; written in files by what they read (strings, numbers,
// whole values, skipped values), the codec benchmark's typed read and its
// skip of undeclared members took 4-5% longer.

#include <bit>
#include <bitset>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "protocol/codec/source.h"
#include "protocol/codec/utf8.h"

namespace codec {

namespace {

// The four EOF texts differ by what was still open when the bytes ran out. The same end of input
// is reported differently by end_seq, end_map, parse_str and the value readers.
constexpr const char* kEofList = "EOF while parsing a list";
constexpr const char* kEofObject = "EOF while parsing an object";
constexpr const char* kEofString = "EOF while parsing a string";
constexpr const char* kEofValue = "EOF while parsing a value";
constexpr const char* kExpectedColon = "expected `:`";
constexpr const char* kExpectedListCommaOrEnd = "expected `,` or `]`";
constexpr const char* kExpectedObjectCommaOrEnd = "expected `,` or `}`";
constexpr const char* kExpectedIdent = "expected ident";
constexpr const char* kExpectedValue = "expected value";
constexpr const char* kInvalidEscape = "invalid escape";
constexpr const char* kInvalidNumber = "invalid number";
constexpr const char* kNumberOutOfRange = "number out of range";
constexpr const char* kInvalidCodePoint = "invalid unicode code point";
constexpr const char* kControlCharacter = "control character (\\u0000-\\u001F) found while parsing a string";
constexpr const char* kKeyMustBeString = "key must be a string";
// Covers a trailing surrogate that comes first as well as a leading one whose second escape is
// outside DC00 to DFFF.
constexpr const char* kLoneSurrogate = "lone leading surrogate in hex escape";
constexpr const char* kTrailingComma = "trailing comma";
constexpr const char* kTrailingCharacters = "trailing characters";
// Used when a leading surrogate is complete but the next two bytes are not a backslash and a `u`.
constexpr const char* kUnexpectedEndOfHex = "unexpected end of hex escape";
constexpr const char* kRecursionLimit = "recursion limit exceeded";

// Exactly the four bytes JSON allows between tokens. Form feed, vertical tab and non-ASCII spaces
// are not skipped and so end up as syntax errors.
bool is_ws(unsigned char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

// Both letter cases are accepted, and -1 marks any other byte, so callers must test the sign
// before shifting the result into a code unit.
int hex_value(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Encodes one code point in one to four bytes. No check is made here: parse_str has already
// refused lone surrogates, and a joined pair is at most 0x10FFFF. For example 0x20AC takes the
// third branch and gives E2 82 AC.
void append_utf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Index of the first byte at or after `i` that ends a run of plain string
// bytes (a quote, a backslash or a control character), or `n`; clears
// `ascii` when the run holds a byte of 0x80 or above.  Strings are most of a
// document's bytes, so the run is scanned sixteen bytes at a time.
std::size_t scan_plain(const char* p, std::size_t i, std::size_t n, bool& ascii) {
#if defined(__SSE2__)
    // The three constants are spread over all sixteen lanes once, outside the loop, so each round
    // costs one load and a few compares.
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i last_control = _mm_set1_epi8(0x1F);
    // The subtraction is unsigned, so `i` must not be past `n` on entry. Loading only while
    // sixteen bytes remain keeps the read inside the text.
    while (n - i >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        // Unsigned v <= 0x1F is min(v, 0x1F) == v.
        const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(v, last_control), v);
        const __m128i stop =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)), control);
        const unsigned stops = static_cast<unsigned>(_mm_movemask_epi8(stop));
        // movemask collects the top bit of each byte, so applied to the raw bytes it marks those
        // of 0x80 and above.
        const unsigned high = static_cast<unsigned>(_mm_movemask_epi8(v));
        if (stops == 0) {
            if (high != 0) ascii = false;
            i += 16;
            continue;
        }
        // `stops` is non-zero here, which __builtin_ctz requires. Bit k belongs to byte k, so the
        // lowest set bit is the earliest stopping byte.
        const unsigned at = static_cast<unsigned>(__builtin_ctz(stops));
        // Bytes from the stop onwards are not part of the run and must not clear `ascii`. With the
        // stop at byte 3 the mask is 0b111, and with it at byte 0 the mask is empty.
        if ((high & ((1u << at) - 1u)) != 0) ascii = false;
        return i + at;
    }
#endif
    // Takes the last bytes, fewer than sixteen, or the whole run where SSE2 is not available. The
    // stopping rule has to stay the same as in the vector loop.
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == '"' || c == '\\' || c < 0x20) break;
        if (c >= 0x80) ascii = false;
    }
    return i;
}

// The value of eight ASCII digits (little-endian, first digit in the low byte).
std::uint32_t parse_eight_digits(std::uint64_t v) {
    // Turns each ASCII digit into its value. All eight bytes must be digits, since any lower byte
    // would borrow from its neighbour.
    v -= 0x3030303030303030ull;
    // Each byte becomes ten times itself plus the next digit. For "12345678" bytes 0, 2, 4 and 6
    // become 12, 34, 56 and 78. No byte exceeds 99, so nothing carries, and the odd bytes are
    // masked off in the next step.
    v = (v * 10) + (v >> 8);
    // Each product gathers its part of the sum in the upper 32 bits, hence the shift. For
    // "12345678" the first gives 12 * 1000000 + 56 * 100 and the second 34 * 10000 + 78, together
    // 12345678.
    v = (((v & 0x000000FF000000FFull) * 0x000F424000000064ull) +
         (((v >> 16) & 0x000000FF000000FFull) * 0x0000271000000001ull)) >>
        32;
    return static_cast<std::uint32_t>(v);
}

// Length of the run of ASCII digits at `i`, eight bytes at a time.
std::size_t digit_run(const char* p, std::size_t i, std::size_t n) {
    // Kept because `i` moves along while the result is a length, not an index.
    const std::size_t start = i;
    if constexpr (std::endian::native == std::endian::little) {
        // Eight bytes must remain, as the memcpy reads all of them whether they are digits or not.
        // Shorter remainders go to the byte loop below.
        while (n - i >= 8) {
            std::uint64_t v;
            std::memcpy(&v, p + i, 8);
            // A byte is a digit when its high nibble is 3 before and after adding 6;
            // a carry can only start at a byte that is no digit, and only moves up.
            const std::uint64_t other = ((v & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull) |
                                        (((v + 0x0606060606060606ull) & 0xF0F0F0F0F0F0F0F0ull) ^ 0x3030303030303030ull);
            // The lowest non-zero byte of `other` is the first non-digit, and the bit count
            // divided by 8 is its index. In "1234,567" the comma leaves bit 36 as the lowest one
            // set, and 36 >> 3 is 4. Higher bytes may be wrong through a carry, but they are not
            // looked at.
            if (other != 0) return i - start + static_cast<std::size_t>(std::countr_zero(other) >> 3);
            i += 8;
        }
    }
    while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
    return i - start;
}

// `m` followed by the `len` digits at `d` (the caller keeps the result within 19 digits).
std::uint64_t append_digits(std::uint64_t m, const char* d, std::size_t len) {
    // The eight-digit step reads the first digit from the low byte, so it holds on little-endian
    // machines only. Elsewhere the loop at the end does all the work.
    if constexpr (std::endian::native == std::endian::little) {
        while (len >= 8) {
            std::uint64_t chunk;
            std::memcpy(&chunk, d, 8);
            // Moving `m` up by eight decimal places makes room for the chunk. Nineteen digits stay
            // below 10^19, which fits in 64 unsigned bits, so the caller's limit is what prevents
            // wrapping.
            m = m * 100000000u + parse_eight_digits(chunk);
            d += 8;
            len -= 8;
        }
    }
    // Appends what is left after the chunks. For "1234567890" the chunk gives 12345678, and this
    // loop adds 9 and 0 to reach 1234567890.
    for (; len > 0; ++d, --len) m = m * 10 + static_cast<unsigned>(*d - '0');
    return m;
}

// The number at `p` when it is short: an optional minus, then at most seven
// digits (the first 1 to 9, and the eighth byte no digit), at most eight
// after a point and no exponent, as the writer puts down counts, times and
// whole or short samples.  Its value is then exact with at most one
// correctly rounded division, the value the general reading gives.  Returns
// its length, or 0 for any other form: a long number leaves at one look at
// its eighth byte, before any digit is taken.
std::size_t short_number(const char* p, const char* end, Number& out) {
    // The difference is converted to unsigned, so characters below '0' wrap to large values and
    // one comparison tests both ends.
    const auto digit = [](char c) { return static_cast<unsigned>(c - '0') < 10; };
    const char* q = p;
    // Reads a byte without a bounds check, so `p` must be before `end`. The readers call
    // parse_number only after seeing a minus or a digit.
    const bool negative = *q == '-';
    if (negative) ++q;
    // Testing the length first keeps q[7] in range, so a number within the last few bytes of the
    // text is left to the general reading, however short. A leading 0 is left to it as well, which
    // is where "01" is refused and "-0" is given its sign.
    if (end - q < 8 || *q < '1' || *q > '9' || digit(q[7])) return 0;
    // At most seven digits come from the integer part and eight from the fraction. Fifteen digits
    // are below 2^53, so the conversion to double further down is exact.
    std::uint64_t mantissa = 0;
    while (q < end && digit(*q)) mantissa = mantissa * 10 + static_cast<unsigned>(*q++ - '0');
    if (q < end && *q == '.') {
        const char* fraction = ++q;
        while (q < end && digit(*q)) ++q;
        // Returning 0 consumes nothing. An empty fraction as in "1." is then read again by
        // parse_number, which raises the error at the right place.
        if (q == fraction || q - fraction > 8 || (q < end && (*q == 'e' || *q == 'E'))) return 0;
        // Trailing zeros are dropped from the value but still counted in the length, as `q` stays
        // behind them. "12.50" becomes mantissa 125 divided by 10.
        const char* last = q;
        while (last > fraction && last[-1] == '0') --last;
        for (const char* d = fraction; d < last; ++d) mantissa = mantissa * 10 + static_cast<unsigned>(*d - '0');
        static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
        double d = static_cast<double>(mantissa);
        // Powers of ten up to 1e8 are exact doubles, so this division is the only rounding. When
        // the fraction was all zeros, as in "3.000", there is nothing to divide.
        if (last > fraction) d /= kPowers[last - fraction];
        // A number written with a point stays a float even when its value is whole, so "3.0" and
        // "3" give different kinds.
        out.kind = Number::Kind::f64;
        out.f = negative ? -d : d;
        return static_cast<std::size_t>(q - p);
    }
    // An exponent makes the number a float, so "1e5" must not be returned as the integer 1 with
    // "e5" left over.
    if (q < end && (*q == 'e' || *q == 'E')) return 0;
    if (negative) {
        out.kind = Number::Kind::i64;
        // The mantissa has at most seven digits and is not zero, so the negation can neither
        // overflow nor lose the sign of "-0".
        out.i = -static_cast<std::int64_t>(mantissa);
    } else {
        out.kind = Number::Kind::u64;
        out.u = mantissa;
    }
    return static_cast<std::size_t>(q - p);
}

using Filled = FieldSet;

}  // namespace

// Counts lines from the start of the text, so nothing has to be tracked while reading and the cost
// falls on failures alone. `index` must not exceed the text size.
Error TextSource::error_at(std::size_t index, std::string message) const {
    Error e{std::move(message)};
    std::size_t start_of_line = 0;
    std::uint32_t line = 1;
    for (std::size_t i = 0; i < index; ++i) {
        if (text_[i] == '\n') {
            ++line;
            start_of_line = i + 1;
        }
    }
    e.line = line;
    e.column = static_cast<std::uint32_t>(index - start_of_line);
    e.has_position = true;
    return e;
}

// Places the error just past the last consumed byte, so a caller that wants the offending byte
// included must step over it first.
Error TextSource::error(std::string message) const { return error_at(pos_, std::move(message)); }

// Places the error on the next byte, without consuming it. At the end of the text there is no such
// byte and the index is held to the text size, which gives the same position as error().
Error TextSource::peek_error(std::string message) const {
    return error_at(std::min(text_.size(), pos_ + 1), std::move(message));
}

// Gives a position only to an error that has none. An error that passes through several enclosing
// containers therefore keeps the position set by the innermost one.
Error TextSource::place(Error e) {
    if (e.has_position) return e;
    Error placed = error(std::move(e.message));
    return placed;
}

// Returns the next byte that is not whitespace without consuming it, or -1 at the end. Going
// through unsigned char keeps a byte such as 0xFF apart from -1.
int TextSource::skip_ws() {
    while (pos_ < text_.size() && is_ws(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    if (pos_ >= text_.size()) return -1;
    return static_cast<unsigned char>(text_[pos_]);
}

bool TextSource::enter() {
    // `depth_` is the nesting budget still left, and the last unit is never handed out: a budget
    // of 3 allows two open containers. On refusal the unit is put back, so a caller that gets
    // false must not call leave().
    if (--depth_ == 0) {
        ++depth_;
        return false;
    }
    return true;
}

// Matches the rest of a literal whose first letter the caller has consumed. What follows is not
// looked at: in "nullx" this succeeds and the next read or close meets the x.
Result<void> TextSource::parse_ident(std::string_view rest) {
    for (char expected : rest) {
        if (pos_ >= text_.size()) return std::unexpected(error(kEofValue));
        // The byte is consumed before it is compared, so the error lands just past the letter that
        // did not match.
        char c = text_[pos_++];
        if (c != expected) return std::unexpected(error(kExpectedIdent));
    }
    return {};
}

// Returns a view into the text when the string has no escape, otherwise into `scratch_`. The next
// string with an escape overwrites `scratch_`, so callers that read on while needing the value
// copy it first. On success `pos_` is past the closing quote.
Result<std::string_view> TextSource::parse_str() {
    // The opening quote has been consumed.
    const std::size_t start = pos_;
    bool copied = false;
    bool ascii = true;
    // Start of the plain bytes not yet copied to `scratch_`. They are appended in one piece at the
    // next escape or at the closing quote.
    std::size_t run = start;
    for (;;) {
        pos_ = scan_plain(text_.data(), pos_, text_.size(), ascii);
        if (pos_ >= text_.size()) return std::unexpected(error(kEofString));
        unsigned char c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            std::string_view result;
            if (copied) {
                scratch_.append(text_.data() + run, pos_ - run);
                result = scratch_;
            } else {
                result = text_.substr(start, pos_ - start);
            }
            // Steps over the quote before the encoding check, so that error is placed past the
            // whole string.
            ++pos_;
            // The check runs only when the scan met a byte of 0x80 or above. Escapes need none, as
            // append_utf8 writes whole sequences, and these begin with an ASCII or lead byte, so
            // they cannot complete a broken raw sequence before them.
            if (!ascii && !is_valid_utf8(result)) return std::unexpected(error(kInvalidCodePoint));
            return result;
        }
        if (c < 0x20) {
            // Steps over the control character so the reported column is its own.
            ++pos_;
            return std::unexpected(error(kControlCharacter));
        }
        // Escape.
        if (!copied) {
            // Cleared at the first escape only, so strings without escapes do not touch the
            // buffer. From here on, a view returned earlier from `scratch_` no longer holds its
            // text.
            scratch_.clear();
            copied = true;
        }
        scratch_.append(text_.data() + run, pos_ - run);
        ++pos_;
        // The text may end right after the backslash. That counts as an unfinished string, not as
        // a bad escape.
        if (pos_ >= text_.size()) return std::unexpected(error(kEofString));
        // The letter is consumed here, so an unknown one reaches the default case with the error
        // placed just past it.
        char e = text_[pos_++];
        switch (e) {
            case '"': scratch_ += '"'; break;
            case '\\': scratch_ += '\\'; break;
            case '/': scratch_ += '/'; break;
            case 'b': scratch_ += '\b'; break;
            case 'f': scratch_ += '\f'; break;
            case 'n': scratch_ += '\n'; break;
            case 'r': scratch_ += '\r'; break;
            case 't': scratch_ += '\t'; break;
            case 'u': {
                // Reads four hex digits into one UTF-16 code unit. It is a lambda because a
                // surrogate pair needs it twice.
                auto hex4 = [&]() -> Result<std::uint32_t> {
                    if (text_.size() - pos_ < 4) {
                        // Fewer than four bytes are left, so the string cannot be finished. Moving
                        // to the end of the text reports the failure there, even if one of the
                        // remaining bytes is not a hex digit.
                        pos_ = text_.size();
                        return std::unexpected(error(kEofString));
                    }
                    std::uint32_t v = 0;
                    for (int k = 0; k < 4; ++k) {
                        int h = hex_value(static_cast<unsigned char>(text_[pos_ + k]));
                        if (h < 0) {
                            // All four bytes are stepped over whichever one was wrong, so the
                            // error's place does not depend on which it was.
                            pos_ += 4;
                            return std::unexpected(error(kInvalidEscape));
                        }
                        v = (v << 4) | static_cast<std::uint32_t>(h);
                    }
                    pos_ += 4;
                    return v;
                };
                auto n1 = hex4();
                if (!n1) return std::unexpected(std::move(n1.error()));
                std::uint32_t cp = *n1;
                // A trailing surrogate is valid only as the second half of a pair, and that half
                // is read further down.
                if (cp >= 0xDC00 && cp <= 0xDFFF) return std::unexpected(error(kLoneSurrogate));
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (pos_ >= text_.size()) return std::unexpected(error(kEofString));
                    if (text_[pos_] != '\\') {
                        // Anything but a backslash means the pair cannot continue. That byte is
                        // consumed so the error includes it, as is done for a letter other than
                        // `u` below.
                        ++pos_;
                        return std::unexpected(error(kUnexpectedEndOfHex));
                    }
                    ++pos_;
                    if (pos_ >= text_.size()) return std::unexpected(error(kEofString));
                    if (text_[pos_] != 'u') {
                        ++pos_;
                        return std::unexpected(error(kUnexpectedEndOfHex));
                    }
                    ++pos_;
                    auto n2 = hex4();
                    if (!n2) return std::unexpected(std::move(n2.error()));
                    if (*n2 < 0xDC00 || *n2 > 0xDFFF) return std::unexpected(error(kLoneSurrogate));
                    // Each half gives ten bits. For D83D and DE00 that is 0x3D << 10, which is
                    // 0xF400, joined with 0x200 to 0xF600, plus 0x10000, giving 0x1F600.
                    cp = (((cp - 0xD800) << 10) | (*n2 - 0xDC00)) + 0x10000;
                }
                append_utf8(scratch_, cp);
                break;
            }
            default: return std::unexpected(error(kInvalidEscape));
        }
        // The next plain run starts after the escape. Without this the raw escape bytes would be
        // copied in as well.
        run = pos_;
    }
}

// Kept whole: one pass over the number's bytes, the short forms first; cut
// into measuring and converting steps (with the reader in files), the codec
// benchmark's reads took 4-5% longer.
Result<Number> TextSource::parse_number() {
    Number quick;
    if (const std::size_t length = short_number(text_.data() + pos_, text_.data() + text_.size(), quick)) {
        pos_ += length;
        return quick;
    }
    // The digit runs are measured first and then converted: the integer
    // value, and for a float the decimal mantissa and exponent, which give the
    // exact double directly when both are small (one correctly rounded
    // operation).  Anything else goes to from_chars over the same bytes.
    const std::size_t start = pos_;
    const std::size_t n = text_.size();
    const char* p = text_.data();
    bool negative = false;
    if (p[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    if (pos_ >= n) return std::unexpected(error(kEofValue));
    std::uint64_t mantissa = 0;
    int significant = 0;     // digits held in `mantissa`, from the first non-zero one
    bool dropped = false;    // digits beyond what `mantissa` holds exactly
    int fraction_taken = 0;  // fraction digits held in `mantissa`
    int int_digits = 0;      // digits of a non-zero integer part
    int leading_zeros = 0;   // fraction zeros before the first non-zero digit of a zero integer part
    // Appends up to the room left in `mantissa` of `len` digits at `d`.
    auto take = [&](const char* d, std::size_t len) {
        // Nineteen digits fit in 64 bits whatever they are, and twenty may not. `significant`
        // never passes 19, so the subtraction cannot go negative.
        const std::size_t room = static_cast<std::size_t>(19 - significant);
        if (len > room) {
            // Once set, `mantissa` holds only the first digits, and the exact paths below must not
            // use it. The number is then converted from its bytes.
            dropped = true;
            len = room;
        }
        significant += static_cast<int>(len);
        mantissa = append_digits(mantissa, d, len);
        return static_cast<int>(len);
    };
    const char first = p[pos_];
    bool is_float = false;
    if (first == '0') {
        ++pos_;
        // JSON forbids leading zeros, so "01" fails at its second digit. A zero on its own, or
        // before a point or exponent, goes on.
        if (pos_ < n && p[pos_] >= '0' && p[pos_] <= '9') return std::unexpected(peek_error(kInvalidNumber));
    } else if (first >= '1' && first <= '9') {
        const std::size_t len = digit_run(p, pos_, n);
        take(p + pos_, len);
        // Counts the whole integer part, even digits that `take` dropped, because the size
        // estimate for out-of-range values needs the true length.
        int_digits = static_cast<int>(len);
        pos_ += len;
    } else {
        ++pos_;
        return std::unexpected(error(kInvalidNumber));
    }
    if (pos_ < n && p[pos_] == '.') {
        is_float = true;
        ++pos_;
        std::size_t len = digit_run(p, pos_, n);
        // A point needs at least one digit after it. The message depends on whether another byte
        // follows, as in "1.x", or the text ends, as in "1.".
        if (len == 0) {
            if (pos_ < n) return std::unexpected(peek_error(kInvalidNumber));
            return std::unexpected(peek_error(kEofValue));
        }
        const char* d = p + pos_;
        pos_ += len;
        // The mantissa is still zero only when the integer part was "0". Zeros after the point
        // then use no room among the nineteen digits but still count for the scale. "0.0012" takes
        // two zeros and then 12, so fraction_taken is 4 and the value is 12 / 10^4.
        if (mantissa == 0) {
            while (len > 0 && *d == '0') {
                ++d;
                --len;
                ++fraction_taken;
                if (int_digits == 0) ++leading_zeros;
            }
        }
        // Counts the digits taken, not those present. The two differ only when digits were
        // dropped, and then the scale is not used.
        fraction_taken += take(d, len);
    }
    int exponent = 0;
    if (pos_ < n && (p[pos_] == 'e' || p[pos_] == 'E')) {
        is_float = true;
        ++pos_;
        bool exponent_negative = false;
        // The sign is consumed in the same step that reads it. A text ending here, as in "1e" or
        // "1e-", is an unfinished value.
        if (pos_ < n && (p[pos_] == '+' || p[pos_] == '-')) exponent_negative = p[pos_++] == '-';
        if (pos_ >= n) return std::unexpected(error(kEofValue));
        const std::size_t len = digit_run(p, pos_, n);
        if (len == 0) {
            // Steps over the byte that should have been a digit, so the error includes it.
            ++pos_;
            return std::unexpected(error(kInvalidNumber));
        }
        for (std::size_t i = 0; i < len; ++i) {
            // Far beyond any double's range; the value only has to stay large.
            if (exponent < 100000) exponent = exponent * 10 + (p[pos_ + i] - '0');
        }
        pos_ += len;
        if (exponent_negative) exponent = -exponent;
    }
    Number out;
    // Up to nineteen digits and no point or exponent: the mantissa is the exact value.
    if (!is_float && !dropped) {
        if (!negative) {
            out.kind = Number::Kind::u64;
            out.u = mantissa;
            return out;
        }
        // "-0" is a float: no signed integer can tell it from 0.
        if (mantissa != 0 && mantissa <= (std::uint64_t{1} << 63)) {
            out.kind = Number::Kind::i64;
            // Negating in unsigned arithmetic lets 2^63 through. For -9223372036854775808 the
            // wrapped value converts to the lowest int64, where negating a signed 2^63 would not
            // be possible.
            out.i = static_cast<std::int64_t>(0 - mantissa);
            return out;
        }
    }
    if (!is_float && !negative) {
        // Twenty digits may still be an unsigned 64-bit integer.
        std::uint64_t u = 0;
        // 18446744073709551615 still succeeds here. One more is out of range and falls through to
        // become a double.
        if (std::from_chars(p + start, p + pos_, u).ec == std::errc()) {
            out.kind = Number::Kind::u64;
            out.u = u;
            return out;
        }
    }
    out.kind = Number::Kind::f64;
    if (!dropped) {
        static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
        // The power of ten still to apply to the mantissa. "1.25e3" has mantissa 125, two fraction
        // digits and exponent 3, so the scale is 1 and the value 125 * 10.
        const int scale = exponent - fraction_taken;
        // Integers up to 2^53 and powers of ten up to 10^22 are exact doubles, so a single
        // multiplication or division rounds correctly. Widening either bound would break that.
        // "-0" also arrives here, and negating the double gives it its sign.
        if (mantissa <= (std::uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
            double d = static_cast<double>(mantissa);
            d = scale < 0 ? d / kPowers[-scale] : d * kPowers[scale];
            out.f = negative ? -d : d;
            return out;
        }
        if (!is_float) {
            // A negative integer below the signed range.
            out.f = -static_cast<double>(mantissa);
            return out;
        }
    }
    double d = 0;
    // Reads the same bytes again, minus included, for numbers with dropped digits or a large
    // mantissa or scale.
    const auto r = std::from_chars(p + start, p + pos_, d);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large fails; too small is zero.  The decimal magnitude tells
        // which (from_chars reports both alike).
        const int magnitude = int_digits > 0 ? int_digits - 1 + exponent : exponent - leading_zeros - 1;
        if (magnitude > 0) return std::unexpected(error(kNumberOutOfRange));
        // The sign survives underflow, so a tiny negative number becomes -0.0.
        d = negative ? -0.0 : 0.0;
    } else if (r.ec != std::errc()) {
        return std::unexpected(error(kInvalidNumber));
    }
    if (std::isinf(d)) return std::unexpected(error(kNumberOutOfRange));
    out.f = d;
    return out;
}

// Builds the error for a value of the wrong kind. A scalar is read to its end first, so that a
// malformed one reports its own syntax error and a sound one is described by its value. Brackets
// are only looked at, which leaves the position before them.
Error TextSource::peek_invalid_type(std::string_view expected) {
    int c = peek_ws();
    std::string what;
    switch (c) {
        case 'n': {
            ++pos_;
            if (auto r = parse_ident("ull"); !r) return std::move(r.error());
            what = found::null();
            break;
        }
        case 't': {
            ++pos_;
            if (auto r = parse_ident("rue"); !r) return std::move(r.error());
            what = found::boolean(true);
            break;
        }
        case 'f': {
            ++pos_;
            if (auto r = parse_ident("alse"); !r) return std::move(r.error());
            what = found::boolean(false);
            break;
        }
        case '-':
        case '0':
        case '1':
        case '2':
        case '3':
        case '4':
        case '5':
        case '6':
        case '7':
        case '8':
        case '9': {
            auto n = parse_number();
            if (!n) return std::move(n.error());
            // The description comes from the parsed number, so it can tell integers from floats.
            what = n->describe();
            break;
        }
        case '"': {
            ++pos_;
            auto s = parse_str();
            if (!s) return std::move(s.error());
            what = found::string(*s);
            break;
        }
        case '[': what = found::sequence(); break;
        case '{': what = found::map(); break;
        // The end of the text and bytes that start no value are syntax errors, so `expected` plays
        // no part in them.
        case -1: return peek_error(kEofValue);
        default: return peek_error(kExpectedValue);
    }
    return error(message::invalid_type(what, expected));
}

// The decoded text of a string value; valid until the next string is read.
Result<std::string_view> TextSource::string_value(std::string_view expected) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    // `expected` is used for the message only. The text read is not checked against it.
    if (c != '"') return std::unexpected(peek_invalid_type(expected));
    ++pos_;
    return parse_str();
}

Result<std::string> TextSource::read_string(std::string_view expected) {
    auto s = string_value(expected);
    if (!s) return std::unexpected(std::move(s.error()));
    // The copy is needed because the view may point into `scratch_`, which a later string
    // overwrites.
    return std::string(*s);
}

// Assigns into the caller's string, so its storage can be used again across reads. On failure
// `out` is left as it was.
Result<void> TextSource::read_string_into(std::string& out, std::string_view expected) {
    auto s = string_value(expected);
    if (!s) return std::unexpected(std::move(s.error()));
    out.assign(*s);
    return {};
}

Result<bool> TextSource::read_bool() {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    if (c == 't') {
        ++pos_;
        if (auto r = parse_ident("rue"); !r) return std::unexpected(std::move(r.error()));
        return true;
    }
    if (c == 'f') {
        ++pos_;
        if (auto r = parse_ident("alse"); !r) return std::unexpected(std::move(r.error()));
        return false;
    }
    // Reached for any byte but t or f. A null, number, string or bracket becomes a type error and
    // other bytes a syntax error.
    return std::unexpected(peek_invalid_type("a boolean"));
}

Result<Number> TextSource::read_number(std::string_view expected) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    // These are the bytes parse_number may start on, so its unchecked first read stays inside the
    // text.
    if (c == '-' || (c >= '0' && c <= '9')) return parse_number();
    return std::unexpected(peek_invalid_type(expected));
}

// False means no null is next and nothing but whitespace may have been passed, so the caller can
// go on to read the value itself. The end of the text also gives false and is left to that read.
// Once an `n` is seen the literal must be complete.
Result<bool> TextSource::read_null() {
    if (peek_ws() != 'n') return false;
    ++pos_;
    if (auto r = parse_ident("ull"); !r) return std::unexpected(std::move(r.error()));
    return true;
}

// One look at the next byte instead of the two that `read_null` and `read_number`
// take, with the same errors.
Result<std::optional<Number>> TextSource::read_optional_number(std::string_view expected) {
    const int c = peek_ws();
    if (c == '-' || (c >= '0' && c <= '9')) {
        auto n = parse_number();
        if (!n) return std::unexpected(std::move(n.error()));
        return std::optional<Number>{*n};
    }
    if (c == 'n') {
        ++pos_;
        if (auto r = parse_ident("ull"); !r) return std::unexpected(std::move(r.error()));
        // An empty optional stands for a null that was read, whereas a failed read comes back as
        // an error.
        return std::optional<Number>{};
    }
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    return std::unexpected(peek_invalid_type(expected));
}

Result<void> TextSource::read_unit() {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    if (c == 'n') {
        ++pos_;
        return parse_ident("ull");
    }
    return std::unexpected(peek_invalid_type("unit"));
}

// Consumes the closing brace. The container readers call it even after their body failed. Its own
// error is then dropped, but a brace it steps over moves `pos_`, which decides where an unplaced
// error goes.
Result<void> TextSource::end_map() {
    int c = peek_ws();
    if (c == '}') {
        ++pos_;
        return {};
    }
    if (c == ',') return std::unexpected(peek_error(kTrailingComma));
    if (c == -1) return std::unexpected(peek_error(kEofObject));
    return std::unexpected(peek_error(kTrailingCharacters));
}

// The list counterpart of end_map. It also catches elements left over when a reader wanted fewer
// than the text holds.
Result<void> TextSource::end_seq() {
    int c = peek_ws();
    if (c == ']') {
        ++pos_;
        return {};
    }
    if (c == ',') {
        // The comma is consumed to see what follows. "[1,]" is a trailing comma, while a further
        // element, such as a third one for a record of two fields, counts as trailing characters.
        ++pos_;
        if (peek_ws() == ']') return std::unexpected(peek_error(kTrailingComma));
        return std::unexpected(peek_error(kTrailingCharacters));
    }
    if (c == -1) return std::unexpected(peek_error(kEofList));
    return std::unexpected(peek_error(kTrailingCharacters));
}

// Moves to the next element and leaves `pos_` on its first byte. On the closing bracket it returns
// false without consuming it, so it can be asked again and end_seq still finds the bracket.
// `first` starts true for each list and says that no comma is due yet.
Result<bool> TextSource::has_next_element(bool& first) {
    int c = peek_ws();
    if (c == ']') return false;
    if (c == -1) return std::unexpected(peek_error(kEofList));
    if (c == ',' && !first) {
        ++pos_;
        c = peek_ws();
    } else if (first) {
        // A comma straight after the opening bracket is not refused here. It is returned as the
        // start of an element, and reading that element fails on it.
        first = false;
    } else {
        return std::unexpected(peek_error(kExpectedListCommaOrEnd));
    }
    // Reachable only after a comma, since a bracket without one returned false above.
    if (c == ']') return std::unexpected(peek_error(kTrailingComma));
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    return true;
}

// As has_next_element, but for members. True means `pos_` is on the key's opening quote, which the
// caller must step over before parse_str.
Result<bool> TextSource::has_next_key(bool& first) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofObject));
    if (c == '}') return false;
    if (first) {
        first = false;
        if (c == '"') return true;
        return std::unexpected(peek_error(kKeyMustBeString));
    }
    if (c == ',') {
        ++pos_;
        c = peek_ws();
        // After a comma only a quote will do. The other cases are told apart so that "}" reports a
        // trailing comma rather than a bad key.
        if (c == '"') return true;
        if (c == '}') return std::unexpected(peek_error(kTrailingComma));
        if (c == -1) return std::unexpected(peek_error(kEofValue));
        return std::unexpected(peek_error(kKeyMustBeString));
    }
    return std::unexpected(peek_error(kExpectedObjectCommaOrEnd));
}

// Whitespace is allowed before the colon. The value's own read passes over any that follows it.
Result<void> TextSource::parse_colon() {
    int c = peek_ws();
    if (c == ':') {
        ++pos_;
        return {};
    }
    if (c == -1) return std::unexpected(peek_error(kEofObject));
    return std::unexpected(peek_error(kExpectedColon));
}

namespace {

// Missing fields after the object or array ended, then the record's own check.
Result<void> complete_record(const RecordDesc& desc, void* object, const Filled& filled) {
    // One bitset test settles the usual case. The loop runs only when something is missing, and it
    // names the first such field in declaration order, not in the order of the text.
    if ((desc.required & ~filled).any()) {
        for (std::size_t i = 0; i < desc.fields.size(); ++i) {
            if (!filled[i] && desc.fields[i].presence == Presence::required)
                return fail(message::missing_field(desc.fields[i].key));
        }
    }
    // The record's check sees the object only after the required fields are known to be present,
    // so it may rely on them.
    if (desc.check) return desc.check(object);
    return {};
}

}  // namespace

// Reads members up to the closing brace, which it leaves for read_record. Fields are written
// straight into `object`, so after an error it may be partly filled.
Result<void> TextSource::record_map(const RecordDesc& desc, void* object) {
    Filled filled;
    bool first = true;
    // Index of the field expected next. For fields a and b, the text {"a":1,"b":2} matches at
    // hints 0 and 1 without a lookup. A wrong hint costs one comparison, since the key is then
    // parsed and looked up.
    std::size_t hint = 0;
    const std::size_t n = text_.size();
    for (;;) {
        // Compact text takes the short way: a comma (or nothing, first) and
        // the key's opening quote.
        if (!first && n - pos_ >= 2 && text_[pos_] == ',' && text_[pos_ + 1] == '"') {
            // Steps over the comma only. Each way to this point leaves `pos_` on the key's opening
            // quote, which is consumed below.
            ++pos_;
        } else if (first && pos_ < n && text_[pos_] == '"') {
            first = false;
        } else {
            auto more = has_next_key(first);
            if (!more) return std::unexpected(std::move(more.error()));
            if (!*more) break;
        }
        ++pos_;
        // The expected key, spelt without escapes, is recognised in place:
        // declared keys hold no quote, backslash or non-ASCII byte, so its
        // bytes followed by a quote are exactly that string.
        int index = -1;
        if (hint < desc.keys.size()) {
            const std::string_view expected = desc.keys[hint];
            // The length test comes first because it keeps both the quote lookup and the substring
            // inside the text.
            if (n - pos_ > expected.size() && text_[pos_ + expected.size()] == '"' &&
                RecordDesc::same_key(expected, text_.substr(pos_, expected.size()))) {
                index = static_cast<int>(hint);
                // Past the key and its closing quote, the same place parse_str would leave it.
                pos_ += expected.size() + 1;
            }
        }
        if (index < 0) {
            auto key = parse_str();
            if (!key) return std::unexpected(std::move(key.error()));
            index = desc.match(*key);
            if (index < 0) {
                // With reject, the error is placed just past the key, before its colon or value is
                // read. Otherwise the value is stepped over but must still be well-formed.
                if (desc.undeclared == Undeclared::reject)
                    return std::unexpected(error(message::unknown_field(*key, desc.keys)));
                hint = 0;
                if (auto r = parse_colon(); !r) return r;
                if (auto r = skip(); !r) return r;
                continue;
            }
        }
        // May equal the number of keys after the last field. The size test above then sends the
        // next key to the lookup.
        hint = static_cast<std::size_t>(index + 1);
        // Tested before the value is read, so a repeated key does not overwrite the value already
        // stored.
        if (filled[static_cast<std::size_t>(index)])
            return fail(message::duplicate_field(desc.fields[static_cast<std::size_t>(index)].key));
        if (pos_ < n && text_[pos_] == ':') {
            ++pos_;
        } else if (auto r = parse_colon(); !r) {
            return r;
        }
        if (auto r = desc.fields[static_cast<std::size_t>(index)].read(object, *this); !r) return r;
        // Set after the value was read, by whichever way the key was found. complete_record and
        // the duplicate test both depend on it.
        filled.set(static_cast<std::size_t>(index));
    }
    return complete_record(desc, object, filled);
}

// Reads the record as a list, with elements in the order the fields are declared. Elements beyond
// the last field are left for end_seq to refuse.
Result<void> TextSource::record_seq(const RecordDesc& desc, void* object) {
    Filled filled;
    bool first = true;
    for (std::size_t i = 0; i < desc.fields.size(); ++i) {
        auto more = has_next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) {
            // The list may stop early only before defaulted fields. With three fields of which the
            // last is defaulted, [1,2] is accepted and [1] fails with length 1. The bracket is
            // still unread, so each remaining field gets the same answer.
            if (desc.fields[i].presence == Presence::defaulted) {
                filled.set(i);
                continue;
            }
            return fail(message::invalid_length(i, desc.expected_short));
        }
        if (auto r = desc.fields[i].read(object, *this); !r) return r;
        filled.set(i);
    }
    return complete_record(desc, object, filled);
}

// Accepts an object or a list for the same description. Each form takes one unit of nesting budget
// and gives it back before closing.
Result<void> TextSource::read_record(const RecordDesc& desc, void* object) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    Result<void> r;
    if (c == '{') {
        if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
        ++pos_;
        r = record_map(desc, object);
        leave();
        // Closing is tried even after a failure. For {"a":1} lacking a required b, the error has
        // no position yet, the brace is consumed here, and place() puts the error just past it.
        auto closed = end_map();
        // The first error wins. A failure to close counts only when the body was read without one.
        if (r && !closed) r = std::move(closed);
    } else if (c == '[') {
        if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
        ++pos_;
        r = record_seq(desc, object);
        leave();
        auto closed = end_seq();
        if (r && !closed) r = std::move(closed);
    } else {
        return std::unexpected(peek_invalid_type(desc.expected));
    }
    // Errors raised while reading bytes already have their position and pass unchanged.
    if (!r) return std::unexpected(place(std::move(r.error())));
    return {};
}

// Drives the visitor: it is asked whether it wants another element, reads each from this source
// and is told the count at the end. Nothing is collected here.
Result<void> TextSource::read_seq(std::string_view expected, SeqVisitor& visitor) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    if (c != '[') return std::unexpected(peek_invalid_type(expected));
    if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
    ++pos_;
    Result<void> r;
    bool first = true;
    std::size_t count = 0;
    // When the visitor stops early, elements still in the text are not skipped. end_seq then
    // reports them as trailing characters.
    while (visitor.wants_more(count)) {
        auto more = has_next_element(first);
        if (!more) {
            r = std::unexpected(std::move(more.error()));
            break;
        }
        if (!*more) break;
        if (r = visitor.element(*this); !r) break;
        ++count;
    }
    // Runs only when the elements were read without error. A failure it returns without a position
    // is placed after the closing bracket.
    if (r) r = visitor.finish(count);
    leave();
    auto closed = end_seq();
    if (r && !closed) r = std::move(closed);
    if (!r) return std::unexpected(place(std::move(r.error())));
    return {};
}

// Reads the tag's value and returns its index in `desc.variants`. An unknown name is reported just
// past the string, and the message is built at once, while the view of the name still holds.
Result<std::size_t> TextSource::variant_identifier(const UnionDesc& desc) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    if (c != '"') return std::unexpected(peek_invalid_type("variant identifier"));
    ++pos_;
    auto name = parse_str();
    if (!name) return std::unexpected(std::move(name.error()));
    const int index = desc.match(*name);
    if (index < 0) return std::unexpected(error(message::unknown_variant(*name, desc.names)));
    return static_cast<std::size_t>(index);
}

// Two forms are taken: a string naming a variant without data, or an object whose single key names
// the variant and whose value is its data.
Result<void> TextSource::read_external(const UnionDesc& desc, void* object) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    if (c == '"') {
        ++pos_;
        auto name = parse_str();
        if (!name) return std::unexpected(std::move(name.error()));
        const int index = desc.match(*name);
        if (index < 0) return std::unexpected(error(message::unknown_variant(*name, desc.names)));
        const VariantDesc& v = desc.variants[static_cast<std::size_t>(index)];
        switch (v.shape) {
            case Shape::bare: v.emplace(object, static_cast<std::size_t>(index)); return {};
            // A data variant named bare.  The refusal is left unplaced: inside
            // a record, list or map that read places it where it stopped; as
            // the whole document nothing encloses it, so it keeps no position.
            case Shape::newtype: return fail(message::invalid_type(found::unit_variant(), "newtype variant"));
            case Shape::fields: return fail(message::invalid_type(found::unit_variant(), "struct variant"));
        }
    }
    if (c != '{') return std::unexpected(peek_error(kExpectedValue));
    if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
    ++pos_;
    // The body is a lambda so that its many early returns all come back to one leave(). Otherwise
    // a failure would keep a unit of nesting budget.
    auto body = [&]() -> Result<void> {
        int k = peek_ws();
        if (k == '}') return std::unexpected(peek_error(kExpectedValue));
        if (k == -1) return std::unexpected(peek_error(kEofObject));
        if (k != '"') return std::unexpected(peek_error(kKeyMustBeString));
        ++pos_;
        auto name = parse_str();
        if (!name) return std::unexpected(std::move(name.error()));
        const int index = desc.match(*name);
        if (index < 0) return std::unexpected(error(message::unknown_variant(*name, desc.names)));
        if (auto r = parse_colon(); !r) return r;
        const VariantDesc& v = desc.variants[static_cast<std::size_t>(index)];
        switch (v.shape) {
            case Shape::bare:
                // A variant without data may also be written as an object with a null value. Any
                // other value is refused before the variant is stored.
                if (auto r = read_unit(); !r) return std::unexpected(place(std::move(r.error())));
                v.emplace(object, static_cast<std::size_t>(index));
                return {};
            case Shape::newtype: return v.read_newtype(object, *this);
            // emplace runs first and returns the storage that read_record fills, so the variant is
            // already selected in `object` even when its record then fails.
            case Shape::fields: return read_record(*v.record, v.emplace(object, static_cast<std::size_t>(index)));
        }
        return {};
    };
    auto r = body();
    leave();
    // Unlike the record and list reads, this returns without trying to close, so an unplaced error
    // stays so for an enclosing read to place.
    if (!r) return r;
    // Only one member is allowed. In {"a":1,"b":2} the comma is found here instead of the brace
    // and is refused.
    int e = peek_ws();
    if (e == '}') {
        ++pos_;
        return {};
    }
    if (e == -1) return std::unexpected(error(kEofObject));
    return std::unexpected(error(kExpectedValue));
}

namespace {

// The two trees a text is read into whole. A JSON value keeps the last of
// repeated keys, as a JSON object does; content keeps every member in order,
// for the readers that must see repeats.
struct ValueTree {
    using Node = JsonValue;
    using Array = JsonArray;
    using Object = JsonObject;
    static Node null() { return JsonValue(nullptr); }
    static Node boolean(bool b) { return JsonValue(b); }
    static Node string(std::string_view s) { return JsonValue(std::string(s)); }
    // Keeps the kind that parse_number chose, so large integers are not rounded through a double.
    static Node number(const Number& n) {
        switch (n.kind) {
            case Number::Kind::u64: return JsonValue(n.u);
            case Number::Kind::i64: return JsonValue(n.i);
            case Number::Kind::f64: break;
        }
        return JsonValue(n.f);
    }
    static void append(Array& a, Node&& v) { a.push_back(std::move(v)); }
    // A repeated key replaces the value stored before it, so {"a":1,"a":2} leaves 2.
    static void insert(Object& o, std::string&& k, Node&& v) { o.insert_or_assign(std::move(k), std::move(v)); }
    static Node array(Array&& a) { return JsonValue(std::move(a)); }
    static Node object(Object&& o) { return JsonValue(std::move(o)); }
};

// Offers the same static functions as ValueTree, since any_tree names no concrete type. A function
// added to one is needed in the other.
struct ContentTree {
    using Node = Content;
    using Array = std::vector<Content>;
    using Object = std::vector<std::pair<std::string, Content>>;
    static Node null() { return Content(); }
    static Node boolean(bool b) {
        Content out;
        out.kind = Content::Kind::boolean;
        out.b = b;
        return out;
    }
    static Node string(std::string_view s) {
        Content out;
        out.kind = Content::Kind::string;
        out.s.assign(s);
        return out;
    }
    static Node number(const Number& n) {
        Content out;
        switch (n.kind) {
            case Number::Kind::u64:
                out.kind = Content::Kind::u64;
                out.u = n.u;
                break;
            case Number::Kind::i64:
                out.kind = Content::Kind::i64;
                out.i = n.i;
                break;
            case Number::Kind::f64:
                out.kind = Content::Kind::f64;
                out.f = n.f;
                break;
        }
        return out;
    }
    static void append(Array& a, Node&& v) { a.push_back(std::move(v)); }
    // Appends without looking for an equal key, which is what keeps repeats and their order.
    static void insert(Object& o, std::string&& k, Node&& v) { o.emplace_back(std::move(k), std::move(v)); }
    static Node array(Array&& a) {
        Content out;
        out.kind = Content::Kind::seq;
        out.seq = std::move(a);
        return out;
    }
    static Node object(Object&& o) {
        Content out;
        out.kind = Content::Kind::map;
        out.map = std::move(o);
        return out;
    }
};

}  // namespace

// Builds a whole value of either tree. Containers recurse through this function, and enter()
// bounds how deep that can go.
template <class Tree> Result<typename Tree::Node> TextSource::any_tree() {
    int c = peek_ws();
    switch (c) {
        case -1: return std::unexpected(peek_error(kEofValue));
        case 'n':
            ++pos_;
            if (auto r = parse_ident("ull"); !r) return std::unexpected(std::move(r.error()));
            return Tree::null();
        case 't':
            ++pos_;
            if (auto r = parse_ident("rue"); !r) return std::unexpected(std::move(r.error()));
            return Tree::boolean(true);
        case 'f':
            ++pos_;
            if (auto r = parse_ident("alse"); !r) return std::unexpected(std::move(r.error()));
            return Tree::boolean(false);
        case '"': {
            ++pos_;
            auto s = parse_str();
            if (!s) return std::unexpected(std::move(s.error()));
            return Tree::string(*s);
        }
        case '[': {
            // Taken before the bracket is consumed, so the error for too deep nesting is placed on
            // the bracket itself.
            if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
            ++pos_;
            typename Tree::Array a;
            bool first = true;
            // Starts as success and holds the first error of the loop, so that every way out
            // passes through the leave and close steps below.
            Result<void> r;
            for (;;) {
                auto more = has_next_element(first);
                if (!more) {
                    r = std::unexpected(std::move(more.error()));
                    break;
                }
                if (!*more) break;
                auto e = any_tree<Tree>();
                if (!e) {
                    r = std::unexpected(std::move(e.error()));
                    break;
                }
                Tree::append(a, std::move(*e));
            }
            leave();
            // Closing is tried after an error as well, and the place given to an unplaced one
            // depends on it.
            auto closed = end_seq();
            if (r && !closed) r = std::move(closed);
            if (!r) return std::unexpected(place(std::move(r.error())));
            return Tree::array(std::move(a));
        }
        case '{': {
            if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
            ++pos_;
            typename Tree::Object o;
            bool first = true;
            Result<void> r;
            for (;;) {
                auto more = has_next_key(first);
                if (!more) {
                    r = std::unexpected(std::move(more.error()));
                    break;
                }
                if (!*more) break;
                ++pos_;
                auto key = parse_str();
                if (!key) {
                    r = std::unexpected(std::move(key.error()));
                    break;
                }
                // Copied before the value is read, because strings inside the value may overwrite
                // the buffer behind the view.
                std::string k(*key);
                if (r = parse_colon(); !r) break;
                auto v = any_tree<Tree>();
                if (!v) {
                    r = std::unexpected(std::move(v.error()));
                    break;
                }
                // Reached only once the value is complete, so a failed member does not enter the
                // object.
                Tree::insert(o, std::move(k), std::move(*v));
            }
            leave();
            auto closed = end_map();
            if (r && !closed) r = std::move(closed);
            if (!r) return std::unexpected(place(std::move(r.error())));
            return Tree::object(std::move(o));
        }
        default:
            if (c == '-' || (c >= '0' && c <= '9')) {
                auto n = parse_number();
                if (!n) return std::unexpected(std::move(n.error()));
                return Tree::number(*n);
            }
            // No type was expected here, so a byte that starts no value can only be a syntax
            // error.
            return std::unexpected(peek_error(kExpectedValue));
    }
}

// Finds the tag wherever it stands among the members. The variant may not be known until the last
// one, so the others are kept as content, in order and with repeats, for its reader.
Result<TaggedSplit> TextSource::tagged_map(const UnionDesc& desc) {
    TaggedSplit split;
    // Set up front so that an object holding nothing but the tag still gives an empty map.
    split.rest.kind = Content::Kind::map;
    bool have_tag = false;
    bool first = true;
    for (;;) {
        auto more = has_next_key(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        ++pos_;
        auto key = parse_str();
        if (!key) return std::unexpected(std::move(key.error()));
        // Compared while the view is still valid. The tag member is not put into `rest`, so the
        // variant's reader does not meet it as an undeclared key.
        if (*key == desc.tag) {
            // Refused as soon as the second key is seen, even if it would name the same variant.
            if (have_tag) return fail(message::duplicate_field(desc.tag));
            if (auto r = parse_colon(); !r) return std::unexpected(std::move(r.error()));
            auto index = variant_identifier(desc);
            if (!index) return std::unexpected(std::move(index.error()));
            split.variant = *index;
            have_tag = true;
            continue;
        }
        std::string k(*key);
        if (auto r = parse_colon(); !r) return std::unexpected(std::move(r.error()));
        auto value = any_tree<ContentTree>();
        if (!value) return std::unexpected(std::move(value.error()));
        split.rest.map.emplace_back(std::move(k), std::move(*value));
    }
    // Known only after every member was read. The error has no position yet and is placed once
    // read_tagged has tried to close the object.
    if (!have_tag) return fail(message::missing_field(desc.tag));
    return split;
}

// In a list the tag must be the first element. The remaining ones become `rest` in order, so the
// variant's fields start at index 0 there.
Result<TaggedSplit> TextSource::tagged_seq(const UnionDesc& desc) {
    TaggedSplit split;
    split.rest.kind = Content::Kind::seq;
    bool first = true;
    auto more = has_next_element(first);
    if (!more) return std::unexpected(std::move(more.error()));
    if (!*more) return fail(message::missing_field(desc.tag));
    auto index = variant_identifier(desc);
    if (!index) return std::unexpected(std::move(index.error()));
    split.variant = *index;
    for (;;) {
        // `first` was cleared by the call above, so a comma is now required before each further
        // element.
        more = has_next_element(first);
        if (!more) return std::unexpected(std::move(more.error()));
        if (!*more) break;
        auto value = any_tree<ContentTree>();
        if (!value) return std::unexpected(std::move(value.error()));
        split.rest.seq.push_back(std::move(*value));
    }
    return split;
}

// Splits a tagged value into its variant index and the remaining content, from an object or a
// list. The union's own object is not touched, so turning `rest` into a value is left to the
// caller.
Result<TaggedSplit> TextSource::read_tagged(const UnionDesc& desc) {
    int c = peek_ws();
    if (c == -1) return std::unexpected(peek_error(kEofValue));
    Result<TaggedSplit> r;
    if (c == '{') {
        if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
        ++pos_;
        r = tagged_map(desc);
        leave();
        auto closed = end_map();
        // A value that was split but not closed properly is replaced by the closing error. An
        // earlier error is kept.
        if (r && !closed) r = std::unexpected(std::move(closed.error()));
    } else if (c == '[') {
        if (!enter()) return std::unexpected(peek_error(kRecursionLimit));
        ++pos_;
        r = tagged_seq(desc);
        leave();
        auto closed = end_seq();
        if (r && !closed) r = std::unexpected(std::move(closed.error()));
    } else {
        return std::unexpected(peek_invalid_type(desc.expected_tagged));
    }
    if (!r) return std::unexpected(place(std::move(r.error())));
    return r;
}

Result<JsonValue> TextSource::read_any() { return any_tree<ValueTree>(); }
Result<Content> TextSource::read_content() { return any_tree<ContentTree>(); }

// Kept whole: one loop over the skipped value's bytes; cut into a step that
// starts a value and one that closes what it finished (with the reader in
// files), stepping over undeclared members took 5% longer.
Result<void> TextSource::skip() {
    // Iterative, so no input can deepen the C++ stack; the nesting budget
    // counts skipped containers like any others.
    char open[130];
    // The first `top` entries of `open` are the brackets still open, innermost last. A push
    // follows a successful enter(), so `top` stays below the budget left on entry. Raising the
    // nesting limit means the array must grow with it.
    int top = 0;
    bool first = true;
    const int depth_on_entry = depth_;
    // On failure, containers opened here have not given back their budget. Restoring the entry
    // value does it at once, since the caller will call leave() only for its own container.
    auto unwind = [&] { depth_ = depth_on_entry; };
    for (;;) {
        // One value.
        int c = peek_ws();
        switch (c) {
            case -1: unwind(); return std::unexpected(peek_error(kEofValue));
            case 'n':
            case 't':
            case 'f': {
                ++pos_;
                // The first letter decides the literal, and parse_ident checks the rest, so
                // skipped text has to be as correct as text that is read.
                auto r = parse_ident(c == 'n' ? "ull" : c == 't' ? "rue" : "alse");
                if (!r) {
                    unwind();
                    return r;
                }
                break;
            }
            case '"': {
                ++pos_;
                // The view is dropped, but escapes and UTF-8 are checked as for any other string.
                auto s = parse_str();
                if (!s) {
                    unwind();
                    return std::unexpected(std::move(s.error()));
                }
                break;
            }
            case '[':
            case '{': {
                if (!enter()) {
                    unwind();
                    return std::unexpected(peek_error(kRecursionLimit));
                }
                ++pos_;
                // Recorded so that the closing loop knows which bracket and which kind of member
                // to expect.
                open[top++] = static_cast<char>(c);
                first = true;
                if (c == '[') {
                    auto more = has_next_element(first);
                    if (!more) {
                        unwind();
                        return std::unexpected(std::move(more.error()));
                    }
                    // An element follows, so the outer loop reads it as the next value.
                    if (*more) continue;
                } else {
                    auto more = has_next_key(first);
                    if (!more) {
                        unwind();
                        return std::unexpected(std::move(more.error()));
                    }
                    if (*more) {
                        // Steps over the quote. The key and colon are read here, so the outer loop
                        // only has to deal with the member's value.
                        ++pos_;
                        if (auto k = parse_str(); !k) {
                            unwind();
                            return std::unexpected(std::move(k.error()));
                        }
                        if (auto r = parse_colon(); !r) {
                            unwind();
                            return r;
                        }
                        continue;
                    }
                }
                // Empty container: close it below.
                break;
            }
            default:
                if (c == '-' || (c >= '0' && c <= '9')) {
                    auto n = parse_number();
                    if (!n) {
                        unwind();
                        return std::unexpected(std::move(n.error()));
                    }
                    break;
                }
                unwind();
                return std::unexpected(peek_error(kExpectedValue));
        }
        // After a value: close finished containers, or move to the next member.
        for (;;) {
            // The value just finished was the one to skip. A scalar at the top gets here straight
            // away, and a container after its last bracket was popped.
            if (top == 0) return {};
            const char kind = open[top - 1];
            int e = peek_ws();
            const char close = kind == '[' ? ']' : '}';
            if (e == close) {
                ++pos_;
                --top;
                leave();
                // The closed container is itself a finished value of the one around it, so the
                // loop looks again. "]]}" is taken in three rounds.
                continue;
            }
            // An empty inner container leaves `first` true. In "[[],1]" the comma after the inner
            // list would then be taken for the start of an element.
            first = false;
            if (kind == '[') {
                // Only failure matters: a false result needs the closing bracket, and that was
                // handled above.
                auto more = has_next_element(first);
                if (!more) {
                    unwind();
                    return std::unexpected(std::move(more.error()));
                }
            } else {
                auto more = has_next_key(first);
                if (!more) {
                    unwind();
                    return std::unexpected(std::move(more.error()));
                }
                // On the key's opening quote here, for the same reason: the closing brace has
                // already been ruled out.
                ++pos_;
                if (auto k = parse_str(); !k) {
                    unwind();
                    return std::unexpected(std::move(k.error()));
                }
                if (auto r = parse_colon(); !r) {
                    unwind();
                    return r;
                }
            }
            // Leaves the closing loop with `pos_` at the next value, which the outer loop then
            // reads.
            break;
        }
    }
}

// To be called after the top-level value was read. Whitespace may follow it, and anything else,
// such as a second value, is refused at its first byte.
Result<void> TextSource::finish() {
    if (peek_ws() != -1) return std::unexpected(peek_error(kTrailingCharacters));
    return {};
}

}  // namespace codec
