#include "observation-core/stream_artifact/sample_stream_access.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "observation-core/sample_stream/descriptor.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "observation-core/stream_artifact/sample_stream_index.h"

namespace stream_artifact {

namespace {

namespace ae = artifact_error;
namespace fs = std::filesystem;

std::unexpected<RuntimeStreamArtifactError> index_invalid(std::string_view artifact_id, std::string message) {
    return std::unexpected(RuntimeStreamArtifactError(ae::ArtifactFileInvalid{
        std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadIndex, std::move(message)}));
}

std::unexpected<RuntimeStreamArtifactError> admission(const SampleStreamError& error) {
    return std::unexpected(RuntimeStreamArtifactError(ae::SampleStreamAdmission{debugging_form(error)}));
}

}  // namespace

ArtifactResult<void> check_descriptor_matches_index(std::string_view artifact_id,
                                                    const sample_stream::SampleStreamDescriptor& descriptor,
                                                    const RuntimeSampleStreamPackedFrameIndex& index) {
    if (auto valid = sample_stream::validate_sample_stream_descriptor(descriptor); !valid)
        return admission(valid.error());
    auto frame_size = sample_stream::frame_size_of_channels(descriptor.channels);
    if (!frame_size) return admission(frame_size.error());
    if (*frame_size != index.frame_size_bytes)
        return index_invalid(artifact_id, "sample-stream packed frame index frame size does not match descriptor");
    return {};
}

ArtifactResult<void> require_sample_stream_artifact(const RuntimeStreamArtifactManifest& manifest) {
    return require_artifact_kind(manifest, RuntimeStreamArtifactKind::SampleStream);
}

std::optional<std::filesystem::path> confined_body_path(const std::filesystem::path& folder,
                                                        std::string_view body_file) {
    if (!is_confined_body_file(body_file)) return std::nullopt;
    std::filesystem::path path = folder;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = body_file.find_first_of("/\\", start);
        path /= std::string(body_file.substr(start, end == std::string_view::npos ? body_file.npos : end - start));
        if (end == std::string_view::npos) return path;
        start = end + 1;
    }
}

ArtifactResult<ProtocolSampleStreamDescriptor> read_sample_stream_descriptor_file(std::string_view artifact_id,
                                                                                  const std::filesystem::path& folder) {
    auto bytes =
        read_stream_artifact_file(artifact_id, RuntimeStreamArtifactFileRole::Descriptor, folder / "descriptor.json");
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto descriptor = read_wire_descriptor_document(*bytes);
    if (!descriptor)
        return std::unexpected(RuntimeStreamArtifactError(ae::ArtifactFileInvalid{
            std::string(artifact_id), RuntimeStreamArtifactFileRole::Descriptor, descriptor.error().to_string()}));
    return std::move(*descriptor);
}

namespace {

// A buffer of many megabytes is faulted in a page at a time, and for a long
// recording those faults (and the kernel's zeroing of each small page) cost
// more than reading the frames.  Asking for large pages where the buffer
// spans whole ones cuts the faults by a factor of 512; it is only advice.
void advise_large_pages(void* data, std::size_t size) {
#ifdef MADV_HUGEPAGE
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kLarge - 1) & ~(kLarge - 1);
    const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kLarge - 1);
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)size;
#endif
}

