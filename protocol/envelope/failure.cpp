#include "protocol/envelope/failure.h"

#include "protocol/codec/declare.h"

using codec::WriteRule;

PLORIMETH_RECORD(ProtocolResidentAccessCatalogOverflow, required("entry_class", &T::entry_class),
                 required("actual", &T::actual), required("capacity", &T::capacity));

PLORIMETH_RECORD(ProtocolFailurePresentation, required("summary", &T::summary),
                 optional("detail", &T::detail, WriteRule::omit_absent),
                 optional("next_action", &T::next_action, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolFailure, required("code", &T::code), required("message", &T::message),
                 optional("explanation", &T::explanation),
                 optional("presentation", &T::presentation, WriteRule::omit_absent),
                 optional("observation_problem", &T::observation_problem, WriteRule::omit_absent),
                 defaulted("device_binding_diagnostics", &T::device_binding_diagnostics, WriteRule::omit_empty),
                 optional("link_role_composition_failure", &T::link_role_composition_failure, WriteRule::omit_absent),
                 optional("resident_access_catalog_overflow", &T::resident_access_catalog_overflow,
                          WriteRule::omit_absent));

ProtocolFailure unsupported_protocol_operation_failure(ProtocolOperationKind kind,
                                                       std::optional<ExplanationReference> explanation) {
    ProtocolFailure failure;
    failure.code = kUnsupportedProtocolOperationCode;
    failure.message = "protocol operation ";
    failure.message += protocol_operation_kind_printed_name(kind);
    failure.message += " is not supported";
    failure.explanation = std::move(explanation);
    return failure;
}

codec::Result<void> write_protocol_failure(const ProtocolFailure& failure, std::string& out) {
    std::string answer = "{\"failure\":";
    codec::write_json_text(failure, answer);
    answer += '}';
    out += answer;
    return {};
}

codec::JsonValue serialize_protocol_failure_to_value(const ProtocolFailure& failure) {
    return codec::write_json_value(failure);
}

codec::Result<void> write_protocol_failure_presentation(const ProtocolFailurePresentation& presentation,
                                                        std::string& out) {
    codec::write_json_text(presentation, out);
    return {};
}

codec::JsonValue serialize_protocol_failure_presentation_to_value(const ProtocolFailurePresentation& presentation) {
    return codec::write_json_value(presentation);
}
