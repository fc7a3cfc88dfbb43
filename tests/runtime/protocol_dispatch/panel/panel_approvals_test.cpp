// Which approval request is pending, when the panel shows it, and the
// control-authority buttons.
#include "runtime/protocol_dispatch/panel/panel_approvals.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/support/panel_journal_records.h"

namespace {

using namespace panel_records;

// Appends the events in the given order, which the rules tested below depend on. A refused event
// fails the test, so a row cannot pass on a shorter journal than it describes.
void fill(ResidentRuntime& runtime, const std::vector<EventEnvelope>& events) {
    for (const auto& event : events) EXPECT_TRUE(runtime.append(event));
}

// Starts from a default request, which names req-1, control flash and base revision t0, and lets
// the caller alter it. The fields hold raw JSON text, so quoted(" ") gives a blank string, "1" a
// number and "null" a JSON null, while reset() drops the key. That is how the malformed rows are
// written.
ApprovalRequest request_with(std::function<void(ApprovalRequest&)> change) {
    ApprovalRequest request;
    change(request);
    return request;
}

// Asks for an observation grant bound to one authority epoch. The epoch has to be the current one
// when the request is looked up, so passing an older token makes a stale request.
ApprovalRequest observation_request(const std::string& epoch, const std::string& id = "req-1") {
    return request_with([&](ApprovalRequest& r) {
        r.approval_request_id = quoted(id);
        r.observation_grant = observation_grant(epoch);
    });
}

// Asks for a target-action grant for a role under an epoch. Both have to agree with whoever holds
// control at lookup: assistant under the assistant's epoch, frontend_host under direct control.
ApprovalRequest target_request(const std::string& role, const std::string& epoch) {
    return request_with([&](ApprovalRequest& r) { r.target_action_grant = target_action_grant(role, epoch); });
}

// Replays short journals and checks which request, if any, still waits for an answer. Only the
// newest request is a candidate: when req-2 follows req-1 and is canceled, the result is none, not
// req-1 again. A cancellation counts if it names that request and comes after it.
TEST(PanelApprovals, PendingRequest) {
    struct Case {
        const char* name;
        std::vector<EventEnvelope> events;
        std::optional<std::string> pending;  // its approval request id
    };
    // The token of a control transition serves as the authority epoch from there on, so grants
    // made after this handoff name t9. Before any transition the epoch is direct-control-initial.
    const auto handoff = control_authority("t9", "assistant");
    // The observation rows need the assistant in control and the current epoch: with handoffs at
    // t5 and t9, a grant for t5 is stale. An issued approval settles a grant request only if it
    // comes later and names the same control, so one for erase at t11 leaves a flash request from
    // t10 waiting. The malformed rows divide the fields: an unusable id, base revision, key, text
    // or grant removes the request, while an unreadable control context leaves it pending.
    const std::vector<Case> cases = {
        {"no request", {ordinary("t1")}, std::nullopt},
        {"panel-control request", {ApprovalRequest{}.build("t1")}, "req-1"},
        {"canceled after the request", {ApprovalRequest{}.build("t1"), request_canceled("t2", "req-1")}, std::nullopt},
        {"canceled before the request", {request_canceled("t1", "req-1"), ApprovalRequest{}.build("t2")}, std::nullopt},
        {"another request canceled", {ApprovalRequest{}.build("t1"), request_canceled("t2", "req-2")}, "req-1"},
        {"only the newest request counts",
         {ApprovalRequest{}.build("t1"),
          request_with([](ApprovalRequest& r) { r.approval_request_id = quoted("req-2"); }).build("t2")},
         "req-2"},
        {"the newest canceled leaves none",
         {ApprovalRequest{}.build("t1"),
          request_with([](ApprovalRequest& r) { r.approval_request_id = quoted("req-2"); }).build("t2"),
          request_canceled("t3", "req-2")},
         std::nullopt},
        {"observation grant under the assistant's epoch", {handoff, observation_request("t9").build("t10")}, "req-1"},
        {"observation grant under direct control",
         {observation_request("direct-control-initial").build("t10")},
         std::nullopt},
        {"observation grant after control was taken back",
         {handoff, observation_request("t9").build("t10"), control_authority("t11", "direct_control")},
         std::nullopt},
        {"observation grant of an older handoff",
         {control_authority("t5", "assistant"), handoff, observation_request("t5").build("t10")},
         std::nullopt},
        {"observation grant approved",
         {handoff, observation_request("t9").build("t10"), approval_issued("t11", "flash")},
         std::nullopt},
        {"approval of another control",
         {handoff, observation_request("t9").build("t10"), approval_issued("t11", "erase")},
         "req-1"},
        {"approval issued before the request",
         {handoff, approval_issued("t10", "flash"), observation_request("t9").build("t11")},
         "req-1"},
        {"second request after the first was approved",
         {handoff, observation_request("t9", "req-1").build("t10"), approval_issued("t11", "flash"),
          observation_request("t9", "req-2").build("t12")},
         "req-2"},
        {"frontend-host grant before any transition",
         {target_request("frontend_host", "direct-control-initial").build("t1")},
         "req-1"},
        {"frontend-host grant of a stale epoch",
         {target_request("frontend_host", "direct-control-initial").build("t1"), control_authority("t2", "assistant")},
         std::nullopt},
        {"frontend-host grant at the newest transition",
         {control_authority("t2", "assistant"), control_authority("t3", "direct_control"),
          target_request("frontend_host", "t3").build("t4")},
         "req-1"},
        {"frontend-host grant approved",
         {target_request("frontend_host", "direct-control-initial").build("t1"), approval_issued("t2", "flash")},
         std::nullopt},
        {"assistant grant under direct control",
         {target_request("assistant", "direct-control-initial").build("t1")},
         std::nullopt},
        {"assistant grant under its epoch", {handoff, target_request("assistant", "t9").build("t10")}, "req-1"},
        {"observer grant", {target_request("observer", "direct-control-initial").build("t1")}, std::nullopt},
        {"unreadable observation grant",
         {handoff,
          request_with([](ApprovalRequest& r) { r.observation_grant = R"({"authority_epoch":"t9"})"; }).build("t10")},
         std::nullopt},
        // A grant key holding null asks for a grant that cannot be read, not
        // for none: the request must not stand as a plain panel-control one.
        {"null observation grant",
         {handoff, request_with([](ApprovalRequest& r) { r.observation_grant = "null"; }).build("t10")},
         std::nullopt},
        {"null target-action grant",
         {request_with([](ApprovalRequest& r) { r.target_action_grant = "null"; }).build("t1")},
         std::nullopt},
        {"null control context",
         {request_with([](ApprovalRequest& r) { r.panel_control_context = "null"; }).build("t1")},
         "req-1"},
        {"unreadable control context keeps the request",
         {request_with([](ApprovalRequest& r) { r.panel_control_context = R"({"revision":"t0"})"; }).build("t1")},
         "req-1"},
        {"blank request id",
         {request_with([](ApprovalRequest& r) { r.approval_request_id = quoted(" "); }).build("t1")},
         std::nullopt},
        {"request id no string",
         {request_with([](ApprovalRequest& r) { r.approval_request_id = "1"; }).build("t1")},
         std::nullopt},
        {"blank base revision",
         {request_with([](ApprovalRequest& r) { r.base_surface_revision = quoted(""); }).build("t1")},
         std::nullopt},
        {"control id missing",
         {request_with([](ApprovalRequest& r) { r.control_id.reset(); }).build("t1")},
         std::nullopt},
        {"blank idempotency key",
         {request_with([](ApprovalRequest& r) { r.submission_idempotency_key = quoted("\t"); }).build("t1")},
         std::nullopt},
        {"headline missing", {request_with([](ApprovalRequest& r) { r.headline.reset(); }).build("t1")}, std::nullopt},
        {"cancel label no string",
         {request_with([](ApprovalRequest& r) { r.cancel_label = "null"; }).build("t1")},
         std::nullopt},
        {"empty texts are texts",
         {request_with([](ApprovalRequest& r) {
              // Sets all three texts to the empty string through one chained assignment. These
              // texts need only be strings, whereas a blank id, base revision or key makes the
              // request unusable.
              r.headline = r.consequence = r.approve_label = quoted("");
          }).build("t1")},
         "req-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentRuntime runtime;
        fill(runtime, c.events);
        const auto pending = find_pending_approval_request(ResidentDispatchContext{.runtime = runtime});
        // Comparing optionals checks both outcomes at once: no request against nullopt, or the
        // pending request's id against the expected one.
        EXPECT_EQ(pending ? std::optional(pending->approval_request_id.text()) : std::nullopt, c.pending);
    }
}

// Reads one request back field by field, with a grant and a control context set, to show that
// parsing loses neither.
TEST(PanelApprovals, PendingRequestHoldsTheRecord) {
    ResidentRuntime runtime;
    ProtocolPanelControl control;
    control.control_id = "flash";
    control.label = "Flash";
    // The lookup is given no offered controls, so it hands this context back as stored; comparing
    // it with the panel is left to build_approval_request_view.
    const PanelControlApprovalContext context{.revision = "t0", .control = control};
    // The handoff comes first because an observation grant for t9 is pending only while the
    // assistant holds control under that epoch.
    fill(runtime, {control_authority("t9", "assistant"), request_with([&](ApprovalRequest& r) {
                                                             r.observation_grant = observation_grant("t9");
                                                             r.panel_control_context = control_context(context);
                                                         }).build("t10")});
    const auto pending = find_pending_approval_request(ResidentDispatchContext{.runtime = runtime});
    ASSERT_TRUE(pending);
    EXPECT_EQ(pending->base_surface_revision, "t0");
    EXPECT_EQ(pending->control_id, "flash");
    EXPECT_EQ(pending->submission_idempotency_key, "key-1");
    EXPECT_EQ(pending->headline, "Flash the board?");
    EXPECT_EQ(pending->consequence, "The board is rewritten.");
    EXPECT_EQ(pending->approve_label, "Approve");
    EXPECT_EQ(pending->cancel_label, "Cancel");
    // The ordering token is that of the journal event carrying the request.
    EXPECT_EQ(pending->ordering_token, "t10");
    ASSERT_TRUE(pending->observation_grant);
    EXPECT_EQ(pending->observation_grant->authority_epoch, "t9");
    // An absent grant stays nullopt; a grant key holding null would have made the whole request
    // unusable.
    EXPECT_EQ(pending->target_action_grant, std::nullopt);
    EXPECT_EQ(pending->panel_control_context, context);
}

// approval_issued_for_control takes the request's position in the journal and counts only the
// records after it.
TEST(PanelApprovals, IssuedApprovalsCountOnlyAfterTheRequest) {
    // Positions: 0 issues flash, 1 is the request, 2 issues erase, 3 issues flash again.
    const auto journal = read_panel_journal({approval_issued("t1", "flash"), ApprovalRequest{}.build("t2"),
                                             approval_issued("t3", "erase"), approval_issued("t4", "flash")});
    const auto* payload = approval_request_payload(journal.records[1], "panel_control_approval_requested");
    ASSERT_NE(payload, nullptr);
    // From position 1, the erase approval at 2 names another control and the flash one at 3
    // matches; the flash approval at 0 is too early to count.
    EXPECT_TRUE(approval_issued_for_control(journal, 1, *payload));
    // The same request placed at the end of the journal: the earlier issues
    // answered something else.
    EXPECT_FALSE(approval_issued_for_control(journal, 3, *payload));
    // Without a control_id there is nothing to match, so even the flash approval at 3 does not
    // count.
    codec::JsonObject without_control = *payload;
    without_control.erase("control_id");
    EXPECT_FALSE(approval_issued_for_control(journal, 1, without_control));
}

// A control that needs approval, as a host would offer it.
ProtocolPanelControl flash_control() {
    ProtocolPanelControl control;
    control.control_id = "flash";
    control.label = "Flash";
    control.enabled = true;
    // This classification is enough to make the control need approval: approval_required is not
    // set here, and the rows below that lower or clear the classification show the request only
    // when that flag is set.
    control.risk_safety_classification = RiskSafetyClassification::flashing_programming;
    control.event_kind = ProtocolPanelControlEventKind::submit_workflow_action;
    return control;
}

// Kept whole: a table of cases; its rows read best side by side.
TEST(PanelApprovals, RequestView) {
    // A request can be pending and still not be shown. build_approval_request_view adds its own
    // conditions: the given authority and, for a panel-control request, the controls on offer and
    // the context it was made under.
    const auto flash = flash_control();
    // Copies flash and alters the copy, so a row differs from the qualifying control in just the
    // fields it names.
    const auto changed = [&](std::function<void(ProtocolPanelControl&)> change) {
        auto control = flash;
        change(control);
        return control;
    };
    ProtocolPresentationObject label_object;
    label_object.presentation_id = "label-1";
    label_object.purpose = "label";
    label_object.text = "Approve while connected";
    // The catalog may replace the wording of the approve-until-disconnect label; the view takes it
    // from the object's text.
    const ResidentPresentationHost catalog_host{
        .catalog = {{"observation-assistant-approve-until-disconnect", label_object}}};
    // The key is present but holds no object. The view then falls back to the same built-in label
    // as it uses without a host.
    const ResidentPresentationHost empty_entry_host{
        .catalog = {{"observation-assistant-approve-until-disconnect", std::nullopt}}};

    const auto assistant = ProtocolControlAuthority::assistant;
    const auto direct = ProtocolControlAuthority::direct_control;
    const auto handoff = control_authority("t9", "assistant");
    // The panel-control request asks under the context the panel had just
    // before the request was appended: the handoff at t9.
    const auto panel_request = [&](const ProtocolPanelControl& control, const std::string& revision = "t9") {
        // The context is stored with the request, and the view compares it with one for the
        // present journal and controls: both the revision and the whole control must still be
        // equal.
        return request_with([&](ApprovalRequest& r) {
                   r.panel_control_context = control_context({.revision = revision, .control = control});
               })
            .build("t10");
    };
    using Kind = ProtocolPanelApprovalSubmissionKind;
    struct Case {
        const char* name;
        std::vector<EventEnvelope> events;
        ProtocolControlAuthority authority;
        std::vector<ProtocolPanelControl> controls;
        const ResidentPresentationHost* presentation_host;
        // nullopt means that no view may be returned. The label below is expected only where the
        // request asks for an observation grant.
        std::optional<Kind> shown;
        std::optional<std::string> until_disconnect_label;
    };
    // Revision rows: the request at t10 and the approval records at t11 and t12 are bookkeeping
    // and leave the revision at t9, so the request stays visible; an ordinary event at t11 moves
    // it on and hides the request. Control rows: a renamed, disabled, hidden or withdrawn control
    // hides it too. Where two offered controls share the id, the disabled one is passed over and
    // the enabled one compared. Grant rows offer no controls at all, since a grant request does
    // not depend on them.
    const std::vector<Case> cases = {
        {"no request", {handoff}, assistant, {flash}, nullptr, std::nullopt, std::nullopt},
        {"panel control under the assistant",
         {handoff, panel_request(flash)},
         assistant,
         {flash},
         nullptr,
         Kind::panel_control,
         std::nullopt},
        {"panel control under direct control",
         {handoff, panel_request(flash)},
         direct,
         {flash},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"context taken before a bookkeeping record",
         {handoff, panel_request(flash), approval_consumed("t11"), approval_issued("t12", "erase")},
         assistant,
         {flash},
         nullptr,
         Kind::panel_control,
         std::nullopt},
        {"context taken before an ordinary event",
         {handoff, panel_request(flash), ordinary("t11")},
         assistant,
         {flash},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"control no longer offered",
         {handoff, panel_request(flash)},
         assistant,
         {},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"control changed since",
         {handoff, panel_request(flash)},
         assistant,
         {changed([](ProtocolPanelControl& c) { c.label = "Flash now"; })},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"control disabled",
         {handoff, panel_request(changed([](ProtocolPanelControl& c) { c.enabled = false; }))},
         assistant,
         {changed([](ProtocolPanelControl& c) { c.enabled = false; })},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"control hidden",
         {handoff, panel_request(changed([](ProtocolPanelControl& c) { c.hidden = true; }))},
         assistant,
         {changed([](ProtocolPanelControl& c) { c.hidden = true; })},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"low-risk control",
         {handoff, panel_request(changed([](ProtocolPanelControl& c) {
              // The stored context and the offered control get the same change, so they still
              // match and the low risk alone keeps the request hidden.
              c.risk_safety_classification = RiskSafetyClassification::simulation_test_only_operation;
          }))},
         assistant,
         {changed([](ProtocolPanelControl& c) {
             c.risk_safety_classification = RiskSafetyClassification::simulation_test_only_operation;
         })},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"low-risk control that requires approval",
         {handoff, panel_request(changed([](ProtocolPanelControl& c) {
              // With the classification cleared, the approval_required flag alone makes the
              // control qualify.
              c.risk_safety_classification.reset();
              c.approval_required = true;
          }))},
         assistant,
         {changed([](ProtocolPanelControl& c) {
             // Has to repeat the change made in the request, or the contexts would differ and hide
             // the request whatever the flag says.
             c.risk_safety_classification.reset();
             c.approval_required = true;
         })},
         nullptr,
         Kind::panel_control,
         std::nullopt},
        {"the first qualifying control of that id is compared",
         {handoff, panel_request(flash)},
         assistant,
         {changed([](ProtocolPanelControl& c) { c.enabled = false; }), flash},
         nullptr,
         Kind::panel_control,
         std::nullopt},
        {"panel control without a context",
         {handoff, ApprovalRequest{}.build("t10")},
         assistant,
         {flash},
         nullptr,
         std::nullopt,
         std::nullopt},
        {"observation grant without a presentation host",
         {handoff, observation_request("t9").build("t10")},
         assistant,
         {},
         nullptr,
         Kind::observation_grant,
         "Approve until Disconnect"},
        {"observation grant with the catalog label",
         {handoff, observation_request("t9").build("t10")},
         assistant,
         {},
         &catalog_host,
         Kind::observation_grant,
         "Approve while connected"},
        {"catalog entry without an object",
         {handoff, observation_request("t9").build("t10")},
         assistant,
         {},
         &empty_entry_host,
         Kind::observation_grant,
         "Approve until Disconnect"},
        {"frontend-host grant shown under direct control",
         {target_request("frontend_host", "direct-control-initial").build("t1")},
         direct,
         {},
         nullptr,
         Kind::target_action_grant,
         std::nullopt},
        {"assistant grant shown under the assistant",
         {handoff, target_request("assistant", "t9").build("t10")},
         assistant,
         {},
         nullptr,
         Kind::target_action_grant,
         std::nullopt},
        {"both grants",
         {handoff, request_with([](ApprovalRequest& r) {
                       // With both grants in one request, the target-action grant decides the
                       // submission kind, while the observation grant still brings its
                       // until-disconnect label.
                       r.observation_grant = observation_grant("t9");
                       r.target_action_grant = target_action_grant("assistant", "t9");
                   }).build("t10")},
         assistant,
         {},
         nullptr,
         Kind::target_action_grant,
         "Approve until Disconnect"},
    };
    // The surface id and revision are the caller's and are copied into the view. The requests were
    // made on base revision t0, and that difference does not keep them from being shown.
    const Identifier surface_id = "workflow-panel";
    const OrderingToken surface_revision = "t10-current";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ResidentRuntime runtime;
        fill(runtime, c.events);
        // No owner or live capture is set, so the context revision is the bare token, such as the
        // t9 that panel_request stores.
        const ResidentDispatchContext context{.runtime = runtime, .presentation_host = c.presentation_host};
        const auto view = build_approval_request_view(context, surface_id, surface_revision, c.authority, c.controls);
        // Ends the test on a mismatch, because c.shown is dereferenced below as soon as a view
        // exists.
        ASSERT_EQ(view.has_value(), c.shown.has_value());
        if (!view) continue;
        EXPECT_EQ(view->submission_kind, *c.shown);
        EXPECT_EQ(view->approve_until_disconnect_label, c.until_disconnect_label);
        EXPECT_EQ(view->surface_id, "workflow-panel");
        EXPECT_EQ(view->surface_revision, "t10-current");
    }
}

// Pins the exact JSON text, including the order of keys. There is no key for the until-disconnect
// label, as this request carries no observation grant: an absent label is left out instead of
// being written as null.
TEST(PanelApprovals, RequestViewRecord) {
    ResidentRuntime runtime;
    fill(runtime, {target_request("frontend_host", "direct-control-initial").build("t1")});
    const auto view = build_approval_request_view(ResidentDispatchContext{.runtime = runtime}, "workflow-panel",
                                                  "panel-rev-2", ProtocolControlAuthority::direct_control, {});
    ASSERT_TRUE(view);
    EXPECT_EQ(codec::write_json_text(*view),
              R"({"approval_request_id":"req-1","surface_id":"workflow-panel","surface_revision":"panel-rev-2",)"
              R"("control_id":"flash","submission_kind":"target_action_grant","submission_idempotency_key":"key-1",)"
              R"("headline":"Flash the board?","consequence":"The board is rewritten.","approve_label":"Approve",)"
              R"("cancel_label":"Cancel"})");
}

// The revision starts from the newest record that is not approval bookkeeping, so the request at
// t8 is passed over and t7 is used. Owner o1 and the live capture are then appended, giving
// t7-resident-o1-observation-live-capture-started; the owner's 4 does not appear.
TEST(PanelApprovals, ControlApprovalContext) {
    ResidentRuntime runtime;
    fill(runtime, {ordinary("t7"), ApprovalRequest{}.build("t8")});
    const ResidentDispatchContext context{.runtime = runtime, .owner = ResidentOwner{"o1", 4}, .live = true};
    const auto approval = build_control_approval_context(context, flash_control());
    EXPECT_EQ(approval.revision, "t7-resident-o1-observation-live-capture-started");
    EXPECT_EQ(approval.control, flash_control());
}

// Equality of contexts decides whether a stored panel-control request still fits the panel, so a
// difference deep inside an optional or a variant has to be noticed.
TEST(PanelApprovals, ContextEquality) {
    const auto with_value = [](std::optional<ProtocolPanelControlEventValue> value) {
        auto control = flash_control();
        control.value = std::move(value);
        return PanelControlApprovalContext{.revision = "t7", .control = control};
    };
    const auto authority_value = [](ProtocolControlAuthorityTransitionKind transition) {
        return ProtocolPanelControlEventValue{ProtocolControlAuthorityAction{"act", transition}};
    };
    // This value and the next hold the same variant alternative with the same action id and differ
    // only in transition, which checks that the contents are compared and not just the
    // alternative.
    const auto handoff = authority_value(ProtocolControlAuthorityTransitionKind::operator_handoff_to_assistant);
    const auto surrender = authority_value(ProtocolControlAuthorityTransitionKind::agent_surrender_to_direct_control);
    const auto answer = ProtocolPanelControlEventValue{ProtocolInteractionAnswer{InteractionAnswer{"act", "yes"}}};
    auto reason = with_value(handoff);
    reason.control.reason_or_blocker = "busy";
    auto revision = with_value(handoff);
    revision.revision = "t8";

    struct Case {
        const char* name;
        PanelControlApprovalContext a;
        PanelControlApprovalContext b;
        bool equal;
    };
    const std::vector<Case> cases = {
        {"same", with_value(handoff), with_value(handoff), true},
        {"both values absent", with_value(std::nullopt), with_value(std::nullopt), true},
        {"value absent on one side", with_value(std::nullopt), with_value(handoff), false},
        {"other variant", with_value(handoff), with_value(answer), false},
        {"same variant, other field", with_value(handoff), with_value(surrender), false},
        {"optional field on one side", with_value(handoff), reason, false},
        {"other revision", with_value(handoff), revision, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Swapped operands have to agree, which matters most where only one side holds an
        // optional.
        EXPECT_EQ(c.b == c.a, c.equal);
    }
}

// The buttons depend on who holds control: direct control gets the handoff alone, the assistant
// gets surrender and then takeover.
TEST(PanelApprovals, ControlAuthorityActions) {
    const auto direct = control_authority_actions(ProtocolControlAuthority::direct_control);
    ASSERT_TRUE(direct);
    std::string direct_text;
    // Writes one line of JSON for each control, so the comparison also fixes how many there are
    // and in which order.
    for (const auto& control : *direct) direct_text += codec::write_json_text(control) + "\n";
    // The control_id is repeated as the action_id inside the value, so a change to one has to be
    // made to the other as well.
    EXPECT_EQ(direct_text,
              R"({"control_id":"control-authority-handoff-to-assistant","label":"Hand off to Assistant",)"
              R"("emphasis":"positive","kind":"button","enabled":true,"hidden":false,"delegation_eligible":false,)"
              R"("approval_required":false,"risk_safety_classification":"local_metadata_write",)"
              R"("event_kind":"submit_control_authority_action","value":{"control_authority_action":)"
              R"({"action_id":"control-authority-handoff-to-assistant","transition":"operator_handoff_to_assistant"}}})"
              "\n");

    // Under the assistant there are two ways back to direct control, told apart by transition: the
    // agent surrenders it, or the operator takes it over.
    const auto assistant = control_authority_actions(ProtocolControlAuthority::assistant);
    ASSERT_TRUE(assistant);
    std::string assistant_text;
    for (const auto& control : *assistant) assistant_text += codec::write_json_text(control) + "\n";
    EXPECT_EQ(assistant_text,
              R"({"control_id":"control-authority-agent-surrender-to-direct-control","label":"Surrender control",)"
              R"("emphasis":"warning","kind":"button","enabled":true,"hidden":false,"delegation_eligible":false,)"
              R"("approval_required":false,"risk_safety_classification":"local_metadata_write",)"
              R"("event_kind":"submit_control_authority_action","value":{"control_authority_action":)"
              R"({"action_id":"control-authority-agent-surrender-to-direct-control",)"
              R"("transition":"agent_surrender_to_direct_control"}}})"
              "\n"
              R"({"control_id":"control-authority-operator-takeover-to-direct-control","label":"Take over control",)"
              R"("emphasis":"warning","kind":"button","enabled":true,"hidden":false,"delegation_eligible":false,)"
              R"("approval_required":false,"risk_safety_classification":"local_metadata_write",)"
              R"("event_kind":"submit_control_authority_action","value":{"control_authority_action":)"
              R"({"action_id":"control-authority-operator-takeover-to-direct-control",)"
              R"("transition":"operator_takeover_to_direct_control"}}})"
              "\n");
}

}  // namespace
