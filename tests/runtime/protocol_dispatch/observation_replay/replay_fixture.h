#pragma once
// A small saved recording built in a temporary storage root: catalog, one
// sample-stream artifact folder (descriptor, packed frame index, body files)
// and a publication record, plus helpers to send request envelopes through
// the replay entry and read the answers back as JSON.

#include <filesystem>
#include <string>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "protocol/codec/value.h"
#include "protocol/stored/packed_frame_index.h"
#include "runtime/protocol_dispatch/observation_replay/replay_dispatch.h"
#include "tests/support/files.h"

namespace replay_fixture {

inline constexpr std::string_view kReplayId = "cap-1";
inline constexpr std::string_view kSampleArtifactId = "sample-1";

struct Frame {
    std::uint8_t service = 0;
    std::vector<double> values;  // one per channel
};

struct RecordingSpec {
    std::vector<sample_stream::SampleChannelDescriptor> channels;
    std::uint64_t rate_numerator = 1000;  // 1 kHz: frame k at k milliseconds
    std::uint64_t rate_denominator = 1;
    std::vector<Frame> frames;
    std::size_t frames_per_chunk = 4;
};

// Two i16 channels "a" (scale 1/2) and "b", and a state channel "mode" with
// one behavior-timeline lane for the value 1, not plotted; ten frames 1 ms
// apart, frame 3 invalid.
RecordingSpec default_spec();

class TempRecording {
public:
    explicit TempRecording(const RecordingSpec& spec);
    ~TempRecording();
    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path sample_folder() const;
    stream_artifact::RuntimeStreamArtifactCatalog catalog;
    recording_storage::ObservationStore store;
    RuntimeSampleStreamPackedFrameIndex index;

    // Replaces the sample track by an event track whose artifact has the
    // given display time origin (its folder holds no files).
    void make_event_only(std::uint64_t display_time_origin_us);
    void write_catalog() const;
    void write_index() const;
    observation_replay::ObservationReplayRuntime runtime() const;

private:
    test_support::TempFolder folder_{"replay-dispatch"};
    std::filesystem::path root_ = folder_.path;
};

// Sends `request_json` (a request envelope) through the viewer entry and
// returns the answer envelope as a JSON value.
codec::JsonValue answer(observation_replay::ObservationReplayRuntime& runtime, const std::string& request_json);
const codec::JsonValue& at(const codec::JsonValue& value, std::string_view key);

}  // namespace replay_fixture
