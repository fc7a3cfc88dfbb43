#pragma once
// A recording written by the fixture tool, exported as a package and opened
// in a worker of its own for each sequence of reads, as the page opens it.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plorimeth-replay-viewer/viewer/worker.h"
#include "protocol/codec/codec.h"
#include "tests/plorimeth-replay-viewer/test_folder.h"
#include "tests/support/files.h"
#include "tools/recording_fixture/recording_fixture.h"

namespace viewer_test {

class OpenedPackage {
public:
    explicit OpenedPackage(const recording_fixture::RecordingFixtureSpec& spec) {
        auto built = recording_fixture::write_recording_fixture(source_.path / "storage", spec);
        EXPECT_TRUE(built) << built.error();
        if (!built) return;
        EXPECT_TRUE(recording_fixture::export_recording_fixture(source_.path / "storage", built->capture_id, path_));
        const auto opened = serve({});
        if (opened.empty()) return;
        auto answer = codec::parse_json(opened.front().body);
        EXPECT_TRUE(answer) << opened.front().body.substr(0, 300);
        if (answer) open_answer_ = std::move(*answer);
    }

    // The open's answer, then the answers of `bodies` posted to the read
    // route of the token it gave. The library lies in a folder of its own,
    // as the viewer's does: its sessions go beside it, where no other test's
    // worker clears them.
    std::vector<viewer::ViewerResponse> serve(const std::vector<std::string>& bodies) const {
        const TestFolder root;
        std::vector<viewer::ViewerRequest> requests = {{"POST", "/replay/open", {}, test_support::read_file(path_)}};
        for (const auto& body : bodies) requests.push_back({"POST", "/replay/read/1", {}, body});
        auto answers =
            viewer::serve_request_sequence("", {}, root / "Plorimeth Replay" / "Library", false, std::move(requests));
        EXPECT_EQ(answers.size(), bodies.size() + 1);
        if (!answers.empty()) {
            EXPECT_EQ(answers.front().status, 200) << answers.front().body.substr(0, 300);
        }
        return answers;
    }

    const codec::JsonValue& open_answer() const { return open_answer_; }

    // The member at the path inside the open answer; null when absent.
    const codec::JsonValue& at(std::initializer_list<std::string_view> path) const {
        static const codec::JsonValue absent;
        const codec::JsonValue* value = &open_answer_;
        for (std::string_view key : path) {
            value = value->find(key);
            if (!value) return absent;
        }
        return *value;
    }

private:
    TestFolder source_;
    std::filesystem::path path_ = source_.path / "recording.rcrd";
    codec::JsonValue open_answer_;
};

}  // namespace viewer_test
