#include "fuzz/package_reseal.h"

#include <zip.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <random>
#include <utility>

#include "observation-core/common/encoding.h"
#include "observation-core/stream_artifact/event_stream_index.h"
#include "protocol/codec/codec.h"
#include "tools/recording_fixture/recording_fixture.h"

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace package_reseal {
namespace {

constexpr std::string_view kListing = "recording.json";
// What one input may unpack to: the largest input packs far less, and a
// bomb among the byte-mutated inputs must not stall the mutator.
constexpr std::size_t kUnpackedLimit = std::size_t{4} << 20;
// A document grown past this by repeated copying is left as it was.
constexpr std::size_t kDocumentLimit = std::size_t{1} << 20;
constexpr std::size_t kEntryLimit = 4096;

using Random = std::minstd_rand;

bool one_in(Random& rng, unsigned n) { return rng() % n == 0; }
std::size_t below(Random& rng, std::size_t n) { return n == 0 ? 0 : rng() % n; }

bool ends_with(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

struct ZipDiscard {
    zip_t* archive;
    ~ZipDiscard() {
        if (archive) zip_discard(archive);
    }
};

// LLVMFuzzerMutate over a string, letting it grow by up to `room` bytes.
void mutate_bytes(std::string& bytes, std::size_t room) {
    const std::size_t size = bytes.size();
    bytes.resize(size + room);
    const std::size_t written = LLVMFuzzerMutate(reinterpret_cast<std::uint8_t*>(bytes.data()), size, bytes.size());
    bytes.resize(written);
}

// Mostly printable ASCII: the JSON reader refuses text that is no UTF-8,
// which would keep a changed string from reaching the checks of its value.
void mutate_text(std::string& text, std::size_t room, Random& rng) {
    mutate_bytes(text, room);
    if (one_in(rng, 8)) return;
    for (char& c : text) {
        auto b = static_cast<unsigned char>(c) & 0x7f;
        if (b < 0x20 || b == 0x7f) b = 0x20 + b % 0x5f;
        c = static_cast<char>(b);
    }
}

Entry* listing_entry(std::vector<Entry>& entries) {
    for (Entry& entry : entries)
        if (entry.name == kListing) return &entry;
    return nullptr;
}

// The "files" list of a parsed listing document, when it has one.
codec::JsonArray* files_of(codec::JsonValue& listing) {
    auto* root = listing.as_object();
    if (!root) return nullptr;
    auto it = root->find("files");
    return it == root->end() ? nullptr : it->second.as_array();
}

std::string* path_of(codec::JsonValue& element) {
    auto* object = element.as_object();
    if (!object) return nullptr;
    auto it = object->find("path");
    return it == object->end() ? nullptr : std::get_if<std::string>(&it->second.data);
}

// Parses the listing, lets `edit` change its "files" list and writes it
// back when `edit` says it changed something.
template <class Edit> void edit_listing(std::vector<Entry>& entries, Edit edit) {
    Entry* listing = listing_entry(entries);
    if (!listing) return;
    auto parsed = codec::parse_json(listing->bytes);
    if (!parsed) return;
    codec::JsonArray* files = files_of(*parsed);
    if (!files) return;
    if (edit(*files)) listing->bytes = codec::to_json_pretty(*parsed);
}

void rename_listed(std::vector<Entry>& entries, const std::string& from, const std::string& to) {
    edit_listing(entries, [&](codec::JsonArray& files) {
        for (auto& element : files) {
            if (std::string* path = path_of(element); path && *path == from) {
                *path = to;
                return true;
            }
        }
        return false;
    });
}

void unlist(std::vector<Entry>& entries, const std::string& name) {
    edit_listing(entries, [&](codec::JsonArray& files) {
        for (auto it = files.begin(); it != files.end(); ++it) {
            if (std::string* path = path_of(*it); path && *path == name) {
                files.erase(it);
                return true;
            }
        }
        return false;
    });
}

// Listed with a size and digest that the resealing fills in.
void list(std::vector<Entry>& entries, const std::string& name, Random& rng) {
    edit_listing(entries, [&](codec::JsonArray& files) {
        codec::JsonObject element;
        element.emplace("path", codec::JsonValue(name));
        element.emplace("size", codec::JsonValue(std::uint64_t{0}));
        element.emplace("sha256", codec::JsonValue(std::string()));
        files.insert(files.begin() + static_cast<std::ptrdiff_t>(below(rng, files.size() + 1)),
                     codec::JsonValue(std::move(element)));
        return true;
    });
}

// ---- JSON values --------------------------------------------------------

// Every node but `skip` and those below it.
void collect(codec::JsonValue& value, std::vector<codec::JsonValue*>& nodes, const codec::JsonValue* skip) {
    std::vector<codec::JsonValue*> stack{&value};
    while (!stack.empty()) {
        codec::JsonValue* v = stack.back();
        stack.pop_back();
        if (v == skip) continue;
        nodes.push_back(v);
        if (auto* a = v->as_array()) {
            for (auto& element : *a) stack.push_back(&element);
        } else if (auto* o = v->as_object()) {
            for (auto& [key, member] : *o) stack.push_back(&member);
        }
    }
}

codec::JsonValue changed_number(const codec::JsonValue& value, Random& rng) {
    std::uint64_t was = 0;
    if (const auto* u = std::get_if<std::uint64_t>(&value.data)) was = *u;
    if (const auto* i = std::get_if<std::int64_t>(&value.data)) was = static_cast<std::uint64_t>(*i);
    if (const auto* d = std::get_if<double>(&value.data))
        was = *d >= 0 && *d < 1e19 ? static_cast<std::uint64_t>(*d) : 0;
    switch (below(rng, 12)) {
        case 0: return codec::JsonValue(std::uint64_t{0});
        case 1: return codec::JsonValue(std::uint64_t{1});
        case 2: return codec::JsonValue(std::int64_t{-1});
        case 3: return codec::JsonValue(std::numeric_limits<std::uint64_t>::max());
        case 4: return codec::JsonValue(std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + below(rng, 2));
        case 5: return codec::JsonValue(static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
        case 6: return codec::JsonValue(was + 1);
        case 7: return codec::JsonValue(was - 1);
        case 8: return codec::JsonValue(was * 2);
        case 9: return codec::JsonValue(was / 2);
        case 10: return codec::JsonValue(static_cast<double>(was) + 0.5);
        default: return codec::JsonValue(was ^ (std::uint64_t{1} << below(rng, 64)));
    }
}

// One change somewhere in the tree: a number or string altered, a member or
// element dropped or repeated, or a value replaced by a copy of another one
// of the same document, which is how ids and file names get to be mixed up.
void mutate_value(codec::JsonValue& root, Random& rng, const codec::JsonValue* skip) {
    std::vector<codec::JsonValue*> nodes;
    collect(root, nodes, skip);
    codec::JsonValue& node = *nodes[below(rng, nodes.size())];
    if (one_in(rng, 8)) {
        codec::JsonValue copy = *nodes[below(rng, nodes.size())];
        node = std::move(copy);
        return;
    }
    if (node.is_number()) {
        node = changed_number(node, rng);
    } else if (auto* text = std::get_if<std::string>(&node.data)) {
        if (one_in(rng, 3)) {
            std::vector<const std::string*> texts;
            for (const auto* n : nodes)
                if (const auto* s = n->as_string()) texts.push_back(s);
            std::string copy = *texts[below(rng, texts.size())];
            *text = std::move(copy);
        } else {
            mutate_text(*text, 16, rng);
        }
    } else if (auto* array = node.as_array()) {
        if (array->empty()) {
            array->emplace_back(codec::JsonValue(std::uint64_t{0}));
            return;
        }
        const std::size_t at = below(rng, array->size());
        switch (below(rng, 4)) {
            case 0: array->erase(array->begin() + static_cast<std::ptrdiff_t>(at)); break;
            case 1: {
                codec::JsonValue copy = (*array)[at];
                array->insert(array->begin() + static_cast<std::ptrdiff_t>(below(rng, array->size() + 1)),
                              std::move(copy));
                break;
            }
            case 2: std::swap((*array)[at], (*array)[below(rng, array->size())]); break;
            default: array->clear(); break;
        }
    } else if (auto* object = node.as_object()) {
        if (object->empty()) return;
        auto it = std::next(object->begin(), static_cast<std::ptrdiff_t>(below(rng, object->size())));
        if (one_in(rng, 2)) {
            object->erase(it);
        } else {
            // An unknown key beside the known ones, or a known key lost to a misspelling.
            std::string key = it->first;
            codec::JsonValue member = it->second;
            if (one_in(rng, 2)) object->erase(it);
            mutate_text(key, 8, rng);
            object->insert_or_assign(std::move(key), std::move(member));
        }
    } else if (const auto* flag = std::get_if<bool>(&node.data)) {
        node = codec::JsonValue(!*flag);
    } else {
        node = one_in(rng, 2) ? codec::JsonValue(std::uint64_t{0}) : codec::JsonValue(std::string());
    }
}

// A JSON document is changed as a value most of the time, so that it still
// parses and reaches the checks behind the parser; else as bytes.  In the
// listing the "files" list is mostly left alone: the resealing rewrites its
// sizes and digests anyway, and the entry changes keep its paths in step.
void mutate_document(std::string& text, bool listing, Random& rng) {
    if (!one_in(rng, 4)) {
        if (auto parsed = codec::parse_json(text)) {
            const codec::JsonValue* skip = nullptr;
            if (const auto* root = parsed->as_object(); root && listing && !one_in(rng, 8)) {
                if (auto files = root->find("files"); files != root->end()) skip = &files->second;
            }
            mutate_value(*parsed, rng, skip);
            // Pretty like the export writes the listing; the rest compact.
            std::string written = listing ? codec::to_json_pretty(*parsed) : codec::to_json_text(*parsed);
            if (written.size() <= kDocumentLimit) text = std::move(written);
            return;
        }
    }
    mutate_bytes(text, 64);
}

// ---- entries ------------------------------------------------------------

bool is_body(const Entry& entry) { return ends_with(entry.name, ".bin") || ends_with(entry.name, ".pltile"); }

// Bodies are only measured by the import, so documents are picked more often.
std::size_t pick_entry(const std::vector<Entry>& entries, Random& rng) {
    std::size_t at = below(rng, entries.size());
    if (is_body(entries[at])) at = below(rng, entries.size());
    return at;
}

// An entry to rename or drop: the listing itself only now and then, since
// without it nothing behind the archive reader is reached.
std::size_t pick_removable(const std::vector<Entry>& entries, Random& rng) {
    std::size_t at = pick_entry(entries, rng);
    if (entries[at].name == kListing && !one_in(rng, 8)) at = (at + 1) % entries.size();
    return at;
}

void mutate_content(Entry& entry, Random& rng) {
    const bool json = ends_with(entry.name, ".json");
    if (ends_with(entry.name, ".gz") && !one_in(rng, 8)) {
        // The inflated document is what its readers check; mutating the
        // packed bytes would mostly stop at the gzip frame.
        if (auto inflated = stream_artifact::inflate_single_gzip_member(entry.bytes, kDocumentLimit)) {
            if (ends_with(entry.name, ".json.gz")) {
                mutate_document(*inflated, false, rng);
            } else {
                mutate_bytes(*inflated, 64);
            }
            if (auto packed = recording_fixture::gzip_member(*inflated)) entry.bytes = std::move(*packed);
            return;
        }
    }
    if (json) {
        mutate_document(entry.bytes, entry.name == kListing, rng);
    } else {
        // Room to grow by its own length again, up to 4 KiB.
        mutate_bytes(entry.bytes, std::min<std::size_t>(entry.bytes.size() + 64, 4096));
    }
}

// "artifacts/<id>/" of some entry, so that new names land in an artifact.
std::string some_artifact_folder(const std::vector<Entry>& entries, Random& rng) {
    const std::string& name = entries[below(rng, entries.size())].name;
    const std::size_t first = name.find('/');
    const std::size_t second = first == std::string::npos ? first : name.find('/', first + 1);
    return second == std::string::npos ? "artifacts/sample-1/" : name.substr(0, second + 1);
}

std::string new_name(const std::vector<Entry>& entries, const std::string& from, Random& rng) {
    static constexpr std::string_view kShapes[] = {
        "descriptor.json",
        "manifest.txt",
        "model.glb",
        "behavior-timeline.json",
        "frames/packed-index.json",
        "frames/chunk-000002.bin",
        "chunks/packed-index.json.gz",
        "chunks/behavior-state-index.json.gz",
        "chunks/body-000001.bin",
        "plorimeth-tiles/manifest.json",
        "plorimeth-tiles/tiles/t.bin",
        "plorimeth-tiles/levels/level-0/tiles.pltile",
        "plorimeth-tiles/levels/level-0/tile-0.json",
        "frames/../../recording.json",
        "frames/",
    };
    std::string name;
    if (one_in(rng, 2)) {
        name = some_artifact_folder(entries, rng) + std::string(kShapes[below(rng, std::size(kShapes))]);
    } else {
        name = from;
        mutate_bytes(name, 16);
    }
    // libzip takes names as C strings.
    name.resize(std::min(name.find('\0'), name.size()));
    return name;
}

bool name_taken(const std::vector<Entry>& entries, const std::string& name) {
    return std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == name; });
}

// Most changes keep the listing in step (a renamed entry is listed under
// its new name); now and then it is left behind, so that the checks that
// compare the two are reached with a package that is otherwise sound.
void mutate_once(std::vector<Entry>& entries, Random& rng) {
    const std::size_t kind = below(rng, 40);
    if (kind < 35 || entries.size() < 2) {
        mutate_content(entries[pick_entry(entries, rng)], rng);
    } else if (kind < 36) {
        Entry& entry = entries[pick_removable(entries, rng)];
        std::string name = new_name(entries, entry.name, rng);
        if (name.empty() || name_taken(entries, name)) return;
        const std::string was = std::exchange(entry.name, name);
        if (!one_in(rng, 4)) rename_listed(entries, was, name);
    } else if (kind < 37) {
        const std::size_t at = pick_removable(entries, rng);
        const std::string name = entries[at].name;
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        if (!one_in(rng, 4)) unlist(entries, name);
    } else if (kind < 38) {
        Entry added = entries[pick_entry(entries, rng)];
        added.name = new_name(entries, added.name, rng);
        if (added.name.empty() || name_taken(entries, added.name) || entries.size() >= kEntryLimit) return;
        if (one_in(rng, 4)) added.bytes.clear();
        const std::string name = added.name;
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(below(rng, entries.size())), std::move(added));
        if (!one_in(rng, 4)) list(entries, name, rng);
    } else if (kind < 39) {
        std::swap(entries[below(rng, entries.size())], entries[below(rng, entries.size())]);
    } else {
        // What the entry claims to be beside its name: a link, a folder, another system.
        Entry& entry = entries[below(rng, entries.size())];
        switch (below(rng, 3)) {
            case 0: entry.attributes = 0120777u << 16; break;
            case 1: entry.attributes = 040755u << 16; break;
            default: entry.opsys = static_cast<std::uint8_t>(below(rng, 20)); break;
        }
    }
}

std::size_t put(const std::string& bytes, std::uint8_t* out, std::size_t max_size) {
    if (bytes.empty() || bytes.size() > max_size) return 0;
    std::memcpy(out, bytes.data(), bytes.size());
    return bytes.size();
}

// Lists the sizes and digests anew, except now and then, so that a stale
// listing is still tried; then packs, the entries mostly stored: deflating
// every entry of every mutation took as long as the import of the result,
// and the readers' inflating is still reached by every eighth input, and by
// any that would not fit stored.
std::optional<std::string> seal(std::vector<Entry>& entries, std::size_t max_size, Random& rng) {
    if (!one_in(rng, 16)) reseal_listing(entries);
    if (!one_in(rng, 8)) {
        auto stored = write_entries(entries, false);
        if (!stored || stored->size() <= max_size) return stored;
    }
    return write_entries(entries, true);
}

}  // namespace

