#pragma once
// The panel keeps no store of its own: what happened to it (control handed
// to the assistant or taken back, approvals asked for, canceled and issued,
// delegations) stands in the resident runtime's journal as events whose
// policy extension carries a panel payload.  This header recognises those
// records, derives the control authority and the authority epochs from them,
// and builds the revision token that marks a panel surface as current.
//
// A surface build reads the journal many times (the revision tokens, the
// pending request, the authority).  It takes one copy of the journal as a
// `PanelJournal`, whose records hold their payload parsed once, and hands
// that copy to every reader below: each record's data is parsed once per
// build, and every reading sees the same journal even while the owner
// appends.  The overloads that take the runtime or the context take a
// fresh copy of their own, for callers that need one answer only.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/codec/value.h"
#include "protocol/common/validated_text.h"
#include "protocol/envelope/event_envelope.h"
#include "protocol/envelope/runtime_vocabularies.h"

class ResidentRuntime;
struct ResidentDispatchContext;

// The four record families, each named by its extension's `schema_version`.
enum class PanelJournalFamily : std::uint8_t {
    control_authority,         // "control-authority-v1"
    control_approval_request,  // "panel-control-approval-request-v1"
    control_approval,          // "panel-control-approval-v1"
    control_delegation,        // "panel-control-delegation-v1"
};

// The kinds the panel reads, as they stand in a payload's "kind".
inline constexpr std::string_view control_authority_transitioned_kind = "control_authority_transitioned";
inline constexpr std::string_view control_approval_requested_kind = "panel_control_approval_requested";
inline constexpr std::string_view control_approval_request_canceled_kind = "panel_control_approval_request_canceled";
inline constexpr std::string_view control_approval_issued_kind = "panel_control_approval_issued";
inline constexpr std::string_view control_approval_consumed_kind = "panel_control_approval_consumed";
inline constexpr std::string_view control_delegation_issued_kind = "panel_control_delegation_issued";
inline constexpr std::string_view control_delegation_consumed_kind = "panel_control_delegation_consumed";

// Stands for the control-authority state before any transition.
inline constexpr std::string_view initial_authority_epoch = "direct-control-initial";

// A panel payload: the family its record names and its data, parsed.  The
// data may be any JSON value; only an object has members to read.
struct PanelJournalPayload {
    PanelJournalFamily family = PanelJournalFamily::control_authority;
    codec::JsonValue data;

    // The data's "kind" when the data is an object and "kind" a string.
    const std::string* kind() const;
};

// One journal event and, when it is a panel record (extension present,
// surface policy_extension, one of the four families, data that parses as
// JSON), its payload.  Any other event, an unparsable one included, has no
// payload and counts as an ordinary event.
struct PanelJournalRecord {
    EventEnvelope event;
    std::optional<PanelJournalPayload> payload;
};

// The journal in journal order, oldest first.
struct PanelJournal {
    std::vector<PanelJournalRecord> records;
};

PanelJournalRecord read_panel_journal_record(EventEnvelope event);
PanelJournal read_panel_journal(std::vector<EventEnvelope> journal);
// One copy of the runtime's journal, read once.
PanelJournal read_panel_journal(const ResidentRuntime& runtime);

// direct_control or assistant for a "control_authority_transitioned" record
// of "control-authority-v1" whose "authority" names one; none otherwise.
std::optional<ProtocolControlAuthority> control_authority_of_record(const PanelJournalRecord& record);

// The newest record with a control authority decides; direct_control when
// there is none.
ProtocolControlAuthority current_control_authority(const PanelJournal& journal);
ProtocolControlAuthority current_control_authority(const ResidentRuntime& runtime);

// The ordering token of the newest control-authority record when it handed
// control to the assistant; none under direct control.
std::optional<OrderingToken> assistant_authority_epoch(const PanelJournal& journal);
std::optional<OrderingToken> assistant_authority_epoch(const ResidentRuntime& runtime);

// The epoch a grant asked by `role` must name: for the frontend host the
// newest control-authority record of either kind, or "direct-control-initial"
// before any; for the assistant its own epoch; none for the other roles.
std::optional<OrderingToken> authority_epoch_for_role(const PanelJournal& journal, ClientRole role);
std::optional<OrderingToken> authority_epoch_for_role(const ResidentRuntime& runtime, ClientRole role);

// The parsed data object of a "panel-control-approval-request-v1" record
// whose "kind" is `kind`; null otherwise.  Points into `record`.
const codec::JsonObject* approval_request_payload(const PanelJournalRecord& record, std::string_view kind);

// A payload member that is a JSON string, or null.
const std::string* string_member(const codec::JsonObject& object, std::string_view member);

// The string member `member` of a "panel-control-approval-v1" record whose
// "kind" is `kind`; none otherwise.
std::optional<std::string> approval_record_member(const PanelJournalRecord& record, std::string_view kind,
                                                  std::string_view member);

// True for a record of one of the three approval families whose "kind" is
// one of its family's two kinds: such records leave the token unchanged.
bool is_approval_bookkeeping_record(const PanelJournalRecord& record);

// The newest record that is not approval bookkeeping gives the base (its
// ordering token; "panel-revision-1" when there is none), then the owner,
// its observation consumer when asked for, the connection-authority revision
// and the live-capture mark are appended, each when the context has it.
std::string panel_revision_token(const ResidentDispatchContext& context, const PanelJournal& journal,
                                 bool with_observation_consumer);
std::string panel_revision_token(const ResidentDispatchContext& context, bool with_observation_consumer);

// Both forms of the token from one walk of the journal and one read of the
// connection-authority revision, so the two always name the same state.
struct PanelRevisionTokens {
    std::string with_observation_consumer;     // the surface revision's base
    std::string without_observation_consumer;  // the revision approval contexts are taken at
};
PanelRevisionTokens panel_revision_tokens(const ResidentDispatchContext& context, const PanelJournal& journal);
