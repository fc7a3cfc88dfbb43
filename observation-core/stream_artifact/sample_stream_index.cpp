/*
 * Reads a recording folder's frame index and accepts it only when its chunks, events and segments
 * agree with one another. The text comes through one prefix reader, which also appends frame
 * bodies to a caller's buffer, and is parsed before anything is checked. The chunk check goes
 * first and proves the total frame count; the recording check that follows measures segment ranges
 * against that count and picks its rules by capture policy. The first broken rule ends the work
 * with an error. No state is kept between calls; the last functions build text keys from a catalog
 * entry.
 */
#include "observation-core/stream_artifact/sample_stream_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "observation-core/event_stream/collection_filters.h"
#include "protocol/stored/stored_document.h"

namespace stream_artifact {

namespace fs = std::filesystem;
using namespace artifact_error;

namespace {

std::unexpected<RuntimeStreamArtifactError> invalid_index(std::string_view id, std::string message) {
    return std::unexpected(RuntimeStreamArtifactError(
        ArtifactFileInvalid{std::string(id), RuntimeStreamArtifactFileRole::PayloadIndex, std::move(message)}));
}

using Event = RuntimeSampleStreamRecordingEventIndexEntry;
using Segment = RuntimeSampleStreamRecordingSegmentIndexEntry;
using EventMap = std::unordered_map<std::string, const Event*>;

// Both events were found by their fixed ids, which says nothing of their contents, so kind and
// source are compared here for both policy families.
bool start_stop_metadata_ok(const Event& start, const Event& stop) {
    return start.event_kind_id == "recording.start" && stop.event_kind_id == "recording.stop" &&
           start.event_source_id == "runtime.continuous_recording" &&
           stop.event_source_id == "runtime.continuous_recording";
}

// What differs between the two policies that share check_single_segment. `policy` is compared with
// the segment's own policy id; the rest are error messages, one for each step that can fail.
struct SingleSegmentTexts {
    const char* policy;
    const char* events;
    const char* metadata_event;  // step 4
    const char* metadata;        // step 5
    const char* lane_range;
};

constexpr SingleSegmentTexts kContinuous{"continuous", "sample-stream continuous recording events are invalid",
                                         "sample-stream recording event metadata is invalid",
                                         "sample-stream continuous segment metadata is invalid",
                                         "sample-stream continuous segment lane range is invalid"};
// Steps 4 and 5 carry the same text here, so for a rolling window that message alone doesn't tell
// a bad event from a bad segment.
constexpr SingleSegmentTexts kRolling{"rolling_window", "sample-stream rolling-window recording events are invalid",
                                      "sample-stream rolling-window segment metadata is invalid",
                                      "sample-stream rolling-window segment metadata is invalid",
                                      "sample-stream rolling-window segment lane range is invalid"};

// Continuous and rolling-window recordings: one segment spanning the whole
// lane between the start and the stop event.
ArtifactResult<void> check_single_segment(std::string_view id, const RuntimeSampleStreamPackedFrameIndex& index,
                                          const EventMap& events, const SingleSegmentTexts& t) {
    // With exactly two events, their ids already known to differ, finding both start and stop
    // below proves there is no third kind of event. The segment count also has to hold before
    // front() is used.
    if (index.recording_events.size() != 2 || index.segments.size() != 1) return invalid_index(id, t.events);
    auto start = events.find(std::string(kRecordingStartEventId));
    if (start == events.end()) return invalid_index(id, "sample-stream recording start event is missing");
    auto stop = events.find(std::string(kRecordingStopEventId));
    if (stop == events.end()) return invalid_index(id, "sample-stream recording stop event is missing");
    if (!start_stop_metadata_ok(*start->second, *stop->second)) return invalid_index(id, t.metadata_event);
    const Segment& s = index.segments.front();
    // No trigger opens such a segment, so the cause, window and trigger fields must all be absent.
    // Its times must equal those of the two events exactly. The end time is tested for presence
    // just before it is dereferenced, so that order matters.
    const bool ok = s.segment_id == kSingleSegmentId && s.start_event_id == std::string(kRecordingStartEventId) &&
                    s.end_event_id == std::string(kRecordingStopEventId) && !s.cause_event_id && !s.source_time_us &&
                    !s.window_samples && !s.trigger_position_percent && s.capture_policy_id == t.policy &&
                    s.close_reason_id == "stop" && !s.incomplete_pre && !s.incomplete_post &&
                    s.absolute_start_time_us == start->second->event_time_us && s.absolute_end_time_us &&
                    *s.absolute_end_time_us == stop->second->event_time_us;
    if (!ok) return invalid_index(id, t.metadata);
    // The size test shields the [0] accesses after it. For an index of 500 frames the one range
    // must be first frame 0, count 500; a recording with no frames still needs its range, with
    // count 0.
    if (s.lane_range_refs.size() != 1 || s.lane_range_refs[0].sample_lane_id != index.sample_lane_id ||
        s.lane_range_refs[0].first_frame != 0 || s.lane_range_refs[0].frame_count != index.frame_count)
        return invalid_index(id, t.lane_range);
    return {};
}

// Used for one window or several, each caused by a trigger event. The caller has made sure that
// there is at least one segment and that event ids are unique.
ArtifactResult<void> check_fixed_window(std::string_view id, const RuntimeSampleStreamPackedFrameIndex& index,
                                        const EventMap& events) {
    // One event for each segment plus start and stop: three segments need five events.
    if (index.recording_events.size() != index.segments.size() + 2)
        return invalid_index(id, "sample-stream fixed-window recording events are invalid");
    auto start = events.find(std::string(kRecordingStartEventId));
    if (start == events.end()) return invalid_index(id, "sample-stream recording start event is missing");
    auto stop = events.find(std::string(kRecordingStopEventId));
    if (stop == events.end()) return invalid_index(id, "sample-stream recording stop event is missing");
    if (!start_stop_metadata_ok(*start->second, *stop->second))
        return invalid_index(id, "sample-stream fixed-window event metadata is invalid");
    // The first segment sets the policy and the loop holds the others to it, so the two
    // fixed-window policies can't be mixed in one index. Only the multi-shot one may have more
    // than one segment.
    const std::string& policy = index.segments.front().capture_policy_id;
    if (policy == "fixed_window" && index.segments.size() != 1)
        return invalid_index(id, "sample-stream single-shot fixed-window segment count is invalid");
    for (const Segment& s : index.segments) {
        // Each optional field is refused under its own message when absent, which also lets the
        // combined test below dereference it.
        if (!s.cause_event_id) return invalid_index(id, "sample-stream fixed-window trigger reference is missing");
        auto cause = events.find(*s.cause_event_id);
        if (cause == events.end()) return invalid_index(id, "sample-stream recording trigger event is missing");
        if (!s.window_samples) return invalid_index(id, "sample-stream fixed-window window size is missing");
        if (!s.trigger_position_percent)
            return invalid_index(id, "sample-stream fixed-window trigger position is missing");
        const Event& trigger = *cause->second;
        // The window is opened by its trigger, so a start event is refused. The trigger time may
        // lie on either edge: with a window from 1000 to 2000, triggers at 1000 and 2000 pass and
        // one at 2001 fails.
        const bool ok = !s.start_event_id && s.capture_policy_id == policy &&
                        trigger.event_kind_id == "recording.trigger" && !trigger.event_source_id.empty() &&
                        *s.trigger_position_percent <= 100 && *s.window_samples >= 1 && s.absolute_end_time_us &&
                        s.absolute_start_time_us <= trigger.event_time_us &&
                        trigger.event_time_us <= *s.absolute_end_time_us;
        if (!ok) return invalid_index(id, "sample-stream fixed-window segment metadata is invalid");
        // A window cut off by the end of the recording must name the stop event and the reason
        // "stop". One that ran its full length must name no end event. An absent end event
        // compares unequal to the stop id, so it fails the first case.
        if (s.incomplete_post) {
            if (s.end_event_id != std::string(kRecordingStopEventId) || s.close_reason_id != "stop")
                return invalid_index(id, "sample-stream fixed-window partial close metadata is invalid");
        } else if (s.end_event_id || s.close_reason_id != "post_window_complete") {
            return invalid_index(id, "sample-stream fixed-window complete close metadata is invalid");
        }
        // Unlike a single-segment recording, a window may have several ranges or none. An empty
        // range is skipped before its lane or position is looked at.
        for (const auto& range : s.lane_range_refs) {
            if (range.frame_count == 0) continue;
            // The end is exclusive: of 100 frames, first 90 with count 10 ends at 100 and passes,
            // while count 11 fails. A sum that wraps past 64 bits comes out below first_frame,
            // which the next test catches before the wrapped value could pass as small.
            const std::uint64_t end = range.first_frame + range.frame_count;
            if (range.sample_lane_id != index.sample_lane_id || end < range.first_frame || end > index.frame_count)
                return invalid_index(id, "sample-stream fixed-window segment lane range is invalid");
        }
    }
    return {};
}

}  // namespace

namespace {

// Appends at most `limit` bytes from the start of the file to `out`, read
// straight into its storage.  The buffer grows with the bytes the file holds,
// never ahead of them to a size an index merely claims.
template <class Bytes>
ArtifactResult<void> append_file_prefix(std::string_view artifact_id, RuntimeStreamArtifactFileRole role,
                                        const fs::path& path, std::uint64_t limit, Bytes& out) {
    auto unreadable = [&](int error) {
        return std::unexpected(RuntimeStreamArtifactError(
            ArtifactFileUnreadable{std::string(artifact_id), role, path, std::strerror(error)}));
    };
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because the lstat below sets errno itself and the error reported must be
        // the one from open.
        const int error = errno;
        // Only a name that is not there at all is a missing file; a dangling
        // link or a refused open is a file that cannot be read.
        struct stat st {};
        // open follows a link and lstat doesn't, so a dangling link gives ENOENT from the first
        // but is found by the second.
        if (error == ENOENT && ::lstat(path.c_str(), &st) != 0 && errno == ENOENT)
            return std::unexpected(
                RuntimeStreamArtifactError(ArtifactFileMissing{std::string(artifact_id), role, path}));
        return unreadable(error);
    }
    // Closes the descriptor on every return from here on.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // Asked of the open descriptor rather than the path, so type and size belong to the very file
    // being read even if the name is given to another meanwhile.
    struct stat st {};
    if (::fstat(fd, &st) != 0) return unreadable(errno);
    // Opening a directory read-only succeeds, so it has to be refused here.
    if (S_ISDIR(st.st_mode)) return unreadable(EISDIR);
    // Bytes already in `out` stay in front of the new ones; `base` marks where this call's part
    // begins.
    const std::size_t base = out.size();
    std::uint64_t got = 0;
    // A regular file is read in place up to its size; what a file that grew
    // meanwhile (or a pipe) still has is appended one read block at a time,
    // so the buffer is never grown past what was read.
    const std::uint64_t in_place = S_ISREG(st.st_mode) && st.st_size > 0
                                       ? std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), limit)
                                       : 0;
    out.resize(base + static_cast<std::size_t>(in_place));
    char block[0x10000];
    // For a 100-byte file and a limit of 150, the first read can fill the 100 bytes in place, then
    // a read into the block finds the end. With a limit of 80 the loop stops at 80 without another
    // read. A limit of 0 reads nothing, though the file must still open.
    while (got < limit) {
        char* into = got < in_place ? reinterpret_cast<char*>(out.data()) + base + got : block;
        const std::size_t want = static_cast<std::size_t>(
            got < in_place ? in_place - got : std::min<std::uint64_t>(sizeof block, limit - got));
        const ssize_t n = ::read(fd, into, want);
        if (n < 0) {
            // A signal interrupted the read before any byte arrived; `got` is unchanged, so the
            // same read is tried again.
            if (errno == EINTR) continue;
            // On failure the caller gets back the buffer it passed in, without a partial tail.
            out.resize(base);
            return unreadable(errno);
        }
        if (n == 0) break;
        if (into == block) {
            // The in-place part is full by now, so the block goes directly after the bytes read so
            // far.
            out.resize(base + static_cast<std::size_t>(got));
            out.insert(out.end(), block, block + n);
        }
        got += static_cast<std::uint64_t>(n);
    }
    // Cuts the unfilled rest when the file ended early: if fstat gave 100 bytes and only 60 came,
    // 60 remain. That counts as success, so a caller needing an exact length has to compare sizes.
    out.resize(base + static_cast<std::size_t>(got));
    return {};
}

}  // namespace