std::optional<std::vector<Entry>> read_entries(std::string_view zip, std::size_t limit) {
    if (zip.empty()) return std::nullopt;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    ZipDiscard archive{zip_open_from_source(source, ZIP_RDONLY, &error)};
    zip_error_fini(&error);
    if (!archive.archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    const zip_int64_t count = zip_get_num_entries(archive.archive, 0);
    if (count < 0 || static_cast<std::uint64_t>(count) > kEntryLimit) return std::nullopt;
    std::vector<Entry> entries;
    std::size_t total = 0;
    for (zip_uint64_t index = 0; index < static_cast<zip_uint64_t>(count); ++index) {
        const char* name = zip_get_name(archive.archive, index, ZIP_FL_ENC_RAW);
        zip_stat_t st;
        zip_stat_init(&st);
        if (!name || zip_stat_index(archive.archive, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
            return std::nullopt;
        if (st.size > limit - total) return std::nullopt;
        Entry entry;
        entry.name = name;
        entry.bytes.resize(st.size);
        zip_file_t* file = zip_fopen_index(archive.archive, index, 0);
        if (!file) return std::nullopt;
        std::size_t filled = 0;
        char extra = 0;
        bool failed = false;
        while (filled < entry.bytes.size()) {
            const zip_int64_t n = zip_fread(file, entry.bytes.data() + filled, entry.bytes.size() - filled);
            if (n <= 0) {
                failed = true;
                break;
            }
            filled += static_cast<std::size_t>(n);
        }
        // Reading to the end is what makes libzip check the CRC.
        if (!failed && zip_fread(file, &extra, 1) != 0) failed = true;
        zip_fclose(file);
        if (failed) return std::nullopt;
        total += entry.bytes.size();
        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.archive, index, 0, &opsys, &attributes) == 0) {
            entry.opsys = opsys;
            entry.attributes = attributes;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::optional<std::string> write_entries(const std::vector<Entry>& entries, bool deflate) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!out) {
        zip_error_fini(&error);
        return std::nullopt;
    }
    zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(out);
        return std::nullopt;
    }
    // The archive holds one reference and drops it when closed; this one
    // keeps the written bytes readable after that.
    zip_source_keep(out);
    bool added = true;
    for (const Entry& entry : entries) {
        zip_source_t* bytes = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        if (!bytes) {
            added = false;
            break;
        }
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), bytes, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(bytes);
            added = false;
            break;
        }
        const auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive, at, deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_dostime(archive, at, 0x0000, 0x0021, 0) != 0 ||
            zip_file_set_external_attributes(archive, at, 0, entry.opsys, entry.attributes) != 0) {
            added = false;
            break;
        }
    }
    if (!added || zip_close(archive) != 0) {
        zip_discard(archive);
        zip_source_free(out);
        return std::nullopt;
    }
    std::optional<std::string> bytes;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_source_open(out) == 0) {
        if (zip_source_stat(out, &st) == 0 && (st.valid & ZIP_STAT_SIZE)) {
            std::string read(st.size, '\0');
            if (zip_source_read(out, read.data(), read.size()) == static_cast<zip_int64_t>(read.size())) {
                bytes = std::move(read);
            }
        }
        zip_source_close(out);
    }
    zip_source_free(out);
    return bytes;
}