// The chunk's body path relative to the artifact folder, "/" between its
// parts, for opening it from the folder; empty when refused.
std::string relative_body_path(std::string_view body_file) {
    if (!is_confined_body_file(body_file)) return {};
    std::string path(body_file);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A checked frame index with its chunks laid out as the pieces of a frame
// range: made once for an index file, and kept for the reads after
// (frame_layout_of), since a long recording's index is tens of thousands of
// chunks and a read needs only a few of them.
struct PackedFrameLayout {
    RuntimeSampleStreamPackedFrameIndex index;
    std::vector<FrameFilePiece> within;            // relative to the folder
    std::shared_ptr<const FramePieceList> pieces;  // none when the lengths leave 64 bits
    // Why the chunks cannot be read, if they cannot (a codec, a path).
    std::optional<RuntimeStreamArtifactError> refused;
};

PackedFrameLayout lay_out_frames(std::string_view artifact_id, const std::filesystem::path& folder,
                                 RuntimeSampleStreamPackedFrameIndex index) {
    PackedFrameLayout layout;
    layout.within.reserve(index.chunks.size());
    for (const auto& chunk : index.chunks) {
        if (chunk.codec != "none") {
            layout.refused =
                index_invalid(artifact_id, "unsupported sample-stream packed frame codec " + chunk.codec).error();
            break;
        }
        std::string relative = relative_body_path(chunk.body_file);
        if (relative.empty()) {
            layout.refused =
                index_invalid(artifact_id, "sample-stream packed frame body path escapes its artifact folder").error();
            break;
        }
        layout.within.push_back({std::move(relative), chunk.body_len});
    }
    if (!layout.refused) layout.pieces = make_frame_piece_list(folder, layout.within);
    layout.index = std::move(index);
    return layout;
}

// Layouts of the index files read last, each with the file's identity when
// it was read; a layout is used again only while its file is found so.  An
// identity is kept only when the file's times lie before the read began, so
// that any change since gives the file another.
class FrameLayoutCache {
public:
    std::shared_ptr<const PackedFrameLayout> find(const std::string& key, const FrameFileIdentity& now) {
        std::lock_guard lock(mutex_);
        for (auto& entry : entries_)
            if (entry.key == key && entry.identity == now) return entry.layout;
        return nullptr;
    }
    void keep(std::string key, const FrameFileIdentity& identity, std::shared_ptr<const PackedFrameLayout> layout) {
        std::lock_guard lock(mutex_);
        std::erase_if(entries_, [&](const Entry& entry) { return entry.key == key; });
        if (entries_.size() >= kCapacity) entries_.pop_front();
        entries_.push_back({std::move(key), identity, std::move(layout)});
    }

private:
    struct Entry {
        std::string key;
        FrameFileIdentity identity;
        std::shared_ptr<const PackedFrameLayout> layout;
    };
    // A few recordings' streams; a ten-hour one's layout is a few megabytes.
    static constexpr std::size_t kCapacity = 8;
    std::mutex mutex_;
    std::deque<Entry> entries_;
};

FrameLayoutCache& frame_layouts() {
    static FrameLayoutCache cache;
    return cache;
}

std::optional<FrameFileIdentity> identity_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return frame_file_identity(st);
}

// The folder's frame index, read and checked, and laid out: from what the
// last read of the same unchanged file made, or anew.
ArtifactResult<std::shared_ptr<const PackedFrameLayout>> frame_layout_of(std::string_view artifact_id,
                                                                         const std::filesystem::path& folder) {
    const std::filesystem::path path = folder / "frames" / "packed-index.json";
    std::string key = std::string(artifact_id) + '\n' + path.string();
    const FrameCheckStart start = frame_check_start();
    const std::optional<FrameFileIdentity> before = identity_of(path);
    if (before)
        if (auto kept = frame_layouts().find(key, *before)) return kept;
    auto index = read_sample_stream_packed_frame_index(artifact_id, folder);
    if (!index) return std::unexpected(std::move(index.error()));
    auto layout = std::make_shared<const PackedFrameLayout>(lay_out_frames(artifact_id, folder, std::move(*index)));
    // The bytes read are those of the identity looked at before only when
    // nothing changed the file from before that look until after the read.
    if (before && before->changed_ns < start.ns && before->modified_ns < start.ns && identity_of(path) == before)
        frame_layouts().keep(std::move(key), *before, layout);
    return layout;
}

// The frames of every chunk of a checked index, back to back, and whether
// they have passed the frame check already.
struct PackedFramePayload {
    sample_stream::FrameBytes bytes;
    bool checked = false;
};

