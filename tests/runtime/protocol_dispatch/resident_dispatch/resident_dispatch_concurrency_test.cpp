/*
 * Runs a main thread that appends events and updates an authority state against four threads that
 * read both through the dispatcher. Each reader keeps a cursor token and pages forward with it,
 * expecting token-1, token-2 and so on without a gap, and after each round of paging makes one
 * read of another kind. An atomic flag tells the readers when the appends are over, and an atomic
 * counter gathers failed checks from the threads. The totals are compared after the joins, when no
 * reader runs any more.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "protocol/envelope/request_payload.h"
#include "protocol/envelope/response_payload.h"
#include "runtime/connection_authority_derivation/runtime_state.h"
#include "runtime/protocol_dispatch/resident_dispatch/resident_dispatch.h"
#include "runtime/resident/resident_runtime.h"
#include "tests/runtime/protocol_dispatch/resident_dispatch/resident_requests.h"
#include "tests/support/event_builder.h"

namespace {

using Kind = ProtocolOperationKind;
using Answer = ProtocolResponseKind;
using namespace resident_requests;

constexpr int kEvents = 1500;
constexpr int kReaders = 4;

// Null covers both an error pair and an answer of another kind, so a reader tests one pointer. The
// enumerator's value serves as the variant index, so the enum and the variant's alternatives must
// stand in the same order.
template <Answer K> const auto* body_of(const ResidentDispatchResult& result) {
    return result ? std::get_if<static_cast<std::size_t>(K)>(&result->value) : nullptr;
}

ProtocolRequestPayload query(std::optional<std::string> after) {
    ProtocolEventCursor cursor;
    // 1500 events are 214 pages of 7 and 2 over, so a reader must also meet a page that is not
    // full.
    cursor.max_events = 7;
    if (after) cursor.after_ordering_token = OrderingToken(*after);
    return request_of<Kind::query_events>(std::move(cursor));
}

ConnectionAuthorityScope project_scope() { return {Identifier("project-1"), std::nullopt}; }

// The owner appends to the journal and updates the authority state while
// readers page through the journal, poll, ask for health and projections and
// read snapshots through the dispatcher.  Built with ThreadSanitizer this
// shows the locking; in any build each reader checks that its pages join up
// with no event missing or repeated, whatever the appends in between.
TEST(ResidentDispatchThreads, ReadersPageWhileTheOwnerAppends) {
    ResidentRuntime runtime;
    ConnectionAuthorityRuntime authority;
    authority.base_snapshot.scope = project_scope();
    authority.stamp_state.owner_instance_id = "owner-1";
    authority.stamp_state.publication_revision = 0;
    const ResidentDispatchContext context{.runtime = runtime, .authority_runtime = &authority};

    std::atomic<bool> appending{true};
    std::atomic<int> failures{0};
    // Each reader writes its own element and the main thread reads them after the joins, so these
    // need no lock.
    std::vector<int> paged(kReaders, 0);
    std::vector<std::thread> readers;
    for (int r = 0; r < kReaders; ++r) {
        readers.emplace_back([&, r] {
            const auto check = [&](bool ok) {
                if (!ok) failures.fetch_add(1);
            };
            std::optional<std::string> after;
            int next_expected = 1;
            for (int pass = 0;; ++pass) {
                // The flag is read before paging. Once it is false all appends are done, so the
                // paging that follows reaches the last event; read after the paging, it could hide
                // events appended in between.
                const bool last_pass = !appending.load();
                // Page to the end of what the journal holds now.
                for (bool more = true; more;) {
                    const auto result = dispatch(context, query(after));
                    const auto* batch = body_of<Answer::event_batch>(result);
                    check(batch != nullptr);
                    // Leaving here keeps paged[r] at 0, so the final count fails as well as the
                    // counter.
                    if (!batch) return;
                    for (const auto& event : batch->events)
                        check(event.envelope.ordering_token == "token-" + std::to_string(next_expected++));
                    // A batch from a still empty journal carries no token; the cursor then stays
                    // unset and the next query starts at the first event.
                    if (batch->next_cursor.after_ordering_token)
                        after = batch->next_cursor.after_ordering_token->text();
                    more = batch->has_more;
                }
                // One of the other reads per pass, each answering its own kind.
                ResidentDispatchResult other;
                bool answered = false;
                switch (pass % 4) {
                    case 0:
                        other = dispatch(context, request_of<Kind::poll_events>());
                        answered = body_of<Answer::events>(other) != nullptr;
                        break;
                    case 1: {
                        other = dispatch(context, request_of<Kind::inspect_runtime_health>());
                        const auto* health = body_of<Answer::runtime_health>(other);
                        // Any status but ready counts as a failure, even when the read overlaps an
                        // append.
                        answered = health && health->status == ProtocolRuntimeHealthStatus::ready;
                        break;
                    }
                    case 2: {
                        // The revision names the state that was projected.
                        other = dispatch(context, request_of<Kind::refresh_projection>());
                        const auto* projection = body_of<Answer::projection>(other);
                        answered = projection &&
                                   projection->envelope.projection_revision == projection->envelope.source_watermark;
                        break;
                    }
                    default: {
                        ProtocolReadConnectionAuthoritySnapshot read;
                        read.scope = project_scope();
                        other = dispatch(context, request_of<Kind::read_connection_authority_snapshot>(read));
                        answered = body_of<Answer::connection_authority_snapshot>(other) != nullptr;
                    }
                }
                check(answered);
                if (last_pass) break;
            }
            paged[r] = next_expected - 1;
        });
    }
    for (int seq = 1; seq <= kEvents; ++seq) {
        if (!runtime.append(EventBuilder(EventFamily::run, "run.changed")
                                .run("run-" + std::to_string(seq % 5))
                                .next(LifecycleStateName::active)
                                .build(seq)))
            failures.fetch_add(1);
        // This makes 30 updates, with revisions 50, 100 and on to 1500, spread among the appends
        // so that they can overlap the snapshot reads.
        if (seq % 50 == 0)
            authority.update([seq](ConnectionAuthorityRuntime& state) {
                state.base_snapshot.authority_revision = static_cast<std::uint64_t>(seq);
            });
    }
    appending.store(false);
    for (auto& reader : readers) reader.join();
    EXPECT_EQ(failures.load(), 0);
    // The count grows by one for each event seen, so a missing tail shows here even if all the
    // tokens before it matched.
    for (int r = 0; r < kReaders; ++r) EXPECT_EQ(paged[r], kEvents) << r;
}

}  // namespace