bool reseal_listing(std::vector<Entry>& entries) {
    std::map<std::string_view, const Entry*> by_name;
    for (const Entry& entry : entries) by_name.emplace(entry.name, &entry);
    Entry* listing = listing_entry(entries);
    if (!listing) return false;
    auto parsed = codec::parse_json(listing->bytes);
    if (!parsed) return false;
    codec::JsonArray* files = files_of(*parsed);
    if (!files) return false;
    bool changed = false;
    for (auto& element : *files) {
        const std::string* path = path_of(element);
        if (!path) continue;
        auto it = by_name.find(*path);
        if (it == by_name.end() || it->second == listing) continue;
        const std::string& bytes = it->second->bytes;
        auto& object = *element.as_object();
        const codec::JsonValue size(static_cast<std::uint64_t>(bytes.size()));
        const codec::JsonValue digest(sha256_hex(bytes));
        if (object["size"] != size) {
            object["size"] = size;
            changed = true;
        }
        if (object["sha256"] != digest) {
            object["sha256"] = digest;
            changed = true;
        }
    }
    if (changed) listing->bytes = codec::to_json_pretty(*parsed);
    return changed;
}

std::size_t mutate(std::uint8_t* data, std::size_t size, std::size_t max_size, unsigned int seed) {
    Random rng(seed);
    // Now and then the archive itself is what changes, so that the zip
    // reader's own refusals stay covered.
    if (one_in(rng, 32)) return LLVMFuzzerMutate(data, size, max_size);
    auto entries = read_entries({reinterpret_cast<const char*>(data), size}, kUnpackedLimit);
    if (!entries || entries->empty()) return LLVMFuzzerMutate(data, size, max_size);
    for (int attempt = 0; attempt < 4; ++attempt) {
        std::vector<Entry> changed = *entries;
        const std::size_t changes = one_in(rng, 4) ? 2 + below(rng, 3) : 1;
        for (std::size_t i = 0; i < changes && !changed.empty(); ++i) mutate_once(changed, rng);
        if (changed.empty()) continue;
        if (auto packed = seal(changed, max_size, rng)) {
            if (const std::size_t n = put(*packed, data, max_size)) return n;
        }
    }
    return LLVMFuzzerMutate(data, size, max_size);
}

