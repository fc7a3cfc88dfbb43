#include "protocol/control_plane/debug_snapshot.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

codec::Result<ProtocolDebugDocumentText> codec::Codec<ProtocolDebugDocumentText>::read(Source& source) {
    auto value = source.read_any();
    if (!value) return std::unexpected(std::move(value.error()));
    return ProtocolDebugDocumentText{codec::to_json_text(*value)};
}

void codec::Codec<ProtocolDebugDocumentText>::write(const ProtocolDebugDocumentText& value, Sink& sink) {
    // check_debug_snapshot_documents keeps an unparsable text from getting
    // here; null is only what a caller that skipped the check gets.
    auto parsed = codec::parse_json(value.text);
    if (parsed)
        sink.value(*parsed);
    else
        sink.null();
}

PLORIMETH_RECORD(ProtocolDebugAdapterCapabilities, required("adapter_id", &T::adapter_id),
                 defaulted("controls", &T::controls), defaulted("inspections", &T::inspections),
                 defaulted("traps", &T::traps), defaulted("experiments", &T::experiments),
                 defaulted("limitations", &T::limitations), optional("tooling", &T::tooling, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolDebugSnapshot, optional("session_id", &T::session_id),
                 optional("operation_id", &T::operation_id), required("status", &T::status),
                 required("session_active", &T::session_active), required("target_state", &T::target_state),
                 defaulted("adapters", &T::adapters), defaulted("results", &T::results),
                 optional("last_stop", &T::last_stop), optional("error", &T::error),
                 optional("evidence_path", &T::evidence_path), optional("history", &T::history, WriteRule::omit_absent),
                 optional("saved_support", &T::saved_support, WriteRule::omit_absent));

namespace {

codec::Result<void> check_document(const std::optional<ProtocolDebugDocumentText>& document) {
    if (!document) return {};
    auto parsed = codec::parse_json(document->text);
    if (!parsed) return std::unexpected(std::move(parsed.error()));
    return {};
}

}  // namespace

codec::Result<void> check_debug_snapshot_documents(const ProtocolDebugSnapshot& snapshot) {
    for (const auto& adapter : snapshot.adapters)
        if (auto r = check_document(adapter.tooling); !r) return r;
    for (const auto& result : snapshot.results)
        if (auto r = check_document(result); !r) return r;
    for (const auto* document : {&snapshot.last_stop, &snapshot.history, &snapshot.saved_support})
        if (auto r = check_document(*document); !r) return r;
    return {};
}
