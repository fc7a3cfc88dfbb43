// Loading an event stream (hex chunks -> validated, admitted recording) and
// projecting an event overlay and a behavior timeline over it, at 100k and
// 1M events, to show that each grows linearly with the recording.

#include <benchmark/benchmark.h>

#include <map>

#include "observation-core/common/encoding.h"
#include "observation-core/event_stream/descriptor_validation.h"
#include "observation-core/event_stream/event_chunk.h"
#include "observation-core/event_stream/event_overlay.h"
#include "observation-core/event_stream/recording.h"
#include "observation-core/event_stream/timeline_query.h"

namespace {

// At 100,000 events this gives 100 chunks, at 1,000,000 it gives 1,000, so chunk size stays
// constant while the count grows.
constexpr std::uint64_t events_per_chunk = 1000;
constexpr std::uint64_t spacing_us = 10;

void leb(std::vector<std::uint8_t>& out, std::uint64_t v) { write_leb128_u64(out, v); }

// make_session encodes its events by hand to fit this descriptor: kind 0 with a fixed two-byte
// payload and no source, kind 1 with a payload of variable length and source 0. Changing a layout
// here means changing the bytes written there.
ProtocolEventStreamDescriptor bench_descriptor() {
    ProtocolEventStreamDescriptor d;
    d.format_id = "event-stream";
    d.format_version = 1;
    d.producer_id = "bench";
    d.timebase.timestamp_unit = "us";
    d.event_kinds.push_back({0,
                             "state.mode",
                             {},
                             ProtocolEventStreamEventKindRole::structural,
                             ProtocolEventStreamSourcePolicy::none,
                             {ProtocolEventStreamPayloadLayoutFixedBytes{2}},
                             4});
    d.event_kinds.push_back({1,
                             "note",
                             {},
                             ProtocolEventStreamEventKindRole::marker,
                             ProtocolEventStreamSourcePolicy::optional,
                             {ProtocolEventStreamPayloadLayoutVariableBytes{64}},
                             4});
    d.sources.push_back({0, "core0", {}, "cpu"});
    return d;
}

ProtocolBehaviorTimelineEventMapping bench_mapping() {
    ProtocolBehaviorTimelineEventMapping m;
    m.group_id = "mode";
    m.group_name = "Mode";
    m.source.value = ProtocolBehaviorTimelineEventTransition{
        "state.mode", {0, 2, true, ProtocolBehaviorTimelinePayloadEndian::little}, 0};
    // Lanes exist for the values 1 to 4. The session's keys run from 0 to 4, so key 0 has no lane
    // of its own.
    for (int k = 1; k <= 4; ++k) {
        ProtocolBehaviorTimelineLaneMapping lane;
        lane.lane_id = "mode." + std::to_string(k);
        lane.name = "Mode " + std::to_string(k);
        lane.value = k;
        lane.order = k;
        m.lanes.push_back(lane);
    }
    return m;
}

// Every fourth event a state change, the others markers with a small payload
// and a sequence, so that decoding sees every optional element.
ProtocolEventStreamInspectionSession make_session(std::uint64_t events) {
    ProtocolEventStreamInspectionSession s;
    s.descriptor = bench_descriptor();
    s.behavior_timeline.push_back(bench_mapping());
    // Runs on across chunks and counts markers only, so state changes leave no gaps in it.
    std::uint64_t sequence = 1;
    for (std::uint64_t first = 0; first < events; first += events_per_chunk) {
        // The last chunk takes what is left. The loop condition keeps n at 1 or more, which the n
        // - 1 below depends on.
        const std::uint64_t n = std::min(events_per_chunk, events - first);
        std::vector<std::uint8_t> body;
        for (std::uint64_t i = 0; i < n; ++i) {
            // Times are deltas from the previous event, and the chunk's base holds the first one's
            // absolute time. Event 1005 is the sixth of chunk 1: base 10000 plus five steps of 10
            // gives 10050.
            leb(body, i == 0 ? 0 : spacing_us);
            const std::uint64_t index = first + i;
            if (index % 4 == 0) {
                leb(body, 0);
                body.push_back(0);
                // The key steps through 0, 1, 2, 3 and 4 and repeats every 20 events: event 8
                // gives 8 / 4 % 5 = 2, written low byte first as 02 00. The fixed layout needs no
                // length before it.
                const std::int16_t key = static_cast<std::int16_t>(index / 4 % 5);
                body.push_back(static_cast<std::uint8_t>(key));
                body.push_back(0);
            } else {
                leb(body, 1);
                body.push_back(0x05);  // source and sequence
                // The order of what follows is part of the encoding: source 0, payload length 3,
                // the three payload bytes, then the sequence number.
                leb(body, 0);
                leb(body, 3);
                // Only the low byte of the index is kept, so event 257 writes 1.
                body.insert(body.end(), {0x01, 0x02, static_cast<std::uint8_t>(index)});
                leb(body, sequence++);
            }
        }
        ProtocolEventStreamChunk c;
        c.metadata.chunk_kind = ProtocolEventStreamChunkKind::event_batch;
        c.metadata.chunk_kind_code = 16;
        c.metadata.sequence = first / events_per_chunk;
        c.metadata.record_count = n;
        // Counts the raw bytes, not the hex text below, which is twice as long.
        c.metadata.body_len = body.size();
        c.metadata.base_timestamp = first * spacing_us;
        c.metadata.first_timestamp_delta = 0;
        // For a full chunk this is 999 * 10 = 9990, the sum of the deltas written above.
        c.metadata.last_timestamp_delta = (n - 1) * spacing_us;
        c.body_hex = hex_encode_bytes(body);
        s.chunks.push_back(std::move(c));
    }
    return s;
}

const ProtocolEventStreamInspectionSession& session(std::uint64_t events) {
    // Map nodes do not move, so references handed out for one size stay valid when another size is
    // added.
    static std::map<std::uint64_t, ProtocolEventStreamInspectionSession> cache;
    auto it = cache.find(events);
    if (it == cache.end()) it = cache.emplace(events, make_session(events)).first;
    return it->second;
}

const EventStreamRecording& recording(std::uint64_t events) {
    static std::map<std::uint64_t, EventStreamRecording> cache;
    auto it = cache.find(events);
    // Loaded from the cached session once for each size, so the projection benchmarks share one
    // recording and do not time the load.
    if (it == cache.end()) it = cache.emplace(events, load_event_stream_recording(session(events)).value()).first;
    return it->second;
}

ProtocolPlorimethViewViewport whole_view(std::uint64_t events) {
    ProtocolPlorimethViewViewport v;
    v.visible_start_us = 0;
    // One spacing past the last event, which lies at (events - 1) * 10, so the view spans the
    // whole recording: 10,000,000 us for a million events.
    v.visible_end_us = events * spacing_us;
    v.plot_pixel_width = 1600;
    v.plot_pixel_height = 400;
    return v;
}

void BM_LoadEventStream(benchmark::State& state) {
    const auto events = static_cast<std::uint64_t>(state.range(0));
    // Fetched before the loop, so generating and hex-encoding the events stays out of the time.
    const auto& s = session(events);
    for (auto _ : state) {
        auto r = load_event_stream_recording(s);
        if (!r) state.SkipWithError(debug_text(r.error()).c_str());
        benchmark::DoNotOptimize(r);
    }
    // Reported as events per second, so linear growth shows as a similar rate at both sizes.
    state.SetItemsProcessed(state.iterations() * events);
}

void BM_ProjectEventOverlay(benchmark::State& state) {
    const auto events = static_cast<std::uint64_t>(state.range(0));
    const auto& r = recording(events);
    for (auto _ : state) {
        // The view covers all events, so the work grows with the recording rather than with a
        // fixed window.
        auto p = project_event_overlay(r, whole_view(events), {}, {});
        if (!p) state.SkipWithError(debug_text(p.error()).c_str());
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * events);
}

void BM_ProjectBehaviorTimeline(benchmark::State& state) {
    const auto events = static_cast<std::uint64_t>(state.range(0));
    const auto& r = recording(events);
    for (auto _ : state) {
        // Uses the same whole view as the overlay benchmark, so the two can be compared at equal
        // event counts.
        auto p = project_event_stream_behavior_timeline_buckets(r, whole_view(events), 2048, std::nullopt, std::nullopt,
                                                                std::nullopt, "unterminated");
        if (!p) state.SkipWithError(debug_text(p.error()).c_str());
        benchmark::DoNotOptimize(p);
    }
    state.SetItemsProcessed(state.iterations() * events);
}

BENCHMARK(BM_LoadEventStream)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectEventOverlay)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectBehaviorTimeline)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
