/*
 * Declares the keys of the presentation exchange and how strictly each record is read. The strict
 * form is used for the requests and for the target and action records nested in them, so an
 * unknown key is refused at those inner levels too. The host and result answers use the plain
 * form. Their optional members name no `omit_absent` rule, unlike the plot answers, so an absent
 * value follows the codec's default rule for writing.
 */
#include "protocol/replay/presentation_host.h"

#include "protocol/codec/declare.h"

PLORIMETH_STRICT_RECORD(ProtocolPresentationTarget, required("runtime_session_id", &T::runtime_session_id),
                        required("frontend_connection_id", &T::frontend_connection_id),
                        required("host_incarnation", &T::host_incarnation),
                        optional("document_incarnation", &T::document_incarnation));

// Being strict, this record also governs each element of a published `actions` list: a new member
// must be declared here before a host may send it.
PLORIMETH_STRICT_RECORD(ProtocolPresentationAction, required("action_id", &T::action_id),
                        required("parameter_schema", &T::parameter_schema), required("available", &T::available),
                        optional("unavailable_reason", &T::unavailable_reason),
                        required("affected_parts", &T::affected_parts));

PLORIMETH_RECORD(ProtocolPresentationHost, required("target", &T::target),
                 required("catalog_revision", &T::catalog_revision), required("actions", &T::actions));

// Shares its target, outcome, reason and snapshot with the strict report request below, but adds
// the session id. A member added to one of the two does not reach the other by itself.
PLORIMETH_RECORD(ProtocolPresentationResult, required("runtime_session_id", &T::runtime_session_id),
                 required("presentation_request_id", &T::presentation_request_id), required("target", &T::target),
                 required("outcome", &T::outcome), optional("reason", &T::reason), optional("snapshot", &T::snapshot));

// Carries the two incarnations but not the session or connection id, so a handler needs those from
// elsewhere to build a full target.
PLORIMETH_STRICT_RECORD(ProtocolPublishPresentationHost, required("host_incarnation", &T::host_incarnation),
                        optional("document_incarnation", &T::document_incarnation),
                        required("catalog_revision", &T::catalog_revision), required("actions", &T::actions));

PLORIMETH_STRICT_RECORD(ProtocolSubmitPresentationAction,
                        required("presentation_request_id", &T::presentation_request_id),
                        required("target", &T::target), required("source", &T::source),
                        required("action_id", &T::action_id), required("payload", &T::payload));

PLORIMETH_STRICT_RECORD(ProtocolReportPresentationResult,
                        required("presentation_request_id", &T::presentation_request_id),
                        required("target", &T::target), required("outcome", &T::outcome),
                        optional("reason", &T::reason), optional("snapshot", &T::snapshot));

PLORIMETH_STRICT_RECORD(ProtocolGetPresentationResult, required("runtime_session_id", &T::runtime_session_id),
                        required("presentation_request_id", &T::presentation_request_id));

PLORIMETH_STRICT_RECORD(ProtocolReadAppliedPresentation,
                        required("presentation_request_id", &T::presentation_request_id),
                        required("target", &T::target), required("parts", &T::parts));
