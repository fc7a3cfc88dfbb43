/*
 * Lets one owner thread change a runtime's content while four others read snapshots, and checks
 * that no read sees a half-made change or a stamp that lags behind the content. Changes go through
 * the runtime's update call, and reads may advance the publication revision themselves. Each
 * reader counts failures in its own log, which the main thread judges after joining.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/connection_authority/snapshot_read.h"

namespace {

constexpr int kUpdates = 300;
constexpr int kReaders = 4;

ConnectionAuthorityScope project_scope() { return {Identifier("project-1"), std::nullopt}; }

// Every update writes the same number into two members, so a snapshot copied
// while the owner is half-way through shows two different numbers.
void set_content(ConnectionAuthorityRuntime& r, std::uint64_t n) {
    r.base_snapshot.authority_revision = n;
    r.base_snapshot.catalog_revision_id = std::to_string(n);
    ConnectionStoredAssignmentControlResult stored;
    stored.command_id = "command-" + std::to_string(n);
    stored.control.effect_fence.scope = project_scope();
    r.assignment_control_results[n] = stored;
}

struct ReaderLog {
    int reads = 0;
    int torn = 0;
    int revision_went_back = 0;
    int content_moved_without_revision = 0;
    int bad_receipts = 0;
};

TEST(ConnectionAuthorityReaders, OwnerUpdatesWhileThreadsRead) {
    ConnectionAuthorityRuntime runtime;
    runtime.base_snapshot.schema_version = 27;
    runtime.base_snapshot.scope = project_scope();
    runtime.stamp_state.owner_instance_id = "owner-1";
    runtime.stamp_state.publication_revision = 0;
    set_content(runtime, 0);

    ConnectionAssignmentReceiptQuery query;
    // Stored by the first set_content call, before the threads start, so it exists during every
    // read. The test asks only that a receipt comes back, not which outcome it has.
    query.command_id = Identifier("command-0");
    query.control.effect_fence = {project_scope(),      0, Identifier("catalog"), 0, Identifier("action"),
                                  Identifier("control")};

    std::atomic<bool> done{false};
    // Sized before the threads start and not resized later, so each reader's reference to its own
    // entry stays valid.
    std::vector<ReaderLog> logs(kReaders);
    std::vector<std::thread> readers;
    for (int i = 0; i < kReaders; ++i) {
        readers.emplace_back([&, i] {
            ReaderLog& log = logs[i];
            std::uint64_t last_revision = 0;
            std::uint64_t last_content = 0;
            // At least a few reads even if the owner finishes first.
            while (!done.load() || log.reads < 20) {
                const auto answer = read_connection_authority_snapshot(runtime, project_scope(), query);
                ++log.reads;
                const auto& s = answer.snapshot;
                if (s.catalog_revision_id != std::to_string(s.authority_revision)) ++log.torn;
                if (!answer.assignment_receipt) ++log.bad_receipts;
                const auto& stamp = std::get<ConnectionSnapshotStamp::Current>(s.publication_stamp.value);
                if (stamp.revision.value < last_revision) ++log.revision_went_back;
                // If a reader saw content 7 at revision 3 and next sees content 9, the revision
                // has to be 4 or more. Equal content may keep its revision.
                if (s.authority_revision > last_content && stamp.revision.value <= last_revision)
                    ++log.content_moved_without_revision;
                last_revision = stamp.revision.value;
                last_content = s.authority_revision;
            }
        });
    }
    for (std::uint64_t n = 1; n <= kUpdates; ++n)
        runtime.update([n](ConnectionAuthorityRuntime& r) { set_content(r, n); });
    // Set after the last update, so readers run through all the changes; the joins then make their
    // plain counters readable here.
    done = true;
    for (auto& t : readers) t.join();

    for (const auto& log : logs) {
        EXPECT_GE(log.reads, 20);
        EXPECT_EQ(log.torn, 0);
        EXPECT_EQ(log.revision_went_back, 0);
        EXPECT_EQ(log.content_moved_without_revision, 0);
        EXPECT_EQ(log.bad_receipts, 0);
    }
    // The last content is published once more at most, whatever the
    // interleaving: the revision never runs ahead of the distinct contents.
    const auto final_read = publish_connection_authority_snapshot(runtime);
    const auto revision = std::get<ConnectionSnapshotStamp::Current>(final_read.publication_stamp.value).revision.value;
    // Contents 0 to 300 are 301 distinct ones. Contents that no read saw use up no revision, so
    // the number may be lower.
    EXPECT_LE(revision, static_cast<std::uint64_t>(kUpdates) + 1);
    EXPECT_EQ(final_read.authority_revision, static_cast<std::uint64_t>(kUpdates));
}

}  // namespace