// Read from the files as they are needed where that can be had (each block
// checked as it is read, or every frame before the answer, as `checks`
// says), else read straight into the one buffer the recording keeps.  The
// index's frame count is not trusted for reservation: the buffer is reserved
// to what the body files actually hold within the index's extents, and grows
// only by bytes read.
ArtifactResult<PackedFramePayload> read_packed_frame_payload(std::string_view artifact_id,
                                                             const std::filesystem::path& folder,
                                                             const PackedFrameLayout& laid_out, FrameChecks checks) {
    if (laid_out.refused) return std::unexpected(*laid_out.refused);
    const RuntimeSampleStreamPackedFrameIndex& index = laid_out.index;
    const std::vector<FrameFilePiece>& within = laid_out.within;
    // The range takes each file as it finds it; checking every frame now, a
    // file that is missing, short, not a regular file or a link leaves it to
    // the read below, which names it.
    const FrameRunLayout layout{index.frame_size_bytes,
                                index.chunks.empty() ? 0 : index.chunks.front().first_sample_index};
    auto range = open_frame_file_range(artifact_id, laid_out.pieces, layout, checks);
    if (!range) return std::unexpected(std::move(range.error()));
    if (*range) return PackedFramePayload{std::move(**range), true};
    // Taken before any file is read, so a change made while they are read
    // gives them a later time than this.
    const FrameCheckStart read_start = frame_check_start();
    std::vector<fs::path> paths;
    paths.reserve(index.chunks.size());
    std::uint64_t extent = 0;
    for (const auto& chunk : index.chunks) {
        auto body_path = confined_body_path(folder, chunk.body_file);
        if (!body_path)
            return index_invalid(artifact_id, "sample-stream packed frame body path escapes its artifact folder");
        struct stat st {};
        if (::lstat(body_path->c_str(), &st) == 0) {
            if (S_ISLNK(st.st_mode))
                return index_invalid(artifact_id, "sample-stream packed frame body path escapes its artifact folder");
            if (S_ISREG(st.st_mode))
                extent += std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), chunk.body_len);
        }
        paths.push_back(std::move(*body_path));
    }
    std::vector<std::uint8_t> payload;
    payload.reserve(static_cast<std::size_t>(extent));
    advise_large_pages(payload.data(), payload.capacity());
    for (std::size_t i = 0; i < index.chunks.size(); ++i) {
        const auto& chunk = index.chunks[i];
        // Only the bytes the index accounts for are read; anything after
        // them is never looked at.
        const std::size_t before = payload.size();
        auto body = append_stream_artifact_file_prefix(artifact_id, RuntimeStreamArtifactFileRole::PayloadBody,
                                                       paths[i], chunk.body_len, payload);
        if (!body) return std::unexpected(std::move(body.error()));
        if (payload.size() - before < chunk.body_len)
            return std::unexpected(RuntimeStreamArtifactError(
                ae::ArtifactFileUnreadable{std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadBody,
                                           paths[i], "sample-stream packed frame body is shorter than its index"}));
    }
    // Tied to its files, so that a read of a recording held in memory finds
    // out when one of them changed since.
    return PackedFramePayload{frame_bytes_read_from(folder, within, std::move(payload), read_start), false};
}

// The stream core's refusal of the frames, naming the file of the frame it
// refused where it refused one.
std::unexpected<RuntimeStreamArtifactError> frame_refused(const std::filesystem::path& folder,
                                                          const RuntimeSampleStreamPackedFrameIndex& index,
                                                          const SampleStreamError& error) {
    std::optional<std::uint64_t> frame;
    if (const auto* e = std::get_if<SampleStreamError::InvalidServiceInverse>(&error.value)) frame = e->frame_index;
    if (const auto* e = std::get_if<SampleStreamError::ReservedServiceBitsSet>(&error.value)) frame = e->frame_index;
    std::optional<std::filesystem::path> path;
    if (frame)
        for (const auto& chunk : index.chunks)
            if (*frame >= chunk.first_sample_index && *frame - chunk.first_sample_index < chunk.frame_count)
                path = confined_body_path(folder, chunk.body_file);
    return std::unexpected(RuntimeStreamArtifactError(ae::SampleStreamAdmission{debugging_form(error), path}));
}

// Decoding shared by both readers once the index has passed its checks: one
// compact recording of every chunk's frames, no per-frame allocation.
ArtifactResult<sample_stream::SampleStreamRecording> decode_checked_packed_frames(
    std::string_view artifact_id, const std::filesystem::path& folder, sample_stream::SampleStreamDescriptor descriptor,
    const PackedFrameLayout& laid_out, FrameChecks checks) {
    const RuntimeSampleStreamPackedFrameIndex& index = laid_out.index;
    if (auto matches = check_descriptor_matches_index(artifact_id, descriptor, index); !matches)
        return std::unexpected(std::move(matches.error()));
    auto payload = read_packed_frame_payload(artifact_id, folder, laid_out, checks);
    if (!payload) return std::unexpected(std::move(payload.error()));
    // Frames read into memory at once are checked here, every one of them.
    const sample_stream::FrameRun every{0, payload->bytes.size() / index.frame_size_bytes};
    const std::span<const sample_stream::FrameRun> unchecked =
        payload->checked ? std::span<const sample_stream::FrameRun>() : std::span(&every, 1);
    const std::uint64_t first = index.chunks.empty() ? 0 : index.chunks.front().first_sample_index;
    auto recording = sample_stream::adopt_sample_stream_frames(std::move(descriptor), 0, first,
                                                               std::move(payload->bytes), unchecked);
    if (!recording) return frame_refused(folder, index, recording.error());
    if (recording->frame_count() != index.frame_count)
        return index_invalid(artifact_id, "sample-stream packed frame count does not match decoded frames");
    return std::move(*recording);
}

}  // namespace

