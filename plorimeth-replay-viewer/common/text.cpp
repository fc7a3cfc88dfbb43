/*
 * Checks and repairs UTF-8, quotes strings for error texts and strips folder paths out of text.
 * utf8_lossy walks its input by the lengths that utf8_sequence_length reports, copying valid
 * sequences and replacing invalid ones. remove_prefixes works through a list such as
 * folder_prefixes builds, and relies on that list's order and on its holding no empty string.
 */
#include "plorimeth-replay-viewer/common/text.h"

#include "protocol/codec/sink.h"
#include "protocol/codec/utf8.h"
#include "protocol/common/debug_text.h"

#include <algorithm>
#include <cstdint>
#include <system_error>

namespace viewer {
namespace {

// Length of the valid UTF-8 sequence starting at `at`, or 0 when the bytes
// there do not start one. `invalid_length` receives how many bytes form the
// maximal invalid prefix, so that a lossy conversion replaces exactly that.
std::size_t utf8_sequence_length(std::string_view s, std::size_t at, std::size_t& invalid_length) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(s[i]); };
    const std::uint8_t lead = byte(at);
    invalid_length = 1;
    if (lead < 0x80) return 1;
    std::size_t need = 0;
    // Bounds for the second byte only: E0 and F0 raise the low end to bar overlong forms, ED
    // lowers the high end to bar surrogates, and F4 lowers it to stop at U+10FFFF.
    std::uint8_t low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (at + k >= s.size()) return 0;
        const std::uint8_t b = byte(at + k);
        const std::uint8_t lo = k == 1 ? low : 0x80;
        const std::uint8_t hi = k == 1 ? high : 0xBF;
        if (b < lo || b > hi) return 0;
        // Counts the bytes accepted so far: E2 82 41 fails at its third byte with 2 here, so the
        // lossy text gets one replacement and then "A".
        invalid_length = k + 1;
    }
    return need + 1;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) { return codec::is_valid_utf8(bytes); }

std::string utf8_lossy(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        std::size_t invalid = 0;
        const std::size_t n = utf8_sequence_length(bytes, at, invalid);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // At least 1 even for a bad lead byte, so the loop moves on.
            at += invalid;
        } else {
            out.append(bytes.substr(at, n));
            at += n;
        }
    }
    return out;
}

std::string quoted_path(const std::filesystem::path& path) {
    std::string out = "\"";
    for (char c : path.native()) {
        if (c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string debug_quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string system_error_text(int error_number) { return std::generic_category().message(error_number); }

namespace {

// The text between the quotes that `quote` writes around `text`.
template <class Quote> std::string quoted_inside(std::string_view text, Quote quote) {
    std::string out;
    quote(out, text);
    return out.size() >= 2 ? out.substr(1, out.size() - 2) : std::string();
}

}  // namespace

std::vector<std::string> folder_prefixes(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path full = std::filesystem::absolute(folder, error);
    if (!error) full = std::filesystem::weakly_canonical(full, error);
    std::vector<std::string> forms;
    // If either path step failed, the folder as given is used twice and the duplicates drop out
    // below.
    for (const std::filesystem::path& root : {folder, error ? folder : full}) {
        std::string prefix = root.string();
        // An empty path would otherwise become "/", and every slash would later be cut from the
        // text.
        if (prefix.empty()) continue;
        if (prefix.back() != '/') prefix.push_back('/');
        // A reader's text names the path as it is; a debugging form quotes
        // it with escapes; an answer writes either into a JSON string.
        const std::string quoted = quoted_inside(prefix, store::write_quoted_text);
        for (const std::string& form : {prefix, quoted}) {
            forms.push_back(form);
            forms.push_back(quoted_inside(form, codec::append_json_string));
        }
    }
    // Equal strings end up adjacent, as unique needs. With "lib/" and "/srv/lib/", cutting the
    // shorter first would turn "/srv/lib/x" into "/srv/x".
    std::sort(forms.begin(), forms.end(),
              [](const auto& a, const auto& b) { return a.size() != b.size() ? a.size() > b.size() : a < b; });
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    // An empty form matches everywhere and erases nothing, so remove_prefixes would loop forever
    // on it.
    std::erase(forms, std::string());
    return forms;
}

void remove_prefixes(std::string& text, const std::vector<std::string>& prefixes) {
    // Each search resumes at the cut, where the text that followed has moved up.
    for (const std::string& prefix : prefixes)
        for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at))
            text.erase(at, prefix.size());
}

}  // namespace viewer
