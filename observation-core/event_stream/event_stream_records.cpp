#include "observation-core/event_stream/event_stream_records.h"

namespace {
template <class Table> auto* find_by_index(const Table& table, std::uint64_t index) {
    // Validated tables are numbered 0..n-1, usually in declaration order.
    if (index < table.size() && table[index].index == index) return &table[index];
    for (const auto& entry : table)
        if (entry.index == index) return &entry;
    return static_cast<const typename Table::value_type*>(nullptr);
}
}  // namespace

const EventKindEntry* ValidatedEventStreamDescriptor::kind_by_index(std::uint64_t index) const {
    return find_by_index(event_kinds, index);
}
const EventSourceEntry* ValidatedEventStreamDescriptor::source_by_index(std::uint64_t index) const {
    return find_by_index(sources, index);
}
const EventFlagEntry* ValidatedEventStreamDescriptor::flag_by_index(std::uint64_t index) const {
    return find_by_index(event_flags, index);
}
const EventKindEntry* ValidatedEventStreamDescriptor::kind_by_id(std::string_view id) const {
    for (const auto& kind : event_kinds)
        if (kind.id == id) return &kind;
    return nullptr;
}

std::uint64_t event_kind_payload_size(const ProtocolEventStreamPayloadLayout& layout) {
    struct Size {
        std::uint64_t operator()(const ProtocolEventStreamPayloadLayoutNone&) const { return 0; }
        std::uint64_t operator()(const ProtocolEventStreamPayloadLayoutFixedBytes& l) const { return l.size; }
        std::uint64_t operator()(const ProtocolEventStreamPayloadLayoutFixedFields& l) const { return l.size; }
        std::uint64_t operator()(const ProtocolEventStreamPayloadLayoutVariableBytes& l) const { return l.max_size; }
        std::uint64_t operator()(const ProtocolEventStreamPayloadLayoutPayloadRef& l) const { return l.max_size; }
    };
    return std::visit(Size{}, layout.value);
}

void push_error_diagnostic(std::vector<BehaviorTimelineDiagnostic>& list, std::string_view code, std::string path,
                           std::string_view message) {
    list.push_back(
        {std::string(code), std::move(path), std::string(message), BehaviorTimelineDiagnosticSeverity::error});
}
void push_diagnostic(std::vector<BehaviorTimelineDiagnostic>& list, std::string_view code,
                     BehaviorTimelineDiagnosticSeverity severity, std::string path, std::string message) {
    list.push_back({std::string(code), std::move(path), std::move(message), severity});
}
