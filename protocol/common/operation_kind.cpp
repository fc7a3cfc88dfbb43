/*
 * Turns an operation kind into text by indexing the header's two name tables. JSON output carries
 * the wire name, while stream insertion prints the CamelCase one.
 */
#include "protocol/common/operation_kind.h"

#include <ostream>

#include "protocol/codec/value_object.h"

std::string_view protocol_operation_kind_wire_name(ProtocolOperationKind kind) {
    return kProtocolOperationKindWireNames[protocol_operation_kind_index(kind)];
}

std::string_view protocol_operation_kind_printed_name(ProtocolOperationKind kind) {
    return kProtocolOperationKindPrintedNames[protocol_operation_kind_index(kind)];
}

std::ostream& operator<<(std::ostream& out, ProtocolOperationKind kind) {
    return out << protocol_operation_kind_printed_name(kind);
}

codec::JsonValue serialize_protocol_operation_kind_to_value(ProtocolOperationKind kind) {
    return codec::JsonValue(std::string(protocol_operation_kind_wire_name(kind)));
}

codec::Result<void> write_protocol_operation_kind(ProtocolOperationKind kind, std::string& out) {
    // The text goes straight into the caller's string, and the empty result returned next means
    // success.
    codec::write_json_text(kind, out);
    return {};
}

codec::Result<codec::JsonValue> serialize_protocol_operation_kind_to_raw_value(ProtocolOperationKind) {
    // The kind is ignored, since the answer is the same for each one.
    return codec::no_raw_value();
}