std::size_t cross_over(const std::uint8_t* data1, std::size_t size1, const std::uint8_t* data2, std::size_t size2,
                       std::uint8_t* out, std::size_t max_out_size, unsigned int seed) {
    Random rng(seed);
    auto into = read_entries({reinterpret_cast<const char*>(data1), size1}, kUnpackedLimit);
    auto from = read_entries({reinterpret_cast<const char*>(data2), size2}, kUnpackedLimit);
    if (!into || !from || into->empty() || from->empty()) return 0;
    // One entry of the second package takes the place of the entry of its
    // name in the first, or of another entry, or joins the first.
    const Entry& donor = (*from)[pick_entry(*from, rng)];
    auto same = std::find_if(into->begin(), into->end(), [&](const Entry& e) { return e.name == donor.name; });
    if (same != into->end()) {
        *same = donor;
    } else if (one_in(rng, 2)) {
        Entry& taker = (*into)[pick_entry(*into, rng)];
        taker.bytes = donor.bytes;
    } else if (into->size() < kEntryLimit) {
        into->insert(into->begin() + static_cast<std::ptrdiff_t>(below(rng, into->size())), donor);
        list(*into, donor.name, rng);
    }
    auto packed = seal(*into, max_out_size, rng);
    return packed ? put(*packed, out, max_out_size) : 0;
}

}  // namespace package_reseal
