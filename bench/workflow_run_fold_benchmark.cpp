// Folding the resident runtime's event journal into the workflow-run read
// model at 100k and 1M events, beside the floor of reading every event of
// the same journal once: the fold should stay a constant factor above that
// floor, so that ten times the journal costs about ten times the fold.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/projection/workflow_run_projection_state.h"
#include "tests/support/event_builder.h"

namespace {

using L = LifecycleStateName;

StageResult stage_result(StageResultStatus status) {
    StageResult result;
    result.stage_kind = "build";
    result.status = status;
    return result;
}

// Runs of about a dozen events each: planned, active, three stages that
// start and pass, a notice, an accepted command, and every tenth run an
// interaction that is shown and answered; then the run passes.  Every kind
// of list in the read model grows with the journal.
std::vector<EventEnvelope> make_journal(std::size_t events) {
    std::vector<EventEnvelope> journal;
    journal.reserve(events + 16);
    int seq = 0;
    for (std::size_t r = 0; journal.size() < events; ++r) {
        const std::string run = "run-" + std::to_string(r);
        const auto add = [&](EventBuilder builder) { journal.push_back(builder.build(++seq)); };
        add(EventBuilder(EventFamily::run, "run.changed").run(run).next(L::planned));
        add(EventBuilder(EventFamily::run, "run.changed").run(run).next(L::active));
        for (int s = 0; s < 3; ++s) {
            const std::string stage = run + "-stage-" + std::to_string(s);
            add(EventBuilder(EventFamily::stage, "stage.changed")
                    .run(run)
                    .object(ObjectType::stage, stage)
                    .stage_result(stage_result(StageResultStatus::running))
                    .next(L::running));
            add(EventBuilder(EventFamily::stage, "stage.changed")
                    .run(run)
                    .object(ObjectType::stage, stage)
                    .stage_result(stage_result(StageResultStatus::passed))
                    .next(L::passed));
        }
        const std::string notice = run + "-notice";
        add(EventBuilder(EventFamily::notice, "notice.displayed")
                .object(ObjectType::notice, notice)
                .run(run)
                .notice(WorkflowDisplayNotice{notice, run, std::nullopt, "Flashing"}));
        add(EventBuilder(EventFamily::command, "command.accepted").parent_event(run + "-cmd").run(run));
        if (r % 10 == 0) {
            InteractionRequest request;
            request.interaction_id = run + "-ix";
            request.workflow_run_id = run;
            request.prompt = "Continue?";
            add(EventBuilder(EventFamily::interaction, "interaction.visible")
                    .object(ObjectType::interaction, request.interaction_id)
                    .interaction_request(request)
                    .next(L::visible));
            add(EventBuilder(EventFamily::interaction, "interaction.answered")
                    .object(ObjectType::interaction, request.interaction_id)
                    .interaction_request(request)
                    .answer(request.interaction_id, "yes")
                    .next(L::answered));
        }
        add(EventBuilder(EventFamily::run, "run.passed").run(run).next(L::passed).reason(ReasonKind::worker));
    }
    journal.resize(events);
    return journal;
}

const std::vector<EventEnvelope>& journal_of(std::size_t events) {
    static std::map<std::size_t, std::vector<EventEnvelope>> journals;
    auto found = journals.find(events);
    if (found == journals.end()) found = journals.emplace(events, make_journal(events)).first;
    return found->second;
}

void BM_FoldJournal(benchmark::State& state) {
    const auto& journal = journal_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const ProjectionReplaySummary summary = replay_projection(journal);
        benchmark::DoNotOptimize(summary.applied_event_count);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The floor: every event of the same journal read once, its id and token
// touched, as any fold must at least do.
void BM_ReadJournalFloor(benchmark::State& state) {
    const auto& journal = journal_of(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (const auto& event : journal)
            sum += event.event_id.size() + static_cast<unsigned char>(event.ordering_token.back()) +
                   static_cast<std::uint64_t>(event.event_family);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_FoldJournal)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJournalFloor)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
