// The panel's journal records: which events are panel records, the control
// authority and its epochs, and the revision token that marks a surface as
// current.
#include "runtime/protocol_dispatch/panel/panel_journal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/protocol_dispatch/panel/panel_approvals.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/support/panel_journal_records.h"

namespace {

using namespace panel_records;

// Appends the events oldest first, in list order. A refused event fails the test through a
// non-fatal check, so the rest are still appended and the later assertions still run. It hands
// back the same runtime it was given.
ResidentRuntime& fill(ResidentRuntime& runtime, const std::vector<EventEnvelope>& events) {
    for (const auto& event : events) EXPECT_TRUE(runtime.append(event));
    return runtime;
}

// Lets an optional token be compared with plain expected text. An absent token stays absent, so
// "no epoch" and "an epoch with some text" remain different results.
std::optional<std::string> text_of(const std::optional<OrderingToken>& token) {
    if (!token) return std::nullopt;
    return token->text();
}

// Each row gives a journal, oldest event first, and what must be derived from it. The token is
// that of the newest event that is not panel bookkeeping, or panel-revision-1 when there is none.
// The authority and its epochs come from the newest valid handoff instead, so one event can move
// the token and leave the authority alone.
TEST(PanelJournal, RevisionTokenAuthorityAndEpochs) {
    struct Case {
        const char* name;
        std::vector<EventEnvelope> events;
        std::string token;
        ProtocolControlAuthority authority;
        // With no valid handoff this is direct-control-initial. After one it is the token of the
        // newest valid handoff, whichever side gained control: t9 for a handoff to the assistant,
        // t6 for control taken back.
        std::optional<std::string> frontend_epoch;
        // Absent in each row where direct control holds, also after the assistant held control
        // earlier in the same journal.
        std::optional<std::string> assistant_epoch;
    };
    const auto direct = ProtocolControlAuthority::direct_control;
    const auto assistant = ProtocolControlAuthority::assistant;
    // Two rows show the rules side by side. With t5 handing over to the assistant, t6 back to
    // direct control and t7 ordinary, the token is t7 but the epoch is t6. With t5 handing over to
    // the assistant and t6 naming the unknown authority "operator", the token advances to t6 while
    // the authority stays with the assistant under epoch t5. A record that only looks like
    // bookkeeping, through broken JSON, a kind that is not a string or another surface, counts as
    // an ordinary event and supplies the token.
    const std::vector<Case> cases = {
        {"empty journal", {}, "panel-revision-1", direct, "direct-control-initial", std::nullopt},
        {"ordinary event is the base", {ordinary("t7")}, "t7", direct, "direct-control-initial", std::nullopt},
        {"request and issue are skipped",
         {ordinary("t7"), ApprovalRequest{}.build("t8"), approval_issued("t9", "flash")},
         "t7",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"every bookkeeping kind is skipped",
         {ordinary("t7"), request_canceled("t8", "req-1"), approval_consumed("t9"),
          delegation("t10", "panel_control_delegation_issued"), delegation("t11", "panel_control_delegation_consumed")},
         "t7",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"only bookkeeping",
         {ApprovalRequest{}.build("t8")},
         "panel-revision-1",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"handoff is not skipped", {ordinary("t7"), control_authority("t9", "assistant")}, "t9", assistant, "t9", "t9"},
        {"handoff under later bookkeeping",
         {control_authority("t9", "assistant"), approval_issued("t10", "flash")},
         "t9",
         assistant,
         "t9",
         "t9"},
        {"taken back to direct control",
         {control_authority("t5", "assistant"), control_authority("t6", "direct_control"), ordinary("t7")},
         "t7",
         direct,
         "t6",
         std::nullopt},
        {"request kind in the approval family is not bookkeeping",
         {ordinary("t7"), record("t8", "panel-control-approval-v1", R"({"kind":"panel_control_approval_requested"})")},
         "t8",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"unparsable data ends the skip",
         {ordinary("t7"), record("t8", "panel-control-approval-v1", R"({"kind":"panel_control_approval_issued")")},
         "t8",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"kind that is no string ends the skip",
         {ordinary("t7"), record("t8", "panel-control-approval-v1", R"({"kind":7})")},
         "t8",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"data that is no object ends the skip",
         {ordinary("t7"), record("t8", "panel-control-approval-v1", R"(["panel_control_approval_issued"])")},
         "t8",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"other surface is no panel record",
         {ordinary("t7"),
          record("t8", "panel-control-approval-v1", R"({"kind":"panel_control_approval_issued"})",
                 BoundedExtensionSurface::worker_extension),
          record("t9", "control-authority-v1", R"({"kind":"control_authority_transitioned","authority":"assistant"})",
                 BoundedExtensionSurface::target_family_extension)},
         "t9",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"unknown authority names none",
         {control_authority("t5", "assistant"), control_authority("t6", "operator")},
         "t6",
         assistant,
         "t5",
         "t5"},
        {"authority of another family version",
         {record("t5", "control-authority-v2", R"({"kind":"control_authority_transitioned","authority":"assistant"})")},
         "t5",
         direct,
         "direct-control-initial",
         std::nullopt},
        {"authority that is no string",
         {record("t5", "control-authority-v1", R"({"kind":"control_authority_transitioned","authority":1})")},
         "t5",
         direct,
         "direct-control-initial",
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row needs its own runtime, since events left from an earlier row would change the
        // newest event and the newest handoff.
        ResidentRuntime runtime;
        fill(runtime, c.events);
        const ResidentDispatchContext context{.runtime = runtime};
        const auto journal = read_panel_journal(runtime);
        // The context has no owner, so asking for the observation consumer or not must give the
        // same bare token, without any suffix.
        EXPECT_EQ(panel_revision_token(context, journal, true), c.token);
        EXPECT_EQ(panel_revision_token(context, journal, false), c.token);
        EXPECT_EQ(current_control_authority(journal), c.authority);
        EXPECT_EQ(text_of(authority_epoch_for_role(journal, ClientRole::frontend_host)), c.frontend_epoch);
        EXPECT_EQ(text_of(assistant_authority_epoch(journal)), c.assistant_epoch);
        // Asking by the assistant role must agree with the dedicated assistant call, so a caller
        // may use either one.
        EXPECT_EQ(text_of(authority_epoch_for_role(journal, ClientRole::assistant)), c.assistant_epoch);
        // Observers and minimal agents get no epoch in any row, not even while the assistant holds
        // control.
        EXPECT_EQ(authority_epoch_for_role(journal, ClientRole::observer), std::nullopt);
        EXPECT_EQ(authority_epoch_for_role(journal, ClientRole::minimal_agent), std::nullopt);
        // The overloads that read the journal themselves agree.
        EXPECT_EQ(panel_revision_token(context, true), c.token);
        EXPECT_EQ(current_control_authority(runtime), c.authority);
        EXPECT_EQ(text_of(assistant_authority_epoch(runtime)), c.assistant_epoch);
        EXPECT_EQ(text_of(authority_epoch_for_role(runtime, ClientRole::frontend_host)), c.frontend_epoch);
    }
}

// The suffixes have a fixed order after the base token: owner, its observation consumer,
// connection authority, live capture. The base is t7 in each row because the newer
// approval_consumed record at t8 is bookkeeping and is skipped.
TEST(PanelJournal, TokenSuffixesOfTheContext) {
    ResidentRuntime runtime;
    fill(runtime, {ordinary("t7"), approval_consumed("t8")});
    ConnectionAuthorityRuntime authority;
    // Twelve is the number that must reappear in the token as connection-authority-12.
    authority.base_snapshot.authority_revision = 12;
    const ResidentOwner owner{.owner_id = "o1", .observation_consumer = 4};

    struct Case {
        const char* name;
        bool with_owner;
        bool with_authority;
        bool live;
        // The two expected texts differ only in rows with an owner, because the consumer number is
        // part of the owner's suffix: resident-o1-observation-consumer-4 against resident-o1.
        std::string with_consumer;
        std::string without_consumer;
    };
    const std::vector<Case> cases = {
        {"nothing", false, false, false, "t7", "t7"},
        {"owner", true, false, false, "t7-resident-o1-observation-consumer-4", "t7-resident-o1"},
        {"authority runtime", false, true, false, "t7-connection-authority-12", "t7-connection-authority-12"},
        {"live", false, false, true, "t7-observation-live-capture-started", "t7-observation-live-capture-started"},
        {"all of them", true, true, true,
         "t7-resident-o1-observation-consumer-4-connection-authority-12-observation-live-capture-started",
         "t7-resident-o1-connection-authority-12-observation-live-capture-started"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentDispatchContext context{.runtime = runtime, .live = c.live};
        // Owner and authority runtime are set only where the row asks for them; left unset, they
        // must add no suffix at all rather than an empty one.
        if (c.with_owner) context.owner = owner;
        if (c.with_authority) context.authority_runtime = &authority;
        EXPECT_EQ(panel_revision_token(context, false), c.without_consumer);
        EXPECT_EQ(panel_revision_token(context, true), c.with_consumer);
        // Without a pending request the surface revision is the full token.
        const auto revision = compute_surface_revision(context);
        // Stops the test here if no revision came back, because the next line dereferences it.
        ASSERT_TRUE(revision);
        EXPECT_EQ(revision->text(), c.with_consumer);
    }
}

// A request that is pending and applies to the surface as it stands adds approval-request and its
// own token to the revision. The request is itself bookkeeping, so the base stays t7 and the
// revision it was made against can still match after it has been appended.
TEST(PanelJournal, SurfaceRevisionNamesAnApplyingRequest) {
    ConnectionAuthorityRuntime authority;
    authority.base_snapshot.authority_revision = 12;
    const ResidentOwner owner{.owner_id = "o1", .observation_consumer = 4};
    ProtocolPanelControl control;
    control.control_id = "flash";
    control.label = "Flash";

    // Starts from the default request, applies the row's change and builds the event as t8. That
    // is why each revision that names a request ends in approval-request-t8.
    const auto request_with = [](auto change) {
        ApprovalRequest request;
        change(request);
        return request.build("t8");
    };
    struct Case {
        const char* name;
        std::vector<EventEnvelope> events;
        std::string revision;
    };
    // The context below has an owner, so the token with the observation
    // consumer and the one without differ.
    const std::string full = "t7-resident-o1-observation-consumer-4-connection-authority-12";
    // The two ways a request can name its revision are compared with different forms:
    // base_surface_revision with the full token, the revision inside a control context with this
    // one, which lacks the consumer. Swapping the forms must make either kind of request stop
    // applying.
    const std::string short_form = "t7-resident-o1-connection-authority-12";
    const std::vector<Case> cases = {
        {"no request", {ordinary("t7")}, full},
        {"request at this revision",
         {ordinary("t7"), request_with([&](ApprovalRequest& r) { r.base_surface_revision = quoted(full); })},
         full + "-approval-request-t8"},
        {"request at an older revision",
         {ordinary("t7"), request_with([&](ApprovalRequest& r) { r.base_surface_revision = quoted("t6"); })},
         full},
        {"base revision in the short form does not apply",
         {ordinary("t7"), request_with([&](ApprovalRequest& r) { r.base_surface_revision = quoted(short_form); })},
         full},
        {"control context at the short form applies",
         {ordinary("t7"), request_with([&](ApprovalRequest& r) {
              // The mirror of the row before: the text that was refused as a base revision is the
              // one that matches here.
              r.panel_control_context = control_context({.revision = short_form, .control = control});
          })},
         full + "-approval-request-t8"},
        {"control context at the full form does not apply",
         {ordinary("t7"), request_with([&](ApprovalRequest& r) {
              r.panel_control_context = control_context({.revision = full, .control = control});
          })},
         full},
        {"a target-action grant always applies",
         {ordinary("t7"), request_with([](ApprovalRequest& r) {
              // This grant names no surface revision. Its second argument is the epoch text that
              // the frontend host has in a journal without a handoff, as here. The next row passes
              // t5 instead, which is not that epoch, and the request no longer counts.
              r.target_action_grant = target_action_grant("frontend_host", "direct-control-initial");
          })},
         full + "-approval-request-t8"},
        {"a grant that is no longer pending does not",
         {ordinary("t7"),
          request_with([](ApprovalRequest& r) { r.target_action_grant = target_action_grant("frontend_host", "t5"); })},
         full},
        {"a canceled request does not",
         {ordinary("t7"), request_with([&](ApprovalRequest& r) { r.base_surface_revision = quoted(full); }),
          request_canceled("t9", "req-1")},
         full},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentRuntime runtime;
        fill(runtime, c.events);
        // Owner and authority runtime are both set and live is not, so the full token carries the
        // owner, consumer and authority suffixes and no live one.
        const ResidentDispatchContext context{.runtime = runtime, .authority_runtime = &authority, .owner = owner};
        const auto revision = compute_surface_revision(context, read_panel_journal(runtime));
        ASSERT_TRUE(revision);
        EXPECT_EQ(revision->text(), c.revision);
    }
}

// The journal does not check the tokens it is given; a blank one must not
// become a surface revision.
TEST(PanelJournal, BlankBaseTokenIsNoSurfaceRevision) {
    ResidentRuntime runtime;
    // The append itself must succeed, as fill checks, so the blank text does reach the revision
    // code and is refused there.
    fill(runtime, {ordinary(" ")});
    const auto revision = compute_surface_revision(ResidentDispatchContext{.runtime = runtime});
    // The result must hold no value before its error is read on the next line.
    ASSERT_FALSE(revision);
    EXPECT_EQ(revision.error(), (ValidationError{"ordering_token", "must not be empty"}));
}

// Reads a plain list of events without a runtime. Each event gives one record in the same
// position, and its payload is present only if the event is a panel record whose data parses. The
// lookups below work on that parsed payload.
TEST(PanelJournal, RecordPayloadsAreReadOnce) {
    const auto journal = read_panel_journal({
        ordinary("t1"),
        control_authority("t2", "assistant"),
        record("t3", "panel-control-approval-v1", "{not json"),
        record("t4", "panel-control-approval-v1", R"({"kind":"panel_control_approval_issued","control_id":"flash"})",
               BoundedExtensionSurface::evidence_extension),
        record("t5", "stage-adapter-attachment-inspection-diagnostics-v1", R"({"kind":"x"})"),
        approval_issued("t6", "flash"),
        ApprovalRequest{}.build("t7"),
    });
    // The size is checked fatally because the lines below index up to record 6. Events that are
    // not panel records keep their place in the list.
    ASSERT_EQ(journal.records.size(), 7u);
    std::vector<bool> has_payload;
    for (const auto& record : journal.records) has_payload.push_back(record.payload.has_value());
    // By position: t1 is ordinary, t3 is not JSON, t4 is on another surface and t5 belongs to
    // another family, so these four have no payload. The handoff t2, the issued approval t6 and
    // the request t7 have one.
    EXPECT_EQ(has_payload, (std::vector<bool>{false, true, false, false, false, true, true}));
    EXPECT_EQ(journal.records[1].payload->family, PanelJournalFamily::control_authority);
    EXPECT_EQ(journal.records[6].event.ordering_token, "t7");

    // Members of approval records, each by its own family and kind.
    EXPECT_EQ(approval_record_member(journal.records[5], "panel_control_approval_issued", "control_id"), "flash");
    // The kind acts as a filter: the record does have a control_id, but it is withheld when the
    // caller names a kind other than the record's own.
    EXPECT_EQ(approval_record_member(journal.records[5], "panel_control_approval_consumed", "control_id"),
              std::nullopt);
    EXPECT_EQ(approval_record_member(journal.records[5], "panel_control_approval_issued", "kindless"), std::nullopt);
    // The data of t4 holds both this kind and a control_id. It gives nothing because its surface
    // left it without a payload.
    EXPECT_EQ(approval_record_member(journal.records[3], "panel_control_approval_issued", "control_id"), std::nullopt);
    const auto* request = approval_request_payload(journal.records[6], "panel_control_approval_requested");
    ASSERT_NE(request, nullptr);
    // This is the id of a default request, the same one that the cancellations in the tests above
    // name.
    EXPECT_EQ(request->at("approval_request_id"), codec::JsonValue("req-1"));
    EXPECT_EQ(approval_request_payload(journal.records[6], "panel_control_approval_request_canceled"), nullptr);
    // The kind is right for this record, and approval_record_member accepts it above, but an
    // issued approval is not a request record, so the result is null.
    EXPECT_EQ(approval_request_payload(journal.records[5], "panel_control_approval_issued"), nullptr);
}

}  // namespace
