#include "plorimeth-replay-viewer/viewer/stream_archive.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <memory>

#include "observation-core/common/encoding.h"
#include "protocol/codec/codec.h"

namespace viewer {
namespace {

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct EntryCloser {
    void operator()(zip_file_t* entry) const { zip_fclose(entry); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;
using EntryHandle = std::unique_ptr<zip_file_t, EntryCloser>;

constexpr std::array<std::string_view, 6> kKeptSuffixes = {
    "recording.json", "descriptor.json", "packed-index.json", "packed-index.json.gz", "model.glb", ".bin"};

bool is_kept_entry(std::string_view name) {
    if (name.ends_with('/') || name.ends_with('\\')) return false;
    for (std::string_view suffix : kKeptSuffixes) {
        if (name.ends_with(suffix)) return true;
    }
    return false;
}

// The route's own texts for an index that does not inflate.
std::string gzip_failure_text(const GzipError& error) {
    switch (error.failure) {
        case GzipFailure::decoder_did_not_start: return "could not start the gzip decoder";
        case GzipFailure::exceeds_limit: return "Index exceeds prototype limit";
        case GzipFailure::ends_early: return "unexpected end of gzip stream";
        // Bytes after the member are ignored here, so they never fail.
        case GzipFailure::trailing_bytes:
        case GzipFailure::invalid: break;
    }
    return error.zlib_message.value_or("invalid gzip stream");
}

// Reads at most `declared` + 1 bytes, so content longer than declared is
// noticed without reading it all. The reader checks the CRC-32 at the end.
std::expected<std::string, std::string> read_entry(zip_file_t* entry, std::uint64_t declared) {
    std::string content(declared + 1, '\0');
    std::uint64_t filled = 0;
    while (filled < content.size()) {
        const zip_int64_t n = zip_fread(entry, content.data() + filled, content.size() - filled);
        if (n < 0) return std::unexpected(zip_file_strerror(entry));
        if (n == 0) break;
        filled += static_cast<std::uint64_t>(n);
    }
    if (filled != declared) return std::unexpected("Incorrect entry size");
    content.resize(filled);
    return content;
}

// At least as many as the values the text parses into: every value but the
// first follows a "[", "{", "," or ":" outside a string.  Counted before any
// tree is built.
std::uint64_t json_value_bound(std::string_view text) {
    std::uint64_t count = 1;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{' || c == ',' || c == ':') {
            ++count;
        }
    }
    return count;
}

// `budget` is what the request may still bring into memory: the declared
// sizes took their share before reading, and an index's inflated bytes take
// theirs here, since each of many small indexes may inflate to the full
// per-index limit and together they would hold gigabytes.
std::expected<codec::JsonValue, std::string> entry_value(std::string_view name, std::string content,
                                                         std::uint64_t& budget, std::uint64_t& value_budget) {
    if (name.ends_with("json.gz")) {
        const std::uint64_t limit = std::min(kArchiveInflatedIndexLimit, budget);
        auto inflated = inflate_gzip_member(content, limit, GzipTrailingBytes::ignored);
        if (!inflated) {
            if (limit < kArchiveInflatedIndexLimit && inflated.error().failure == GzipFailure::exceeds_limit)
                return std::unexpected(std::string(kArchiveMemoryLimitText));
            return std::unexpected(gzip_failure_text(inflated.error()));
        }
        content = std::move(*inflated);
        budget -= content.size();
    } else if (!name.ends_with(".json")) {
        return codec::JsonValue(encode_base64(content));
    }
    const std::uint64_t values = json_value_bound(content);
    if (values > value_budget) return std::unexpected("Recording exceeds prototype memory limit");
    value_budget -= values;
    auto value = codec::parse_json(content);
    if (!value) return std::unexpected(value.error().to_string());
    return std::move(*value);
}

}  // namespace

std::expected<std::string, std::string> load_posted_recording_archive(std::string_view body) {
    zip_error_t error;
    // The reader takes an empty buffer for an empty archive; an empty body
    // is no archive at all.
    if (body.empty()) {
        zip_error_init_with_code(&error, ZIP_ER_NOZIP);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(text));
    }
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(body.data(), body.size(), 0, &error);
    if (source == nullptr) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return std::unexpected(std::move(text));
    }
    ArchiveHandle archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    if (!archive) {
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        zip_source_free(source);
        return std::unexpected(std::move(text));
    }
    zip_error_fini(&error);

    const zip_int64_t entry_count = zip_get_num_entries(archive.get(), 0);
    if (entry_count < 0) return std::unexpected(zip_strerror(archive.get()));
    if (static_cast<std::uint64_t>(entry_count) > kArchiveEntryLimit)
        return std::unexpected("Too many archive entries");

    codec::JsonObject answer;
    std::uint64_t budget = kArchiveDeclaredBudget;
    std::uint64_t value_budget = kArchiveJsonValueBudget;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(entry_count); ++index) {
        // Every entry is opened, skipped ones too, so that an archive with an
        // entry this reader cannot read is refused as a whole.
        EntryHandle entry(zip_fopen_index(archive.get(), index, 0));
        if (!entry) return std::unexpected(zip_strerror(archive.get()));
        zip_stat_t stat;
        zip_stat_init(&stat);
        const char* raw_name = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (raw_name == nullptr || zip_stat_index(archive.get(), index, 0, &stat) != 0) {
            return std::unexpected(zip_strerror(archive.get()));
        }
        const std::string name = raw_name;
        if (!is_kept_entry(name)) continue;

        const std::uint64_t declared = (stat.valid & ZIP_STAT_SIZE) != 0 ? stat.size : 0;
        if (declared > budget) return std::unexpected("Recording exceeds prototype memory limit");
        budget -= declared;

        auto content = read_entry(entry.get(), declared);
        if (!content) return std::unexpected(std::move(content.error()));
        if (answer.contains(name)) return std::unexpected("Duplicate recording entry");
        auto value = entry_value(name, std::move(*content), budget, value_budget);
        if (!value) return std::unexpected(std::move(value.error()));
        answer.emplace(name, std::move(*value));
    }
    return codec::to_json_text(codec::JsonValue(std::move(answer)));
}

}  // namespace viewer