ArtifactResult<std::string> read_stream_artifact_file_prefix(std::string_view artifact_id,
                                                             RuntimeStreamArtifactFileRole role, const fs::path& path,
                                                             std::uint64_t limit) {
    std::string bytes;
    if (auto read = append_file_prefix(artifact_id, role, path, limit, bytes); !read)
        return std::unexpected(read.error());
    return bytes;
}

// Adds to what `out` holds, so body files can be read back to back into one buffer. A file shorter
// than `limit` is no error here; read_packed_frame_payload compares the growth with the chunk's
// length.
ArtifactResult<void> append_stream_artifact_file_prefix(std::string_view artifact_id,
                                                        RuntimeStreamArtifactFileRole role, const fs::path& path,
                                                        std::uint64_t limit, std::vector<std::uint8_t>& out) {
    return append_file_prefix(artifact_id, role, path, limit, out);
}

ArtifactResult<std::string> read_stream_artifact_file(std::string_view artifact_id, RuntimeStreamArtifactFileRole role,
                                                      const fs::path& path) {
    // The largest limit there is, so in practice the end of the file ends the read.
    return read_stream_artifact_file_prefix(artifact_id, role, path, UINT64_MAX);
}

// Judges the text alone and never touches the file system, so links are left to the code that
// opens the file. "frames/a.bin" passes; "../a.bin" and "C:\a.bin" don't.
bool is_confined_body_file(std::string_view path) {
    if (path.empty()) return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find_first_of("/\\", start);
        const std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
        // An empty part covers several forms at once: "/a" starts with one, "a//b" has one in the
        // middle and "a/" ends with one.
        if (part.empty() || part == "." || part == "..") return false;
        // A NUL would cut the path short once it is handed to the system as a C string.
        for (char c : part)
            if (c == '\0' || c == ':') return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// Compares lane ranges with index.frame_count but doesn't prove that count; the chunk check does
// so before calling this.
ArtifactResult<void> check_sample_stream_recording_model(std::string_view id,
                                                         const RuntimeSampleStreamPackedFrameIndex& index) {
    if (index.sample_lane_id != kSampleLaneId || index.segments.empty())
        return invalid_index(id, "sample-stream recording segment model is invalid");
    // Events are referred to by id, so two with one id make the model invalid.
    const EventMap events = index_records_by_first_text(
        index.recording_events, [](const Event& e) -> const std::string& { return e.event_id; });
    if (events.size() != index.recording_events.size())
        return invalid_index(id, "sample-stream recording event ids are invalid");
    for (const auto& s : index.segments) {
        // An absent reference is passed over here, since whether it must be present depends on the
        // policy and is settled by the check chosen below.
        for (const auto* ref : {&s.start_event_id, &s.end_event_id, &s.cause_event_id}) {
            if (!*ref) continue;
            if (events.empty() || !events.count(**ref))
                return invalid_index(id, "sample-stream recording segment event reference is invalid");
        }
    }
    const std::string& policy = index.segments.front().capture_policy_id;
    if (policy == "continuous") return check_single_segment(id, index, events, kContinuous);
    if (policy == "rolling_window") return check_single_segment(id, index, events, kRolling);
    if (policy == "fixed_window" || policy == "multi_shot_fixed_window") return check_fixed_window(id, index, events);
    return invalid_index(id, "sample-stream recording capture policy is invalid");
}

ArtifactResult<void> check_sample_stream_packed_frame_index(std::string_view id,
                                                            const RuntimeSampleStreamPackedFrameIndex& index) {
    if (index.format_id != "runtime.sample_stream_packed_frames" || index.format_version != 2 ||
        index.frame_size_bytes == 0)
        return invalid_index(id, "sample-stream packed frame index header is invalid");
    // The first frame the next chunk must start at. With 4-byte frames, chunks of 10 and 5 frames
    // must start at 0 and 10 with bodies of 40 and 20 bytes, and the index must then claim 15
    // frames.
    std::uint64_t running = 0;
    for (const auto& chunk : index.chunks) {
        // Equality leaves no room for gaps, overlaps or chunks out of order, which lets the bodies
        // be joined in index order.
        if (chunk.first_sample_index != running || chunk.codec != "none" || chunk.body_len > index.chunk_max_bytes)
            return invalid_index(id, "sample-stream packed frame chunk is invalid");
        // Multiplied in 128 bits because a 64-bit product can wrap: 8 times 2^61 would become 0
        // and match an empty body.
        unsigned __int128 bytes = static_cast<unsigned __int128>(index.frame_size_bytes) * chunk.frame_count;
        if (bytes > UINT64_MAX || static_cast<std::uint64_t>(bytes) != chunk.body_len)
            return invalid_index(id, "sample-stream packed frame chunk length is invalid");
        // A sum that would wrap is pinned to the largest value instead of becoming a small number
        // that could agree with later counts.
        running = running + chunk.frame_count < running ? UINT64_MAX : running + chunk.frame_count;
    }
    // Without chunks the sum stays 0, so such an index must claim 0 frames.
    if (running != index.frame_count) return invalid_index(id, "sample-stream packed frame count is invalid");
    return check_sample_stream_recording_model(id, index);
}

ArtifactResult<RuntimeSampleStreamPackedFrameIndex> read_sample_stream_packed_frame_index(std::string_view id,
                                                                                          const fs::path& folder) {
    // A file that is missing or unreadable keeps its own error; text that can't be parsed and
    // rules that are broken are both reported as an invalid index.
    auto bytes = read_stream_artifact_file(id, RuntimeStreamArtifactFileRole::PayloadIndex,
                                           folder / "frames" / "packed-index.json");
    if (!bytes) return std::unexpected(bytes.error());
    auto index = stored::read_sample_stream_packed_frame_index_document(*bytes);
    if (!index) return invalid_index(id, index.error().to_string());
    if (auto ok = check_sample_stream_packed_frame_index(id, *index); !ok) return std::unexpected(ok.error());
    return std::move(*index);
}

// True for an index without segments, though one that passed the recording check has at least one.
bool all_segments_are_continuous(const RuntimeSampleStreamPackedFrameIndex& index) {
    for (const auto& s : index.segments)
        if (s.capture_policy_id != "continuous") return false;
    return true;
}

// Joins format, payload summary and integrity status with colons, so a change in any of them gives
// another key. An absent timestamp is "None" and a zero one "Some(0)", which keeps the two apart.
// The artifact id is not part of the key.
std::string format_artifact_cache_key(const RuntimeStreamArtifactManifest& m) {
    auto optional = [](const std::optional<std::uint64_t>& v) {
        return v ? "Some(" + std::to_string(*v) + ")" : std::string("None");
    };
    // Picked by the position of the alternative the status variant holds, so these names must stay
    // in the variant's order. Only the two checksum states tested below add a count, as in
    // "ChecksumVerified { checksum_count: 3 }".
    static constexpr const char* statuses[] = {"NotChecked",        "ChecksumPresent", "ChecksumVerified",
                                               "ChecksumMismatch",  "Truncated",       "DescriptorInvalid",
                                               "PayloadUnitInvalid"};
    std::string status = statuses[m.integrity_status.value.index()];
    if (const auto* p = std::get_if<RuntimeStreamArtifactIntegrityStatusChecksumPresent>(&m.integrity_status.value))
        status += " { checksum_count: " + std::to_string(p->checksum_count) + " }";
    if (const auto* v = std::get_if<RuntimeStreamArtifactIntegrityStatusChecksumVerified>(&m.integrity_status.value))
        status += " { checksum_count: " + std::to_string(v->checksum_count) + " }";
    const auto& p = m.payload_summary;
    return m.format_id + ":" + std::to_string(m.format_version) + ":" + std::to_string(p.unit_count) + ":" +
           std::to_string(p.byte_count) + ":" + optional(p.first_timestamp) + ":" + optional(p.last_timestamp) + ":" +
           status;
}

// A missing byte length is written as 0, so the key then ends in ":0".
std::string format_optional_pair_key(const RuntimeStreamArtifactManifest& m) {
    return m.descriptor_ref.descriptor_summary + ":" + std::to_string(m.descriptor_ref.descriptor_byte_len.value_or(0));
}

}  // namespace stream_artifact
