/*
 * Turns a descriptor of optional indexes and labels into the validated form that the decoder
 * relies on, and copies descriptors to and from the protocol record. Validation settles the
 * indexes of each table first, then checks ids and moves the entries across, then moves the header
 * and runs the view checks on the finished result. The conversions check nothing, so a descriptor
 * from the protocol still has to pass validation before events are decoded with it.
 */
#include "observation-core/event_stream/descriptor_validation.h"

#include <span>
#include <unordered_set>

#include "observation-core/event_stream/raster_views.h"
#include "observation-core/event_stream/scene_documents.h"

using ese = EventStreamError;

namespace {

// Gives every entry a definite index: explicit ones must be unique and in
// range, the others fill the gaps in ascending order.
template <class Table, class DuplicateIndex>
EventStreamResult<std::vector<std::uint64_t>> resolve_indexes(const Table& table, std::string_view name) {
    // Distinct explicit indexes below n leave exactly as many gaps as there are entries without
    // one, so the result is a permutation of 0..n-1.
    const std::uint64_t n = table.size();
    std::unordered_set<std::uint64_t> used;
    for (const auto& entry : table)
        if (entry.index && !used.insert(*entry.index).second) return event_stream_failure(DuplicateIndex{*entry.index});
    // A second pass, so a duplicate anywhere in the table is reported ahead of a range error: two
    // entries both asking for 7 in a table of two fail as duplicates.
    for (const auto& entry : table)
        if (entry.index && *entry.index >= n)
            return event_stream_failure(ese::DescriptorIndexOutOfRange{name, *entry.index, n});
    std::vector<std::uint64_t> resolved;
    resolved.reserve(table.size());
    std::uint64_t next = 0;
    // All explicit indexes are in `used` by now, so a gap filler cannot take one that a later
    // entry claims. Entries with (none, 0, none) resolve to 1, 0, 2.
    for (const auto& entry : table) {
        if (entry.index) {
            resolved.push_back(*entry.index);
            continue;
        }
        while (used.contains(next)) ++next;
        used.insert(next);
        resolved.push_back(next++);
    }
    return resolved;
}

// A label that is present is kept as given, even an empty one. Without one, the title made from
// the id is used, or nothing when the id yields no text.
std::optional<std::string> label_or_title(std::optional<std::string> label, std::string_view id) {
    if (label) return label;
    auto title = title_case_identifier(id);
    if (title.empty()) return std::nullopt;
    return title;
}

}  // namespace

