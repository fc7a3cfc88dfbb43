#include "runtime/resident/resident_runtime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/event_builder.h"

namespace {

// The number in a builder's default token "token-<n>".
int token_number(const std::optional<std::string>& token) {
    return token ? std::stoi(token->substr(token->find('-') + 1)) : 0;
}

// One thread appends while others read.  Built with ThreadSanitizer this
// shows the locking; in any build each reader checks that what it sees only
// moves forward and that every copy it gets is a whole journal prefix.  A
// reader reads once for each append it has seen, while the next one is
// being made: readers that read without pause kept the appender waiting on
// the lock, and under ThreadSanitizer the same build took from 46 s to
// 155 s, as the machine's other work allowed.
TEST(ResidentRuntime, ReadersSeeTheJournalOnlyGrowWhileOneThreadAppends) {
    constexpr int events = 2000;
    constexpr int readers = 4;
    ResidentRuntime runtime;
    std::atomic<bool> appending{true};
    std::atomic<int> appended{0};
    std::atomic<int> reading{0};
    std::atomic<int> failures{0};

    std::vector<std::thread> threads;
    for (int r = 0; r < readers; ++r) {
        threads.emplace_back([&, r] {
            int last_watermark = 0;
            std::size_t last_length = 0;
            const auto check = [&](bool cond) {
                if (!cond) failures.fetch_add(1);
            };
            int seen = -1;
            for (int pass = 0;; ++pass) {
                while (appending.load() && appended.load() == seen) std::this_thread::yield();
                seen = appended.load();
                const bool last_pass = !appending.load();
                const int watermark = token_number(runtime.source_watermark());
                check(watermark >= last_watermark);
                last_watermark = watermark;

                const auto page = runtime.query_journal_events(
                    EventFilter{"token-" + std::to_string(watermark / 2 + 1), {}, {}, {}}, 8);
                for (std::size_t i = 0; i < page.size(); ++i)
                    check(token_number(page[i].ordering_token) == watermark / 2 + 2 + static_cast<int>(i));

                runtime.find_run_state("run-" + std::to_string(watermark % 7));
                runtime.visible_interaction_requests();
                runtime.notices_for_run("run-1");
                if (pass % 200 == r) {
                    const auto journal = runtime.clone_journal();
                    check(journal.size() >= last_length);
                    last_length = journal.size();
                    for (std::size_t i = 0; i < journal.size(); ++i)
                        check(journal[i].ordering_token == "token-" + std::to_string(i + 1));
                    check(runtime.inspect_projection_health().caught_up);
                }
                if (pass == 0) reading.fetch_add(1);
                if (last_pass) break;
            }
            check(last_watermark == events);
        });
    }
    // The appends begin once every reader is reading.
    while (reading.load() < readers) std::this_thread::yield();
    for (int seq = 1; seq <= events; ++seq) {
        const auto state = seq % 3 == 0 ? LifecycleStateName::passed : LifecycleStateName::active;
        auto event = EventBuilder(EventFamily::run, "run.changed")
                         .run("run-" + std::to_string(seq % 7))
                         .next(state)
                         .reason(ReasonKind::worker)
                         .build(seq);
        if (!runtime.append(std::move(event))) failures.fetch_add(1);
        appended.store(seq);
    }
    appending.store(false);
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(runtime.clone_journal().size(), static_cast<std::size_t>(events));
}

}  // namespace
