// Build-time generator of the front-end asset table: reads a manifest of
// served paths and source files, and writes one C++ file that carries every
// file byte for byte, plus the note three/VENDORED.md that records the
// three.js release and the size and SHA-256 digest of each of its files.
//
//   embed_front_end <manifest> <output.cpp> <three version> <three source> <three integrity>
//
// Manifest lines: "<kind>\t<served path>\t<source file>", kind "web" or
// "three". The output is rewritten only when its text changes, so an
// unchanged front end does not rebuild the viewer.

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Entry {
    std::string kind;
    std::string path;
    std::string source;
};

bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    out = buffer.str();
    return static_cast<bool>(in) || in.eof();
}

std::string sha256_hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

// The bytes as adjacent string literals: printable ASCII as itself, every
// other byte as a three-digit octal escape (which can never run into a
// following digit).
void append_literal(std::string& out, const std::string& bytes) {
    out += "\"";
    std::size_t column = 0;
    for (unsigned char c : bytes) {
        if (column >= 100) {
            out += "\"\n    \"";
            column = 0;
        }
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '?') {
            out += static_cast<char>(c);
            ++column;
        } else {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\%03o", c);
            out += escape;
            column += 4;
        }
    }
    out += "\"";
}

std::string vendored_note(const std::vector<Entry>& three, const std::map<std::string, std::string>& contents,
                          const std::string& version, const std::string& source, const std::string& integrity) {
    std::string note;
    note += "# three.js in this viewer\n\n";
    note += "The 3D display uses three.js " + version + ", the npm package `three` (" + source + ", integrity " +
            integrity + "). It is installed with `npm ci` from web/package-lock.json when the viewer is built, and " +
            "the files below are embedded unchanged, in the release's own folder layout, so that their relative " +
            "imports resolve. The licence is in `three/LICENSE`.\n\n";
    note += "| file | bytes | SHA-256 |\n|---|---|---|\n";
    for (const Entry& entry : three) {
        const std::string& bytes = contents.at(entry.path);
        note += "| " + entry.path.substr(std::string("three/").size()) + " | " + std::to_string(bytes.size()) + " | " +
                sha256_hex(bytes) + " |\n";
    }
    return note;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::cerr
            << "usage: embed_front_end <manifest> <output.cpp> <three version> <three source> <three integrity>\n";
        return 2;
    }
    const std::string manifest_path = argv[1], output_path = argv[2];
    std::string manifest;
    if (!read_file(manifest_path, manifest)) {
        std::cerr << "embed_front_end: cannot read " << manifest_path << "\n";
        return 1;
    }

    std::vector<Entry> entries;
    std::istringstream lines(manifest);
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) continue;
        const std::size_t a = line.find('\t'), b = line.find('\t', a + 1);
        if (a == std::string::npos || b == std::string::npos) {
            std::cerr << "embed_front_end: bad manifest line: " << line << "\n";
            return 1;
        }
        Entry entry{line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)};
        // Served paths are written into the table as plain literals.
        if (std::any_of(entry.path.begin(), entry.path.end(),
                        [](unsigned char c) { return c < 0x20 || c >= 0x7f || c == '"' || c == '\\'; })) {
            std::cerr << "embed_front_end: unsupported file name: " << entry.path << "\n";
            return 1;
        }
        entries.push_back(std::move(entry));
    }

    std::map<std::string, std::string> contents;
    std::vector<Entry> three;
    for (const Entry& entry : entries) {
        std::string bytes;
        if (!read_file(entry.source, bytes)) {
            std::cerr << "embed_front_end: cannot read " << entry.source << "\n";
            return 1;
        }
        if (!contents.emplace(entry.path, std::move(bytes)).second) {
            std::cerr << "embed_front_end: two files would be served as " << entry.path << "\n";
            return 1;
        }
        if (entry.kind == "three") three.push_back(entry);
    }
    std::sort(three.begin(), three.end(), [](const Entry& x, const Entry& y) { return x.path < y.path; });
    if (!three.empty()) {
        const std::string note_path = "three/VENDORED.md";
        if (contents.contains(note_path)) {
            std::cerr << "embed_front_end: " << note_path << " is generated and must not be in web/\n";
            return 1;
        }
        contents.emplace(note_path, vendored_note(three, contents, argv[3], argv[4], argv[5]));
    }

    std::string out;
    out += "// Generated at build time from web/ and the installed three.js release; do not edit.\n";
    out += "#include <array>\n#include <optional>\n#include <string_view>\n\n";
    out += "#include \"plorimeth-replay-viewer/assets/front_end_asset.h\"\n\n";
    out += "namespace viewer {\nnamespace {\n\n";
    std::size_t index = 0;
    for (const auto& [path, bytes] : contents) {
        out += "// " + path + "\nconstexpr char kFile" + std::to_string(index++) + "[] =\n    ";
        append_literal(out, bytes);
        out += ";\n\n";
    }
    out += "struct EmbeddedFile {\n    std::string_view path;\n    std::string_view bytes;\n};\n\n";
    out += "constexpr std::array<EmbeddedFile, " + std::to_string(contents.size()) + "> kFiles = {{\n";
    index = 0;
    for (const auto& [path, bytes] : contents) {
        out += "    {\"" + path + "\", std::string_view(kFile" + std::to_string(index++) + ", " +
               std::to_string(bytes.size()) + ")},\n";
    }
    out += "}};\n\n}  // namespace\n\n";
    out += "std::optional<std::string_view> embedded_front_end_file(std::string_view path) {\n";
    out += "    for (const EmbeddedFile& file : kFiles) {\n";
    out += "        if (file.path == path) return file.bytes;\n    }\n    return std::nullopt;\n}\n\n";
    out += "}  // namespace viewer\n";

    std::string existing;
    if (read_file(output_path, existing) && existing == out) return 0;
    std::ofstream file(output_path, std::ios::binary | std::ios::trunc);
    file << out;
    if (!file) {
        std::cerr << "embed_front_end: cannot write " << output_path << "\n";
        return 1;
    }
    return 0;
}
