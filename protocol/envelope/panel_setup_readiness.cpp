/*
 * Gives the setup check its wire form, from single diagnostics, prerequisites and tools up to the
 * record that groups the last two. Identifiers, states and display names are required, while
 * supporting evidence is dropped when there is none. A short entry thus means that a detail was
 * not supplied, and a reader must not expect null or an empty list in its place.
 */
#include "protocol/envelope/panel_setup_readiness.h"

#include "protocol/codec/declare.h"

// Only written.  The declarations still give readers, which the writers'
// tests use to read back what was written.

PLORIMETH_RECORD(ProtocolPanelSetupReadinessEvidence, required("state", &T::state),
                 optional("revision", &T::revision, WriteRule::omit_absent),
                 optional("checked_at", &T::checked_at, WriteRule::omit_absent),
                 defaulted("source_refs", &T::source_refs, WriteRule::omit_empty));

// Five keys are fixed: the identifier, level, code, summary and owner. `presentation` and `detail`
// sit between `summary` and `owner`, so `owner` is the fifth, sixth or seventh key depending on
// how many of them are present.
PLORIMETH_RECORD(ProtocolPanelSetupDiagnostic, required("diagnostic_id", &T::diagnostic_id),
                 required("level", &T::level), required("code", &T::code), required("summary", &T::summary),
                 optional("presentation", &T::presentation, WriteRule::omit_absent),
                 optional("detail", &T::detail, WriteRule::omit_absent), required("owner", &T::owner),
                 optional("correlation", &T::correlation, WriteRule::omit_absent));

// `status` may be missing here although a tool must have one. An entry with just its identifier
// and name is valid and writes two keys.
PLORIMETH_RECORD(ProtocolPanelSetupPrerequisite, required("prerequisite_id", &T::prerequisite_id),
                 required("display_name", &T::display_name),
                 optional("required_by", &T::required_by, WriteRule::omit_absent),
                 optional("detail", &T::detail, WriteRule::omit_absent),
                 optional("status", &T::status, WriteRule::omit_absent),
                 optional("required_reason", &T::required_reason, WriteRule::omit_absent),
                 defaulted("remediation_control_ids", &T::remediation_control_ids, WriteRule::omit_empty));

// A tool that was not found can be as short as `tool_id`, `display_name` and `status`. The three
// lists, for executable names, candidate paths and remediation controls, leave no key when empty,
// so reading back a missing key has to give an empty list for the values to compare equal.
PLORIMETH_RECORD(ProtocolPanelSetupTool, required("tool_id", &T::tool_id), required("display_name", &T::display_name),
                 required("status", &T::status),
                 optional("required_reason_id", &T::required_reason_id, WriteRule::omit_absent),
                 optional("requirement_scope", &T::requirement_scope, WriteRule::omit_absent),
                 optional("required_reason", &T::required_reason, WriteRule::omit_absent),
                 defaulted("executable_names", &T::executable_names, WriteRule::omit_empty),
                 optional("selected_path", &T::selected_path, WriteRule::omit_absent),
                 optional("selected_root", &T::selected_root, WriteRule::omit_absent),
                 optional("observed_version", &T::observed_version, WriteRule::omit_absent),
                 defaulted("candidate_paths", &T::candidate_paths, WriteRule::omit_empty),
                 optional("discovery_source", &T::discovery_source, WriteRule::omit_absent),
                 optional("evidence_state", &T::evidence_state, WriteRule::omit_absent),
                 optional("evidence_revision", &T::evidence_revision, WriteRule::omit_absent),
                 defaulted("remediation_control_ids", &T::remediation_control_ids, WriteRule::omit_empty),
                 optional("detail", &T::detail, WriteRule::omit_absent));

// A default value writes `state` as `unknown` and `missing` as `[]`, and nothing else. The empty
// list alone does not say that the check passed; `state` has to be read with it.
PLORIMETH_RECORD(ProtocolPanelSetupPrerequisites, required("state", &T::state), required("missing", &T::missing),
                 defaulted("tools", &T::tools, WriteRule::omit_empty),
                 optional("tools_note", &T::tools_note, WriteRule::omit_absent),
                 optional("checked_at", &T::checked_at, WriteRule::omit_absent),
                 optional("evidence_state", &T::evidence_state, WriteRule::omit_absent),
                 optional("evidence_revision", &T::evidence_revision, WriteRule::omit_absent));
