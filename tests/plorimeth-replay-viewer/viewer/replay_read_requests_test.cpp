// Replay reads posted to `replay/read/<token>` after a real open, each
// compared with what a worker that was just started answers for the same
// request: kept overlay answers never stand in for another request, a raster
// budget that no page can be read with is the request's fault, and a cursor
// read names each channel once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "protocol/codec/codec.h"
#include "tests/plorimeth-replay-viewer/opened_package.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace {

using codec::JsonValue;

// Samples of three named channels, annotated markers of two kinds from two
// sources, and a raster view.
recording_fixture::RecordingFixtureSpec package_spec() {
    recording_fixture::RecordingFixtureSpec spec;
    recording_fixture::SampleStreamSpec samples;
    // The order here is the order of the numbers in each row below. The id "1" looks like a number
    // on purpose: the cursor test uses it to show that "01" and "+1" do not match it.
    samples.channels = {{"a", "A", "V"}, {"b", "B", "V"}, {"1", "One", "V"}};
    // Each channel follows its own line, so that values from the wrong channel show up: row 3
    // holds 3, -3 and 6.
    for (int k = 0; k < 50; ++k) samples.values.push_back({double(k), double(-k), double(2 * k)});
    spec.sample_streams.push_back(samples);
    recording_fixture::EventStreamSpec markers;
    markers.annotated = true;
    // Well above the five markers that one overlay case allows, so that limit has something to
    // cut.
    markers.event_count = 40;
    spec.event_streams.push_back(markers);
    spec.raster_streams.push_back({});
    return spec;
}

// That recording, exported as one package.
class Package : public viewer_test::OpenedPackage {
public:
    Package() : OpenedPackage(package_spec()) {}

    // What a worker started for this one request answers.
    std::string fresh_answer(const std::string& body) const {
        // The first answer belongs to the open that precedes the body, so one body gives two
        // answers. Any other count yields an empty text, which cannot match a real answer.
        const auto answers = serve({body});
        return answers.size() == 2 ? answers[1].body : "";
    }

    // Gives the JSON object that the requests below splice in as their `replay` value, with the id
    // taken from the answer to the open.
    std::string replay() const { return R"({"replay_id":")" + *at({"replay", "replay_id"}).as_string() + R"("})"; }
};

// Returns the text at `failure.code`, or an empty text when there is none, which the cases use to
// mean a normal answer. A body that is not JSON gets a text of its own, so it cannot pass for a
// normal answer.
std::string failure_code(const std::string& body) {
    auto parsed = codec::parse_json(body);
    if (!parsed) return "unparsed: " + body;
    const JsonValue* failure = parsed->find("failure");
    const JsonValue* code = failure ? failure->find("code") : nullptr;
    return code && code->as_string() ? *code->as_string() : "";
}

// `filter` and `bounds` are JSON texts inserted as they are. The rest of the request is fixed, so
// two overlays of one package differ only in these two, and a kept answer must be told apart by
// them.
std::string overlay(const Package& p, const std::string& filter, const std::string& bounds) {
    return R"({"project_observation_replay_plorimeth_event_overlay":{"replay":)" + p.replay() +
           R"(,"viewport":{"session_id":null,"selected_channel_ids":[],"visible_start_us":0,"visible_end_us":100000,)"
           R"("plot_pixel_width":400,"plot_pixel_height":100,"device_pixel_ratio":1.0,)"
           R"("display_scale":{"autoscale":true,"y_min":null,"y_max":null},"quality":"live"},"filter":)" +
           filter + R"(,"bounds":)" + bounds + "}}";
}