ArtifactResult<std::shared_ptr<const RuntimeSampleStreamPackedFrameIndex>> read_kept_sample_stream_packed_frame_index(
    std::string_view artifact_id, const std::filesystem::path& folder) {
    auto layout = frame_layout_of(artifact_id, folder);
    if (!layout) return std::unexpected(std::move(layout.error()));
    const PackedFrameLayout& laid_out = **layout;
    return std::shared_ptr<const RuntimeSampleStreamPackedFrameIndex>(std::move(*layout), &laid_out.index);
}

ArtifactResult<sample_stream::SampleStreamRecording> decode_sample_stream_packed_frames(
    std::string_view artifact_id, const std::filesystem::path& folder,
    const sample_stream::SampleStreamDescriptor& descriptor, const RuntimeSampleStreamPackedFrameIndex& index,
    FrameChecks checks) {
    if (auto checked = check_sample_stream_packed_frame_index(artifact_id, index); !checked)
        return std::unexpected(std::move(checked.error()));
    return decode_checked_packed_frames(artifact_id, folder, descriptor, lay_out_frames(artifact_id, folder, index),
                                        checks);
}

ArtifactResult<sample_stream::SampleStreamRecording> read_sample_stream_frames(std::string_view artifact_id,
                                                                               const std::filesystem::path& folder,
                                                                               FrameChecks checks) {
    auto wire = read_sample_stream_descriptor_file(artifact_id, folder);
    if (!wire) return std::unexpected(std::move(wire.error()));
    auto layout = frame_layout_of(artifact_id, folder);
    if (!layout) return std::unexpected(std::move(layout.error()));
    auto descriptor = sample_stream::convert_sample_stream_descriptor_from_protocol(*wire);
    if (!descriptor) return admission(descriptor.error());
    auto recording = decode_checked_packed_frames(artifact_id, folder, std::move(*descriptor), **layout, checks);
    if (!recording) return recording;
    // Admission gives every frame a time; the dumps and projections rely on
    // it, so a rate under which the last frame's time leaves 64 bits is
    // refused here rather than met later.
    const std::uint64_t count = recording->frame_count();
    if (count != 0 &&
        !sample_stream::rate_of(recording->descriptor).time_floor(recording->first_sample_index + count - 1))
        return admission(SampleStreamError{SampleStreamError::OffsetOverflow{}});
    return recording;
}

ArtifactResult<void> require_artifact_kind(const RuntimeStreamArtifactManifest& manifest,
                                           RuntimeStreamArtifactKind kind) {
    if (manifest.artifact_kind != kind)
        return std::unexpected(
            RuntimeStreamArtifactError(ae::UnsupportedArtifactKind{manifest.artifact_id, manifest.artifact_kind}));
    return {};
}

ArtifactResult<sample_stream::SampleStreamDump> dump_sample_stream_recording(
    sample_stream::SampleStreamRecording recording, sample_stream::SampleStreamDumpBounds bounds) {
    // The read recording is already admitted: its metadata follows from the
    // frames and the rate, and stored frames carry no checksums.
    sample_stream::AdmittedSampleStreamSession session;
    session.metadata.frame_size = recording.frame_size;
    session.total_bytes = recording.frame_bytes.size();
    session.recording = std::move(recording);
    auto dump = sample_stream::build_sample_stream_dump(session, std::move(bounds));
    if (!dump) return admission(dump.error());
    return std::move(*dump);
}

ArtifactResult<std::uint64_t> display_time_origin_of(const RuntimeStreamArtifactManifest& manifest) {
    if (auto kind = require_artifact_kind(manifest, RuntimeStreamArtifactKind::EventStream); !kind)
        return std::unexpected(std::move(kind.error()));
    return manifest.display_time_origin_us.value_or(0);
}

}  // namespace stream_artifact
