#pragma once
// The failure answer: the body of the answer kind `failure`, the records only
// it carries, and the unsupported-operation failure with which every
// operation that no handler serves is answered. Nearly every read's code
// hands failures on, so this header names only the families the failure's
// fields hold (failure_bodies.h), not every body the envelopes carry.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/common/operation_kind.h"
#include "protocol/envelope/failure_bodies.h"
#include "protocol/envelope/runtime_vocabularies.h"

// "panel_controls" stands for the access catalog's `controls` list; `actions`
// has no class.
PLORIMETH_ENUM(ProtocolResidentAccessCatalogEntryClass, reads, panel_controls, settings_fields,
               stage_adapter_selections, fenced_authority_operations);

// The resident access catalog would hold more entries of one class than it
// can.
struct ProtocolResidentAccessCatalogOverflow {
    ProtocolResidentAccessCatalogEntryClass entry_class = ProtocolResidentAccessCatalogEntryClass::reads;
    std::uint32_t actual = 0;
    std::uint32_t capacity = 0;
    PLORIMETH_CODEC_TYPE(ProtocolResidentAccessCatalogOverflow);
};

struct ProtocolFailurePresentation {
    ProtocolPresentationPayloadBody summary;
    std::optional<ProtocolPresentationPayloadBody> detail;
    std::optional<ProtocolPresentationPayloadBody> next_action;
    PLORIMETH_CODEC_TYPE(ProtocolFailurePresentation);
};

struct ProtocolFailure {
    std::string code;
    std::string message;
    std::optional<ExplanationReference> explanation;
    std::optional<ProtocolFailurePresentation> presentation;
    std::optional<ProtocolObservationProblemBody> observation_problem;
    std::vector<DeviceBindingDiagnosticBody> device_binding_diagnostics;
    std::optional<ProtocolLinkRoleCompositionFailureBody> link_role_composition_failure;
    std::optional<ProtocolResidentAccessCatalogOverflow> resident_access_catalog_overflow;
    PLORIMETH_CODEC_TYPE(ProtocolFailure);
};

inline constexpr std::string_view kUnsupportedProtocolOperationCode = "unsupported_protocol_operation";

// "protocol operation <PrintedName> is not supported", with the given
// explanation and nothing else set.
ProtocolFailure unsupported_protocol_operation_failure(ProtocolOperationKind kind,
                                                       std::optional<ExplanationReference> explanation = {});

// Appends the whole answer `{"failure":{...}}`.
codec::Result<void> write_protocol_failure(const ProtocolFailure& failure, std::string& out);
// The failure body alone, as a value tree.
codec::JsonValue serialize_protocol_failure_to_value(const ProtocolFailure& failure);

codec::Result<void> write_protocol_failure_presentation(const ProtocolFailurePresentation& presentation,
                                                        std::string& out);
codec::JsonValue serialize_protocol_failure_presentation_to_value(const ProtocolFailurePresentation& presentation);