TEST(ReplayReadRequests, AKeptOverlayAnswersOnlyTheRequestItWasWorkedOutFor) {
    const Package package;
    struct Case {
        const char* name;
        std::string body;
        std::string failure;  // empty: an overlay answer
    };
    const std::string unfiltered = overlay(package, "{}", "{}");
    // Every case keeps the replay and viewport of the unfiltered request and changes one filter or
    // bound. The first must fail even though a good overlay for the same window has already been
    // worked out.
    const Case cases[] = {
        {"a source the stream does not declare", overlay(package, R"({"source_ids":["zz"]})", "{}"),
         "observation_replay_plorimeth_source_unknown"},
        {"one event kind", overlay(package, R"({"event_kind_ids":["note"]})", "{}"), ""},
        {"no markers at all", overlay(package, "{}", R"({"max_markers":0})"), ""},
        {"five markers", overlay(package, "{}", R"({"max_markers":5})"), ""},
    };
    // One session: the unfiltered window first, and again (the kept answer),
    // then every other request.
    std::vector<std::string> bodies = {unfiltered, unfiltered};
    for (const Case& c : cases) bodies.push_back(c.body);
    const auto answers = package.serve(bodies);
    ASSERT_EQ(answers.size(), bodies.size() + 1);
    const std::string& whole = answers[1].body;
    // Without this, two identical failures would satisfy the equalities below and the test would
    // prove nothing about overlays.
    ASSERT_TRUE(whole.starts_with(R"({"observation_replay_plorimeth_event_overlay":)")) << whole.substr(0, 300);
    EXPECT_EQ(answers[2].body, whole);
    // Ties the repeated answer to one from a worker with no earlier request, so the session's
    // first answer is not merely consistent with itself.
    EXPECT_EQ(package.fresh_answer(unfiltered), whole);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string fresh = package.fresh_answer(c.body);
        EXPECT_EQ(failure_code(fresh), c.failure) << fresh.substr(0, 300);
        // If both were equal, handing back the kept unfiltered overlay by mistake would go
        // unnoticed in the comparison below.
        EXPECT_NE(fresh, whole);  // the request changes the answer
        // Answer 0 is the open and answers 1 and 2 are the unfiltered pair, so case `i` sits at 3
        // + i; the five-marker case, `i` = 3, is answer 6. The unknown source also comes with
        // status 200, its failure being in the body.
        EXPECT_EQ(answers[3 + i].status, 200);
        // Compared inside `EXPECT_TRUE` so that a mismatch prints the first 300 characters of each
        // overlay instead of both in full.
        EXPECT_TRUE(answers[3 + i].body == fresh) << answers[3 + i].body.substr(0, 300) << "\n  but a fresh worker "
                                                  << "answers\n"
                                                  << fresh.substr(0, 300);
    }
}

TEST(ReplayReadRequests, ARasterBudgetNoPageCanHoldIsTheRequestsFault) {
    const Package package;
    // Stays null when the description has no raster views, so the assertion below can show the
    // open answer instead of the test reading through a null pointer.
    const JsonValue* raster = nullptr;
    if (const auto* views = package.at({"description", "observation_replay_description", "raster_views"}).as_array())
        if (!views->empty()) raster = &views->front();
    ASSERT_TRUE(raster) << codec::to_json_text(package.open_answer()).substr(0, 400);
    const std::string artifact = *raster->find("event_artifact_id")->as_string();
    const std::string view = *raster->find("view")->find("view_id")->as_string();
    // `std::get` throws if the parsed revision is not held as an unsigned 64-bit number, which
    // fails the test at this point.
    const auto revision = std::get<std::uint64_t>(
        package.at({"description", "observation_replay_description", "summary", "revision"}).data);
    // Only the budget varies between requests, so a different outcome can come from nothing else.
    const auto prefix = [&](std::uint64_t budget) {
        return R"({"read_observation_replay_raster_prefix":{"replay":)" + package.replay() + R"(,"replay_revision":)" +
               std::to_string(revision) + R"(,"event_artifact_id":")" + artifact + R"(","view_id":")" + view +
               R"(","cursor_us":90000,"request_generation":1,"after_sequence":null,)"
               R"("max_payload_bytes":)" +
               std::to_string(budget) + "}}";
    };
    struct Case {
        std::uint64_t budget;
        std::string failure;  // empty: a page
    };
    // The upper limit is inclusive: 262144 gives a page and 262145 is refused. Zero is refused
    // too, and so is the largest 32-bit value, with the same code as a budget one past the limit.
    const Case cases[] = {
        {0, "raster_payload_budget_invalid"},
        {262145, "raster_payload_budget_invalid"},
        {4294967295, "raster_payload_budget_invalid"},
        {262144, ""},
    };
    std::vector<std::string> bodies;
    for (const Case& c : cases) bodies.push_back(prefix(c.budget));
    const auto answers = package.serve(bodies);
    ASSERT_EQ(answers.size(), bodies.size() + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].budget);
        const std::string& body = answers[1 + i].body;
        EXPECT_EQ(answers[1 + i].status, 200);
        EXPECT_EQ(failure_code(body), cases[i].failure) << body.substr(0, 300);
        // The code alone does not settle either outcome: a refusal must also carry the range
        // message, and an accepted budget must show the coverage of a page, since an empty code
        // only means that no failure was found.
        if (!cases[i].failure.empty()) {
            EXPECT_NE(body.find(R"("message":"raster page payload budget is outside the supported range")"),
                      std::string::npos)
                << body;
        } else {
            EXPECT_NE(body.find(R"("coverage":"in_segment")"), std::string::npos) << body.substr(0, 300);
        }
    }
}

