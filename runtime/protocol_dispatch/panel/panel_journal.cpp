/*
 * Reads the event journal into records whose policy payloads are parsed once, then answers from
 * them who controls the panel, under which epoch, and what its revision token is.
 * `read_panel_journal_record` keeps each event and adds a payload only when its family is known
 * and its data parses. The approval and authority readers go through `payload_object`, which
 * checks family and kind. Authority and revision are searched from the newest record back, so
 * records must stay in journal order. The overloads that take a runtime or only a context clone
 * the journal on each call, so related questions belong on one `PanelJournal`.
 */
#include "runtime/protocol_dispatch/panel/panel_journal.h"

#include <array>
#include <mutex>
#include <ranges>
#include <shared_mutex>
#include <utility>

#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"

namespace {

// Ties a payload's schema version text to the family its readers ask for.
struct FamilyName {
    PanelJournalFamily family;
    std::string_view schema_version;
};

constexpr std::array family_names{
    FamilyName{PanelJournalFamily::control_authority, "control-authority-v1"},
    FamilyName{PanelJournalFamily::control_approval_request, "panel-control-approval-request-v1"},
    FamilyName{PanelJournalFamily::control_approval, "panel-control-approval-v1"},
    FamilyName{PanelJournalFamily::control_delegation, "panel-control-delegation-v1"},
};

// The match is exact: under any other version text a record gets no payload, so the approval and
// authority readers pass over it.
std::optional<PanelJournalFamily> family_of(std::string_view schema_version) {
    for (const auto& name : family_names)
        if (name.schema_version == schema_version) return name.family;
    return std::nullopt;
}

// Kinds are compared only within the right family, so the same kind text in another family does
// not match. The result points into the record, so the journal must outlive it.
const codec::JsonObject* payload_object(const PanelJournalRecord& record, PanelJournalFamily family,
                                        std::string_view kind) {
    if (!record.payload || record.payload->family != family) return nullptr;
    const auto* record_kind = record.payload->kind();
    if (!record_kind || *record_kind != kind) return nullptr;
    return record.payload->data.as_object();
}

// The newest record that carries a control authority.
const PanelJournalRecord* newest_authority_record(const PanelJournal& journal,
                                                  std::optional<ProtocolControlAuthority>& authority) {
    // `authority` is overwritten at each step: it holds the found record's value on success and is
    // empty once a search of the records fails. An empty journal leaves it as passed in, so
    // callers start with an empty one.
    for (const auto& record : std::views::reverse(journal.records)) {
        authority = control_authority_of_record(record);
        if (authority) return &record;
    }
    return nullptr;
}

}  // namespace

// Null covers both a missing member and one that is not a string, so callers need a single check.
const std::string* string_member(const codec::JsonObject& object, std::string_view member) {
    const auto it = object.find(member);
    return it == object.end() ? nullptr : it->second.as_string();
}

const std::string* PanelJournalPayload::kind() const {
    const auto* member = data.find("kind");
    return member ? member->as_string() : nullptr;
}

// Whatever fails on the way, the event itself is returned with an empty payload. A record is
// therefore never lost, and it still counts towards the panel revision.
PanelJournalRecord read_panel_journal_record(EventEnvelope event) {
    PanelJournalRecord record{.event = std::move(event), .payload = std::nullopt};
    // Refers to the event inside `record`, since the parameter has been moved from by now.
    const auto& extension = record.event.extension_data;
    if (!extension || extension->surface != BoundedExtensionSurface::policy_extension) return record;
    const auto family = family_of(extension->schema_version);
    if (!family) return record;
    auto data = codec::parse_json(extension->data.text());
    if (!data) return record;
    // Made only after the data has parsed, so a payload that is present always has both its family
    // and its data.
    auto& payload = record.payload.emplace();
    payload.family = *family;
    payload.data.data.swap(data->data);
    return record;
}

// One record per event in the same order, which lets a position such as `request_index` divide
// earlier records from later ones.
PanelJournal read_panel_journal(std::vector<EventEnvelope> journal) {
    PanelJournal panel;
    panel.records.reserve(journal.size());
    for (auto& event : journal) panel.records.push_back(read_panel_journal_record(std::move(event)));
    return panel;
}

PanelJournal read_panel_journal(const ResidentRuntime& runtime) { return read_panel_journal(runtime.clone_journal()); }

// An authority text other than the two known ones gives none, so `newest_authority_record` goes on
// to an older transition instead of stopping there.
std::optional<ProtocolControlAuthority> control_authority_of_record(const PanelJournalRecord& record) {
    const auto* data =
        payload_object(record, PanelJournalFamily::control_authority, control_authority_transitioned_kind);
    if (!data) return std::nullopt;
    const auto* authority = string_member(*data, "authority");
    if (!authority) return std::nullopt;
    if (*authority == "direct_control") return ProtocolControlAuthority::direct_control;
    if (*authority == "assistant") return ProtocolControlAuthority::assistant;
    return std::nullopt;
}

// Without a readable transition the operator is in direct control.
ProtocolControlAuthority current_control_authority(const PanelJournal& journal) {
    std::optional<ProtocolControlAuthority> authority;
    newest_authority_record(journal, authority);
    return authority.value_or(ProtocolControlAuthority::direct_control);
}

ProtocolControlAuthority current_control_authority(const ResidentRuntime& runtime) {
    return current_control_authority(read_panel_journal(runtime));
}

