/*
 * Decides what may stand in a recording package and writes the texts that describe one. The path
 * check is the base: the metadata check applies it to each listed file, and the walk over index
 * files applies it to each body reference. The metadata check first gathers the artifact ids and
 * URIs, then holds tracks, files and publications against them. Index documents are read under a
 * size limit, parsed as JSON and then walked. Each check stops at its first failure and returns
 * it, so the order of the steps decides which error is reported.
 */
#include "observation-core/recording_exchange/package_format.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <vector>

#include "observation-core/stream_artifact/event_stream_index.h"
#include "protocol/codec/codec.h"

namespace recording_exchange {

namespace {

// Empty parts are kept, so "a//b" gives "a", "" and "b", and a trailing slash gives a last empty
// part; bad_component then refuses them. The parts are views into the path and live only as long
// as its text.
std::vector<std::string_view> split(std::string_view path) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            parts.push_back(path.substr(start));
            return parts;
        }
        parts.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Names no file system the package may be unpacked on would store faithfully:
// traversal, separators and drive colons, trailing dots and spaces, and the
// device names of Windows.
bool bad_component(std::string_view c) {
    if (c.empty() || c == "." || c == "..") return true;
    for (char ch : c)
        if (ch == '\0' || ch == ':' || ch == '\\') return true;
    if (c.back() == ' ' || c.back() == '.') return true;
    // Windows reserves a device name whatever extension follows, so only the text before the first
    // dot is compared: "nul.tar.gz" gives the stem "NUL". Without a dot, the whole name is the
    // stem.
    std::string stem(c.substr(0, c.find('.')));
    for (char& ch : stem) ch = ascii_upper(ch);
    if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL") return true;
    // Covers COM1 to COM9 and LPT1 to LPT9; "COM10" has five characters and passes.
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9')
        return true;
    return false;
}

bool ends_with(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::unexpected<ExchangeError> invalid_path(std::string_view path) {
    return std::unexpected(
        ExchangeError(exchange_error::EntryRefused{exchange_error::EntryRefusal::invalid_path, std::string(path)}));
}

// Looks for the key "body_file" at any depth, joins its text to the prefix and requires the result
// to be a package path. The stack holds pointers into the parsed tree, which must stay unchanged
// during the walk.
std::expected<void, ExchangeError> walk_body_files(const codec::JsonValue& root, std::string_view prefix) {
    // Depth first with an explicit stack; object members come in key order.
    std::vector<const codec::JsonValue*> stack{&root};
    while (!stack.empty()) {
        const codec::JsonValue* v = stack.back();
        stack.pop_back();
        if (const auto* a = v->as_array()) {
            // Pushed in reverse so that the first element is popped first, and the first bad
            // reference in order is the one reported.
            for (auto it = a->rbegin(); it != a->rend(); ++it) stack.push_back(&*it);
        } else if (const auto* o = v->as_object()) {
            std::vector<const codec::JsonValue*> members;
            for (const auto& [key, member] : *o) {
                if (key == "body_file") {
                    const auto* text = member.as_string();
                    if (!text) return std::unexpected(refused(exchange_error::Refusal::body_reference_invalid));
                    // With the prefix "artifacts/check/", the reference "frames/0.bin" becomes a
                    // valid four-part path, while "../x.bin" brings in a ".." component and is
                    // refused.
                    if (auto ok = check_recording_package_path(std::string(prefix) + *text); !ok) return ok;
                    continue;
                }
                // Other members wait until this object's own reference has been checked, then are
                // walked in turn.
                members.push_back(&member);
            }
            for (auto it = members.rbegin(); it != members.rend(); ++it) stack.push_back(*it);
        }
    }
    return {};
}

}  // namespace

// Accepts only the fixed layouts below "artifacts/<folder>/", told apart by the number of
// components. The folder itself is checked only as a usable name here; that it belongs to a listed
// artifact is for check_recording_package_format to establish. Names are compared with case.
std::expected<void, ExchangeError> check_recording_package_path(std::string_view path) {
    const auto parts = split(path);
    if (parts.size() < 3 || parts[0] != "artifacts") return invalid_path(path);
    for (auto c : parts)
        if (bad_component(c)) return invalid_path(path);
    const auto is_index_name = [](std::string_view name) {
        return ends_with(name, ".json") || ends_with(name, ".json.gz") || ends_with(name, ".bin");
    };
    bool ok = false;
    if (parts.size() == 3) {
        ok = parts[2] == "model.glb" || parts[2] == "manifest.txt" || parts[2] == "descriptor.json" ||
             parts[2] == "behavior-timeline.json";
    } else if (parts.size() == 4) {
        ok = (parts[2] == "frames" || parts[2] == "chunks" || parts[2] == "plorimeth-tiles") && is_index_name(parts[3]);
    } else if (parts.size() == 5) {
        ok =
            parts[2] == "plorimeth-tiles" && parts[3] == "tiles" && parts[4].size() >= 4 && ends_with(parts[4], ".bin");
    } else if (parts.size() == 6) {
        // The tile sidecar writer's own layout: one folder per level holding
        // its packed bodies, and the JSON tiles it stages beside them.
        const auto numbered = [](std::string_view name, std::string_view head, std::string_view tail) {
            // The strict length test demands at least one digit and keeps head and tail from
            // overlapping. "tile-12.json" has 12 characters against 5 + 5, leaving "12" to be
            // tested; "tile-.json" is refused.
            if (name.size() <= head.size() + tail.size() || !name.starts_with(head) || !ends_with(name, tail))
                return false;
            for (char c : name.substr(head.size(), name.size() - head.size() - tail.size()))
                if (c < '0' || c > '9') return false;
            return true;
        };
        // An example that passes is
        // "artifacts/event-3/plorimeth-tiles/levels/level-2/tile-12.json". The empty tail for the
        // level folder matches every name, so all after "level-" must be digits.
        ok = parts[2] == "plorimeth-tiles" && parts[3] == "levels" && numbered(parts[4], "level-", "") &&
             (parts[5] == "tiles.pltile" || numbered(parts[5], "tile-", ".json"));
    }
    // Kept apart from invalid_path: here the components are well formed, but the package layout
    // has no place for such a file.
    if (!ok)
        return std::unexpected(
            exchange_error::EntryRefused{exchange_error::EntryRefusal::unsupported_file, std::string(path)});
    return {};
}

// The prefix has to agree with the kind: "event-12" passes for an event stream, but "sample-12"
// and a bare "event-" do not. The digits are never converted to a number, so their count is not
// limited and leading zeros pass.
std::expected<void, ExchangeError> check_recording_artifact_identity(std::string_view artifact_id,
                                                                     PackageArtifactKind kind) {
    std::string_view prefix;
    switch (kind) {
        case PackageArtifactKind::event_stream: prefix = "event-"; break;
        case PackageArtifactKind::sample_stream: prefix = "sample-"; break;
        case PackageArtifactKind::other:
            return std::unexpected(refused(exchange_error::Refusal::unsupported_artifact_kind));
    }
    if (artifact_id.size() <= prefix.size() || !artifact_id.starts_with(prefix))
        return std::unexpected(refused(exchange_error::Refusal::artifact_identity));
    for (char c : artifact_id.substr(prefix.size()))
        if (c < '0' || c > '9') return std::unexpected(refused(exchange_error::Refusal::artifact_identity));
    return {};
}

// Kinds other than the two streams all become other, which the identity check refuses.
PackageArtifactKind package_artifact_kind(RuntimeStreamArtifactKind kind) {
    switch (kind) {
        case RuntimeStreamArtifactKind::EventStream: return PackageArtifactKind::event_stream;
        case RuntimeStreamArtifactKind::SampleStream: return PackageArtifactKind::sample_stream;
        default: return PackageArtifactKind::other;
    }
}

bool is_saved_capture_id(std::string_view capture_id) {
    constexpr std::string_view prefix = "capture-";
    if (capture_id.size() <= prefix.size() || !capture_id.starts_with(prefix)) return false;
    for (char c : capture_id.substr(prefix.size()))
        if (c < '0' || c > '9') return false;
    return true;
}

// Takes the kind from the manifest itself, so a manifest whose id and kind disagree is refused.
std::expected<void, ExchangeError> check_recording_artifact_identity(const RuntimeStreamArtifactManifest& manifest) {
    return check_recording_artifact_identity(manifest.artifact_id, package_artifact_kind(manifest.artifact_kind));
}

// The artifact loop must run first, since the later loops look up the ids and URIs it collects.
// The sets and maps hold views into the package and do not outlive this call.
std::expected<void, ExchangeError> check_recording_package_format(const Package& package) {
    using exchange_error::Refusal;
    const auto fail = [](Refusal refusal) { return std::unexpected(refused(refusal)); };
    if (package.format != kPackageFormat || package.version != kPackageVersion)
        return fail(Refusal::unsupported_format);
    if (!is_saved_capture_id(package.capture.capture_id)) return fail(Refusal::unsaved_recording);

    std::set<std::string_view> artifact_ids;
    std::map<std::string_view, std::string_view> uri_to_id;
    for (const auto& artifact : package.artifacts) {
        const auto& m = artifact.manifest;
        if (auto ok = check_recording_artifact_identity(m); !ok) return ok;
        // A repeated id and an artifact of another capture share one refusal.
        if (!artifact_ids.insert(m.artifact_id).second || m.capture_id != package.capture.capture_id)
            return fail(Refusal::artifact_ownership);
        // The identity check above has already refused every kind but the two streams, so whatever
        // is not a sample stream here is an event stream.
        const bool sample = m.artifact_kind == RuntimeStreamArtifactKind::SampleStream;
        const bool format_ok = sample
                                   ? m.format_id == "sample-stream" && (m.format_version == 1 || m.format_version == 2)
                                   : m.format_id == "event-stream" && m.format_version == 1;
        if (!format_ok) return fail(Refusal::stream_format);
        // The URI is optional, but an artifact without one never enters uri_to_id, so no
        // publication can refer to it.
        if (m.artifact_uri) {
            const std::string expected =
                std::string(sample ? "artifact://sample-streams/" : "artifact://event-streams/") + m.artifact_id;
            if (*m.artifact_uri != expected) return fail(Refusal::artifact_uri);
            uri_to_id[*m.artifact_uri] = m.artifact_id;
        }
    }
    for (const auto& track : package.capture.logical_tracks)
        for (const auto& generation : track.generations)
            if (!artifact_ids.count(generation.artifact_id)) return fail(Refusal::absent_track_artifact);

    std::set<std::string_view> paths;
    for (const auto& file : package.files) {
        if (auto ok = check_recording_package_path(file.path); !ok) return ok;
        // The path check guarantees "artifacts/<folder>/..." here.
        const std::size_t first = file.path.find('/');
        const std::size_t second = file.path.find('/', first + 1);
        // For "artifacts/event-7/model.glb" the slashes stand at 9 and 17, so the owner is the 7
        // characters from 10 on, "event-7".
        const std::string_view owner = std::string_view(file.path).substr(first + 1, second - first - 1);
        // A file whose folder names no listed artifact gets the same refusal as a repeated path.
        if (!paths.insert(file.path).second || !artifact_ids.count(owner)) return fail(Refusal::duplicate_file);
    }

    if (package.publications.empty()) return fail(Refusal::missing_publications);
    for (const auto& record : package.publications) {
        const auto* ref = std::get_if<ProtocolObservationArtifactReference>(&record.payload.value);
        if (!ref) return fail(Refusal::publication_payload);
        auto it = uri_to_id.find(ref->uri);
        // URI and id must belong to the same artifact: a known URI paired with the id of another
        // listed artifact is refused too.
        if (it == uri_to_id.end() || it->second != ref->artifact_id) return fail(Refusal::publication_outside);
    }
    return {};
}

std::string write_recording_package_text(const Package& package) { return codec::write_json_pretty(package); }

// Writes one "key=value" line per field. Both URIs come from the caller, and the manifest's own
// artifact_uri is not used.
std::string write_imported_artifact_manifest_text(const RuntimeStreamArtifactManifest& manifest,
                                                  std::string_view artifact_uri, std::string_view descriptor_uri) {
    static constexpr const char* kinds[] = {"event_stream", "sample_stream", "observation_artifact", "derived_json"};
    std::string out;
    const auto line = [&](std::string_view key, std::string_view value) {
        out.append(key).append(value).push_back('\n');
    };
    line("artifact_id=", manifest.artifact_id);
    line("artifact_uri=", artifact_uri);
    line("capture_id=", manifest.capture_id);
    // The table is indexed by the numeric value of the kind, so its order and length must follow
    // the enum.
    line("kind=", kinds[static_cast<std::size_t>(manifest.artifact_kind)]);
    line("format_id=", manifest.format_id);
    line("format_version=", std::to_string(manifest.format_version));
    line("descriptor_uri=", descriptor_uri);
    line("payload_unit_count=", std::to_string(manifest.payload_summary.unit_count));
    line("payload_byte_count=", std::to_string(manifest.payload_summary.byte_count));
    line("derived_json_sidecar_stored=", manifest.payload_summary.derived_json_sidecar_stored ? "true" : "false");
    return out;
}

// The limit applies to the content returned. For a ".gz" name the bytes on disk get a wider bound,
// and the inflation is then held to the limit itself: with 8388608, up to 8388608 + 524288 + 65536
// = 8978432 packed bytes are read.
std::expected<std::string, ExchangeError> read_bounded_file(const std::filesystem::path& path, std::size_t limit,
                                                            exchange_error::Refusal too_large) {
    const bool compressed = ends_with(path.native(), ".gz");
    // One gzip member that inflates to at most `limit` bytes is never longer
    // than this, whatever encoder wrote it: the margin covers stored blocks,
    // header fields and the trailer with room to spare.
    const std::size_t stored_limit = compressed ? limit + limit / 16 + 65536 : limit;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return std::unexpected(system_failure(errno));
    std::string out;
    char buf[0x8000];
    for (;;) {
        std::size_t n = std::fread(buf, 1, sizeof buf, f);
        if (n == 0) {
            // fread gives 0 both at the end and on an error, and only the stream's error flag
            // tells them apart; it must be read before the stream is closed.
            const bool failed = std::ferror(f);
            std::fclose(f);
            if (failed)
                return std::unexpected(
                    exchange_error::EntryRefused{exchange_error::EntryRefusal::read_failed, path.string()});
            break;
        }
        // Tested before appending, so the buffer never grows past the bound; a file of exactly
        // that size still passes.
        if (out.size() + n > stored_limit) {
            std::fclose(f);
            return std::unexpected(refused(too_large));
        }
        out.append(buf, n);
    }
    if (!compressed) return out;
    // Exactly one member, as the artifact readers inflate it: a second
    // member or trailing bytes would hide content those readers refuse.
    auto inflated = stream_artifact::inflate_single_gzip_member(out, limit, refusal_text(too_large));
    // A failed inflation is reported as Malformed with the inflater's own text, not as the plain
    // refusal used for too many stored bytes.
    if (!inflated) return std::unexpected(exchange_error::Malformed{std::move(inflated.error())});
    return std::move(*inflated);
}

// Expects text that is already inflated, even when index_entry ends in ".json.gz": the name serves
// only to choose the prefix and the kind of file reported in an error.
std::expected<void, ExchangeError> check_package_index_text_body_references(std::string_view package_folder,
                                                                            std::string_view index_entry,
                                                                            std::string_view text) {
    const bool tiles = index_entry == "plorimeth-tiles/manifest.json";
    // References in the tile manifest are relative to its own folder, those of the other indexes
    // to the artifact folder. "tiles/5.bin" in the manifest is thus checked as
    // "artifacts/check/plorimeth-tiles/tiles/5.bin". The component "check" merely fills the
    // artifact's place, because the path check tests only its form.
    const std::string_view prefix = tiles ? "artifacts/check/plorimeth-tiles/" : "artifacts/check/";
    auto value = codec::parse_json(text);
    if (!value) {
        using exchange_error::StreamFile;
        const StreamFile file = tiles                               ? StreamFile::tile_manifest
                                : index_entry.ends_with(".json.gz") ? StreamFile::event_chunk_index
                                                                    : StreamFile::sample_frame_index;
        return std::unexpected(exchange_error::FileInvalid{file, value.error().to_string(),
                                                           std::string(package_folder) + std::string(index_entry)});
    }
    return walk_body_files(*value, prefix);
}

// Checks the index files found in an artifact folder on disk. An index that is absent is skipped,
// so a folder with none of them passes.
std::expected<void, ExchangeError> check_package_index_body_references(const std::filesystem::path& artifact_folder) {
    struct Index {
        const char* name;
        const char* prefix;
    };
    static constexpr Index indexes[] = {
        {"frames/packed-index.json", "artifacts/check/"},
        {"chunks/packed-index.json.gz", "artifacts/check/"},
        {"plorimeth-tiles/manifest.json", "artifacts/check/plorimeth-tiles/"},
    };
    for (const auto& index : indexes) {
        const auto path = artifact_folder / index.name;
        std::error_code ec;
        // A missing file gives false with no error set; an error here means that its presence
        // could not be determined, which must not pass for absence.
        if (!std::filesystem::exists(path, ec)) {
            if (ec) return std::unexpected(exchange_error::System{ec});
            continue;
        }
        // Inflates the chunk index because of its ".gz" name, so the parser below receives plain
        // JSON text for all three.
        auto bytes = read_bounded_file(path, kPackageDocumentLimit, exchange_error::Refusal::index_too_large);
        if (!bytes) return std::unexpected(bytes.error());
        auto value = codec::parse_json(*bytes);
        if (!value) return std::unexpected(exchange_error::Malformed{value.error().to_string()});
        if (auto ok = walk_body_files(*value, index.prefix); !ok) return ok;
    }
    return {};
}

}  // namespace recording_exchange