TEST(ReplayReadRequests, ACursorReadNamesEachChannelOnceInTheOrderFirstNamed) {
    const Package package;
    // `channel_ids` is the JSON array text itself, so a case controls repeats, order and spelling
    // exactly.
    const auto cursor = [&](const std::string& channel_ids) {
        return R"({"read_observation_replay_sample_frame_at_cursor":{"replay":)" + package.replay() +
               R"(,"sample_artifact_id":null,"cursor_us":20000,"channel_ids":)" + channel_ids + "}}";
    };
    // A case sets either `same_as` or `failure`, and leaves the other empty.
    struct Case {
        const char* name;
        std::string channel_ids;
        std::string same_as;  // the channel ids answered alike; empty: `failure`
        std::string failure;
    };
    // Repeats are dropped and the first mention keeps its place: `["b","a","b","a","b"]` must
    // answer like `["b","a"]`, which is not the order in which the recording declares the
    // channels. Dropping repeats must not drop the check on the remaining ids, hence the unknown
    // "zz" after a doubled "a".
    const Case cases[] = {
        {"named twice in a row", R"(["b","b","a"])", R"(["b","a"])", ""},
        {"named again after another", R"(["b","a","b","a","b"])", R"(["b","a"])", ""},
        {"every channel, one repeated", R"(["1","a","b","1"])", R"(["1","a","b"])", ""},
        {"a repeat does not hide an unknown id", R"(["a","a","zz"])", "", "sample_frame_unavailable"},
        // Channel ids are texts: "01" and "+1" name no channel, although "1" does.
        {"a leading zero", R"(["01"])", "", "sample_frame_unavailable"},
        {"a plus sign", R"(["+1"])", "", "sample_frame_unavailable"},
    };
    std::vector<std::string> bodies;
    for (const Case& c : cases) bodies.push_back(cursor(c.channel_ids));
    const auto answers = package.serve(bodies);
    ASSERT_EQ(answers.size(), bodies.size() + 1);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const std::string& body = answers[1 + i].body;
        EXPECT_EQ(failure_code(body), c.failure) << body.substr(0, 300);
        if (!c.same_as.empty()) {
            // The shortened list goes to a new worker, so equality cannot come from something the
            // shared session kept from an earlier case.
            EXPECT_EQ(body, package.fresh_answer(cursor(c.same_as)));
        }
    }
    // A long request of one repeated id answers one value.
    std::string many = "[";
    // Builds about 400,000 characters of valid JSON, with a comma before each id except the first.
    // The answer must equal that for a single "a", so its size follows the distinct channels and
    // not the length of the request.
    for (int k = 0; k < 100000; ++k) many += k == 0 ? R"("a")" : R"(,"a")";
    many += "]";
    EXPECT_EQ(package.fresh_answer(cursor(many)), package.fresh_answer(cursor(R"(["a"])")));
}

}  // namespace