// The epoch is the ordering token of the newest transition, so a repeated handoff to the assistant
// starts a new one. There is none while the operator holds direct control, even if the assistant
// held it earlier.
std::optional<OrderingToken> assistant_authority_epoch(const PanelJournal& journal) {
    std::optional<ProtocolControlAuthority> authority;
    const auto* record = newest_authority_record(journal, authority);
    if (!record || authority != ProtocolControlAuthority::assistant) return std::nullopt;
    return OrderingToken(record->event.ordering_token);
}

std::optional<OrderingToken> assistant_authority_epoch(const ResidentRuntime& runtime) {
    return assistant_authority_epoch(read_panel_journal(runtime));
}

std::optional<OrderingToken> authority_epoch_for_role(const PanelJournal& journal, ClientRole role) {
    switch (role) {
        case ClientRole::frontend_host: {
            std::optional<ProtocolControlAuthority> authority;
            if (const auto* record = newest_authority_record(journal, authority))
                return OrderingToken(record->event.ordering_token);
            // No transition yet: the front end still gets a starting epoch, so its grants can be
            // checked before control first changes hands.
            auto initial = OrderingToken::make(initial_authority_epoch);
            if (!initial) return std::nullopt;
            return std::move(*initial);
        }
        case ClientRole::assistant: return assistant_authority_epoch(journal);
        case ClientRole::observer:
        case ClientRole::minimal_agent: return std::nullopt;
    }
    return std::nullopt;
}

std::optional<OrderingToken> authority_epoch_for_role(const ResidentRuntime& runtime, ClientRole role) {
    return authority_epoch_for_role(read_panel_journal(runtime), role);
}

const codec::JsonObject* approval_request_payload(const PanelJournalRecord& record, std::string_view kind) {
    return payload_object(record, PanelJournalFamily::control_approval_request, kind);
}

// Returns a copy, so the result may outlive the record. An empty optional means the record did not
// fit or has no such text, which differs from an empty text.
std::optional<std::string> approval_record_member(const PanelJournalRecord& record, std::string_view kind,
                                                  std::string_view member) {
    const auto* data = payload_object(record, PanelJournalFamily::control_approval, kind);
    if (!data) return std::nullopt;
    const auto* text = string_member(*data, member);
    if (!text) return std::nullopt;
    return *text;
}

// `panel_revision_tokens` passes over these records, so asking for, canceling, issuing or using an
// approval does not by itself change the panel revision that the request is bound to. Authority
// transitions and kinds not listed here do change it.
bool is_approval_bookkeeping_record(const PanelJournalRecord& record) {
    if (!record.payload) return false;
    const auto* kind = record.payload->kind();
    if (!kind) return false;
    switch (record.payload->family) {
        case PanelJournalFamily::control_approval_request:
            return *kind == control_approval_requested_kind || *kind == control_approval_request_canceled_kind;
        case PanelJournalFamily::control_approval:
            return *kind == control_approval_issued_kind || *kind == control_approval_consumed_kind;
        case PanelJournalFamily::control_delegation:
            return *kind == control_delegation_issued_kind || *kind == control_delegation_consumed_kind;
        case PanelJournalFamily::control_authority: return false;
    }
    return false;
}

// The base is the newest record that is not bookkeeping: with an ordinary event "t5", a request
// "t6" and an approval "t7", it is "t5". For owner "r1", consumer 2, authority revision 4 and a
// live capture, the full token is
// "t5-resident-r1-observation-consumer-2-connection-authority-4-observation-live-capture-started".
PanelRevisionTokens panel_revision_tokens(const ResidentDispatchContext& context, const PanelJournal& journal) {
    // Stands when the journal is empty or holds nothing but bookkeeping records.
    std::string base = "panel-revision-1";
    for (const auto& record : std::views::reverse(journal.records)) {
        if (is_approval_bookkeeping_record(record)) continue;
        base = record.event.ordering_token;
        break;
    }
    std::string owner;
    std::string consumer;
    if (context.owner) {
        owner = "-resident-" + context.owner->owner_id;
        consumer = "-observation-consumer-" + std::to_string(context.owner->observation_consumer);
    }
    std::string rest;
    if (context.authority_runtime) {
        std::uint64_t revision = 0;
        {
            // Held just long enough to copy the number; the text is built after the lock is
            // released.
            std::shared_lock hold(context.authority_runtime->state_lock);
            revision = context.authority_runtime->base_snapshot.authority_revision;
        }
        rest += "-connection-authority-";
        rest += std::to_string(revision);
    }
    if (context.live) rest += "-observation-live-capture-started";
    // Both tokens come from the same parts and differ only by the consumer, so a change of
    // consumer leaves the second one alone. Without an owner the two are equal.
    return PanelRevisionTokens{.with_observation_consumer = base + owner + consumer + rest,
                               .without_observation_consumer = base + owner + rest};
}

std::string panel_revision_token(const ResidentDispatchContext& context, const PanelJournal& journal,
                                 bool with_observation_consumer) {
    auto tokens = panel_revision_tokens(context, journal);
    return with_observation_consumer ? std::move(tokens.with_observation_consumer)
                                     : std::move(tokens.without_observation_consumer);
}

std::string panel_revision_token(const ResidentDispatchContext& context, bool with_observation_consumer) {
    return panel_revision_token(context, read_panel_journal(context.runtime), with_observation_consumer);
}
