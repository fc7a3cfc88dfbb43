// Panel builds and snapshot reads on several threads while the owner appends
// to the journal and updates the connection-authority state.  Built with
// ThreadSanitizer this shows the locking of both runtimes and their order;
// in any build each reader checks that what it sees only moves forward.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "runtime/connection_authority/snapshot_read.h"
#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/protocol_dispatch/panel/panel_surface.h"
#include "runtime/resident/resident_dispatch_context.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/support/event_builder.h"
#include "tests/support/fake_resident_host.h"

namespace {

constexpr int kEvents = 300;
constexpr int kPanelThreads = 3;
constexpr int kSnapshotThreads = 2;

ConnectionAuthorityScope project_scope() { return {Identifier("project-1"), std::nullopt}; }

// The leading number of a token "token-<n>..." (0 for any other base).
int token_number(std::string_view token) {
    constexpr std::string_view prefix = "token-";
    if (!token.starts_with(prefix)) return 0;
    return std::stoi(std::string(token.substr(prefix.size())));
}

TEST(PanelThreads, BuildsAndSnapshotReadsWhileTheOwnerAppendsAndUpdates) {
    ResidentRuntime runtime;
    ConnectionAuthorityRuntime authority;
    authority.base_snapshot.scope = project_scope();
    authority.stamp_state.owner_instance_id = "owner-1";

    std::atomic<bool> owner_done{false};
    std::atomic<int> failures{0};
    const auto check = [&](bool condition) {
        if (!condition) failures.fetch_add(1);
    };

    std::vector<std::thread> threads;
    for (int t = 0; t < kPanelThreads; ++t) {
        threads.emplace_back([&] {
            // Each thread has its own host: a host is called on the thread that
            // builds, never shared.
            FakeResidentHost host;
            host.project_id = "project-1";
            const ResidentDispatchContext context{
                .runtime = runtime, .host = &host, .authority_runtime = &authority, .owner = std::nullopt};
            int last_token = 0;
            // The pass that starts after the owner is done sees the last event.
            for (bool last_pass = false; !last_pass;) {
                last_pass = owner_done.load();
                const auto surface = build_panel_surface(context, Identifier("workflow-panel"));
                check(surface.has_value());
                if (!surface) continue;
                const int token = token_number(surface->surface_revision.text());
                check(token >= last_token);
                last_token = token;
                const PanelHostInput& input = host.panel_inputs.back();
                check(input.connection_overview.has_value());
                // The header names the state that was projected, however the
                // appends fell between the build's reads.
                check(input.projection.projection_revision == input.projection.source_watermark);
                host.panel_inputs.clear();
            }
            check(last_token == kEvents);
        });
    }
    for (int t = 0; t < kSnapshotThreads; ++t) {
        threads.emplace_back([&] {
            std::uint64_t last_revision = 0;
            for (bool last_pass = false; !last_pass;) {
                last_pass = owner_done.load();
                const auto answer = read_connection_authority_snapshot(authority, project_scope(), std::nullopt);
                const std::uint64_t revision = answer.snapshot.authority_revision;
                check(revision >= last_revision);
                last_revision = revision;
            }
            check(last_revision == kEvents);
        });
    }

    for (int seq = 1; seq <= kEvents; ++seq) {
        const auto state = seq % 4 == 0 ? LifecycleStateName::passed : LifecycleStateName::active;
        if (!runtime.append(EventBuilder(EventFamily::run, "run.changed")
                                .run("run-" + std::to_string(seq % 5))
                                .next(state)
                                .build(seq))) {
            failures.fetch_add(1);
        }
        authority.update([seq](ConnectionAuthorityRuntime& r) {
            r.base_snapshot.authority_revision = static_cast<std::uint64_t>(seq);
        });
    }
    owner_done.store(true);
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
}

// A host that, asked for the project while the header is built, lets the
// owner append first: the append falls between the header's read of the
// watermark and the read of the state it projects, on every build.
class AppendingHost : public FakeResidentHost {
public:
    explicit AppendingHost(ResidentRuntime& runtime) : runtime_(runtime) {}
    std::optional<std::string_view> current_project_id() override {
        appended = runtime_
                       .append(EventBuilder(EventFamily::run, "run.changed")
                                   .run("run-1")
                                   .next(LifecycleStateName::active)
                                   .build(++sequence))
                       .has_value();
        return FakeResidentHost::current_project_id();
    }
    int sequence = 0;
    bool appended = false;

private:
    ResidentRuntime& runtime_;
};

TEST(PanelThreads, AnAppendBetweenTheHeaderAndTheProjectionLeavesThemOneState) {
    ResidentRuntime runtime;
    AppendingHost host(runtime);
    const ResidentDispatchContext context{.runtime = runtime, .host = &host};
    for (int build = 1; build <= 2; ++build) {
        SCOPED_TRACE(build);
        const auto surface = build_panel_surface(context, Identifier("workflow-panel"));
        ASSERT_TRUE(surface.has_value());
        ASSERT_TRUE(host.appended);
        const ProjectionEnvelope& projection = host.panel_inputs.back().projection;
        EXPECT_EQ(projection.source_watermark, "token-" + std::to_string(build));
        EXPECT_EQ(projection.projection_revision, "token-" + std::to_string(build));
    }
}

}  // namespace
