/*
 * Checks how a projection header is put together from a dispatch context and two optional
 * arguments. The runtime supplies the revision, the token of the last event appended or a fixed
 * default when there is none; the host, which may be null, supplies the project; the arguments
 * override the default projection id and client context. A table pairs an empty and a two-event
 * runtime with different hosts and arguments.
 */
#include "runtime/resident/resident_dispatch_context.h"

#include <gtest/gtest.h>

#include "runtime/resident/resident_runtime.h"
#include "tests/support/event_builder.h"
#include "tests/support/fake_resident_host.h"

namespace {

TEST(ResidentDispatchContext, ProjectionHeader) {
    ResidentRuntime empty;
    ResidentRuntime folded;
    ASSERT_TRUE(folded.append(EventBuilder(EventFamily::run, "run.changed").token("t-1").build(1)));
    ASSERT_TRUE(folded.append(EventBuilder(EventFamily::run, "run.changed").token("t-2").build(2)));
    FakeResidentHost host;
    host.project_id = "project-7";
    FakeResidentHost host_without_project;
    ClientContext panel_client;
    panel_client.client_session_id = "client-9";
    panel_client.locale = "de";

    struct Case {
        const char* name;
        const ResidentRuntime& runtime;
        ResidentHost* host;
        std::optional<std::string> projection_id;
        std::optional<ClientContext> client;
        std::string expected_id;
        std::string expected_revision;
        std::optional<std::string> expected_project;
        std::string expected_client_session;
    };
    const std::vector<Case> cases = {
        {"defaults", empty, nullptr, {}, {}, "projection-current-1", "projection-revision-1", {}, "client-1"},
        {"watermark_is_revision", folded, nullptr, {}, {}, "projection-current-1", "t-2", {}, "client-1"},
        {"host_project",
         empty,
         &host,
         {},
         {},
         "projection-current-1",
         "projection-revision-1",
         "project-7",
         "client-1"},
        {"host_without_project",
         empty,
         &host_without_project,
         {},
         {},
         "projection-current-1",
         "projection-revision-1",
         {},
         "client-1"},
        {"refresh_arguments", folded, &host, "projection-42", panel_client, "projection-42", "t-2", "project-7",
         "client-9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ResidentDispatchContext context{.runtime = c.runtime, .host = c.host};
        const auto header = build_projection_header(context, c.projection_id, c.client);
        ASSERT_TRUE(header);
        EXPECT_EQ(header->projection_id, c.expected_id);
        EXPECT_EQ(header->runtime_session_or_epoch, "runtime-session-1");
        EXPECT_EQ(header->projection_revision, c.expected_revision);
        EXPECT_EQ(header->workspace_id, "workspace-1");
        EXPECT_EQ(header->project_id, c.expected_project);
        EXPECT_EQ(header->client_context.client_session_id, c.expected_client_session);
        // `value_or` evaluates its argument even when the case brings a client, so the default
        // context must hold a value in every case. Comparing the whole struct also covers
        // `locale`, which the line above does not.
        EXPECT_EQ(header->client_context, c.client.value_or(*default_client_context()));
        EXPECT_FALSE(header->target_family_context);
    }
    // Two cases pass `host`, `host_project` and `refresh_arguments`, so a total of 2 means one
    // project lookup for each header built. The host without a project is a separate object and
    // does not add to this count.
    EXPECT_EQ(host.project_id_calls, 2);
}

TEST(ResidentDispatchContext, DefaultClientContextHoldsOnlyTheSession) {
    ClientContext expected;
    expected.client_session_id = "client-1";
    EXPECT_EQ(default_client_context(), expected);
}

}  // namespace