// Runs of other characters become one space, and none is left at either end: "__x--y" gives "X Y".
// Capitals already in the id stay, and a digit counts as the start of its word, so "3d_view" gives
// "3d View".
std::string title_case_identifier(std::string_view id) {
    std::string out;
    bool word_start = true;
    for (char c : id) {
        const bool lower = c >= 'a' && c <= 'z';
        // Plain ASCII ranges, independent of the locale; bytes of a multi-byte character count as
        // separators.
        const bool alnum = lower || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum) {
            out += (word_start && lower) ? static_cast<char>(c - 'a' + 'A') : c;
            word_start = false;
        } else {
            if (!out.empty() && out.back() != ' ') out += ' ';
            word_start = true;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// Takes the descriptor by value so that its strings can be moved out. The first failure ends the
// call and no partial result is returned.
EventStreamResult<ValidatedEventStreamDescriptor> validate_event_stream_descriptor(EventStreamDescriptor d) {
    if (d.format_id != "event-stream" || d.format_version != 1)
        return event_stream_failure(ese::InvalidFormat{d.format_id, d.format_version});
    // Only the kind table must have entries; empty source and flag tables pass.
    if (d.event_kinds.empty()) return event_stream_failure(ese::EmptyEventKindCatalog{});

    // The resolved lists run parallel to the tables: position i holds the index of entry i, which
    // the loops below depend on.
    auto kind_indexes =
        resolve_indexes<decltype(d.event_kinds), ese::DuplicateEventKindIndex>(d.event_kinds, "event_kinds");
    if (!kind_indexes) return std::unexpected(kind_indexes.error());
    auto source_indexes = resolve_indexes<decltype(d.sources), ese::DuplicateSourceIndex>(d.sources, "sources");
    if (!source_indexes) return std::unexpected(source_indexes.error());
    auto flag_indexes =
        resolve_indexes<decltype(d.event_flags), ese::DuplicateEventFlagIndex>(d.event_flags, "event_flags");
    if (!flag_indexes) return std::unexpected(flag_indexes.error());

    ValidatedEventStreamDescriptor v;
    // Cleared between tables, so ids must be unique within a table, while a kind and a source may
    // share one.
    std::unordered_set<std::string> ids;
    for (std::size_t i = 0; i < d.event_kinds.size(); ++i) {
        auto& k = d.event_kinds[i];
        if (!ids.insert(k.id).second) return event_stream_failure(ese::DuplicateEventKindId{k.id});
        // The decoder reads the presence bits into one 64-bit value, so 64 is the widest bitset it
        // can hold. Zero is allowed and means that no bitset is stored.
        if (k.presence_bitset_bits > 64)
            return event_stream_failure(ese::InvalidPresenceBitset{(*kind_indexes)[i], k.presence_bitset_bits});
        // Must come before the id is moved into the entry, since the title is built from it.
        auto label = label_or_title(std::move(k.display_label), k.id);
        // Entries keep their declaration order, so an entry's position can differ from its index.
        v.event_kinds.push_back({std::move(k.id), std::move(label), std::move(k.payload_layout), (*kind_indexes)[i],
                                 k.event_kind_role, k.source_policy, k.presence_bitset_bits});
    }
    ids.clear();
    for (std::size_t i = 0; i < d.sources.size(); ++i) {
        auto& s = d.sources[i];
        if (!ids.insert(s.id).second) return event_stream_failure(ese::DuplicateSourceId{s.id});
        auto label = label_or_title(std::move(s.display_label), s.id);
        v.sources.push_back({std::move(s.id), std::move(label), std::move(s.source_kind), (*source_indexes)[i]});
    }
    ids.clear();
    for (std::size_t i = 0; i < d.event_flags.size(); ++i) {
        auto& f = d.event_flags[i];
        if (!ids.insert(f.id).second) return event_stream_failure(ese::DuplicateEventFlagId{f.id});
        v.event_flags.push_back({std::move(f.id), (*flag_indexes)[i]});
    }
    // Assigning through the header base moves the shared fields and leaves the tables just built
    // in v alone. The view checks below receive v, so header and tables must both be in place
    // first.
    static_cast<EventStreamDescriptorHeader&>(v) = std::move(static_cast<EventStreamDescriptorHeader&>(d));
    v.format_id = "event-stream";
    v.format_version = 1;
    if (auto r = validate_raster_views(v); !r) return std::unexpected(r.error());
    if (auto r = validate_scene_views(v); !r) return std::unexpected(r.error());
    return v;
}

namespace {

// Entries copied field by field, in order; both directions carry every index.
template <class To, class From> std::vector<To> convert_event_kinds(std::span<const From> from) {
    std::vector<To> to;
    to.reserve(from.size());
    for (const auto& k : from) {
        auto& e = to.emplace_back();
        e.index = k.index;
        e.id = k.id;
        e.display_label = k.display_label;
        e.event_kind_role = k.event_kind_role;
        e.source_policy = k.source_policy;
        e.payload_layout = k.payload_layout;
        e.presence_bitset_bits = k.presence_bitset_bits;
    }
    return to;
}

template <class To, class From> std::vector<To> convert_event_sources(std::span<const From> from) {
    std::vector<To> to;
    to.reserve(from.size());
    for (const auto& s : from) {
        auto& e = to.emplace_back();
        e.index = s.index;
        e.id = s.id;
        e.display_label = s.display_label;
        e.source_kind = s.source_kind;
    }
    return to;
}

// The header fields and the three tables.
template <class To, class From> To convert_descriptor(const From& from) {
    // One template serves both directions; it needs only that the two types have the same field
    // names. A new header field has to be added here or it is lost in both directions.
    To to;
    to.scene_views = from.scene_views;
    to.views = from.views;
    to.format_id = from.format_id;
    to.format_version = from.format_version;
    to.producer_id = from.producer_id;
    to.timebase = from.timebase;
    to.acquisition_capabilities = from.acquisition_capabilities;
    // The element type is taken from the target's own table, so the caller names just the
    // descriptor type.
    to.event_kinds = convert_event_kinds<typename decltype(to.event_kinds)::value_type>(std::span(from.event_kinds));
    to.sources = convert_event_sources<typename decltype(to.sources)::value_type>(std::span(from.sources));
    for (const auto& f : from.event_flags) {
        auto& e = to.event_flags.emplace_back();
        e.index = f.index;
        e.id = f.id;
    }
    return to;
}

}  // namespace

std::vector<EventKindDescriptor> convert_event_kinds_from_protocol(
    std::span<const ProtocolEventStreamEventKindDescriptor> kinds) {
    return convert_event_kinds<EventKindDescriptor>(kinds);
}

std::vector<EventSourceDescriptor> convert_event_sources_from_protocol(
    std::span<const ProtocolEventStreamSourceDescriptor> sources) {
    return convert_event_sources<EventSourceDescriptor>(sources);
}

std::vector<ProtocolEventStreamEventKindDescriptor> convert_event_kinds_to_protocol(
    std::span<const EventKindEntry> kinds) {
    return convert_event_kinds<ProtocolEventStreamEventKindDescriptor>(kinds);
}

std::vector<ProtocolEventStreamSourceDescriptor> convert_event_sources_to_protocol(
    std::span<const EventSourceEntry> sources) {
    return convert_event_sources<ProtocolEventStreamSourceDescriptor>(sources);
}

// An index missing here is filled in later by validate_event_stream_descriptor.
EventStreamDescriptor convert_event_stream_descriptor_from_protocol(const ProtocolEventStreamDescriptor& p) {
    return convert_descriptor<EventStreamDescriptor>(p);
}

// The source is validated, so each entry is written with a definite index, including those that
// were assigned to fill gaps.
ProtocolEventStreamDescriptor convert_validated_event_stream_descriptor_to_protocol(
    const ValidatedEventStreamDescriptor& v) {
    return convert_descriptor<ProtocolEventStreamDescriptor>(v);
}
