// Making a frame file range (and, for a read that checks every frame first,
// the look at its files and the check of all their frames); and the frames
// read into memory at once, which the caller falls back on.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "observation-core/sample_stream/frame_pass_parts.h"
#include "observation-core/sample_stream/sample.h"
#include "observation-core/stream_artifact/frame_file_range.h"
#include "observation-core/stream_artifact/frame_file_range_parts.h"

namespace stream_artifact {

using namespace frame_range;

namespace {

namespace ae = artifact_error;

std::string folder_text(const std::filesystem::path& folder) {
    return folder.empty() ? std::string() : (folder / "").string();
}

// The pieces' files as they are now, looked at a thousand or more at a time
// on threads of their own; false when one cannot serve as its piece.
bool look_at_files(const FrameFileRange& range) {
    const std::size_t count = range.names.size();
    constexpr std::size_t kFilesPerPart = 1024;
    const auto cores = static_cast<std::size_t>(std::max(1u, std::thread::hardware_concurrency()));
    const auto parts = static_cast<unsigned>(
        std::clamp<std::size_t>((count + kFilesPerPart - 1) / kFilesPerPart, 1, std::min<std::size_t>(8, cores)));
    std::atomic<bool> whole{true};
    sample_stream::run_frame_pass_parts(parts, [&](unsigned part) {
        for (std::size_t i = count * part / parts; i < count * (part + 1) / parts; ++i) {
            struct stat st {};
            if (::fstatat(range.folder_fd, range.names[i].c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) < range.piece_end(i) - range.starts[i]) {
                whole = false;
                return;
            }
        }
    });
    return whole;
}

// The folder the pieces are opened from: their own where they all lie in
// one folder below `folder` (a frame index names "frames/..."), so that
// each look and open walks one name, not two.
std::pair<std::filesystem::path, std::size_t> common_folder(const std::filesystem::path& folder,
                                                            const std::vector<FrameFilePiece>& pieces) {
    if (pieces.empty()) return {folder, 0};
    const std::size_t slash = pieces.front().path.find('/');
    if (slash == std::string::npos) return {folder, 0};
    const std::string_view prefix(pieces.front().path.data(), slash + 1);
    for (const auto& piece : pieces)
        if (piece.path.size() <= prefix.size() || piece.path.compare(0, prefix.size(), prefix) != 0 ||
            piece.path.find('/', prefix.size()) != std::string::npos)
            return {folder, 0};
    return {folder / std::string(prefix.substr(0, slash)), prefix.size()};
}

// One piece's frames checked through `buffer`, its file opened once and
// noted as the check found it.
ArtifactResult<void> check_piece(FrameFileRange& range, std::size_t i, std::vector<std::uint8_t>& buffer) {
    const std::uint64_t fs = range.layout.frame_size;
    const std::uint64_t length = range.piece_end(i) - range.starts[i];
    const std::filesystem::path path(range.folder + range.names[i]);
    const auto unreadable = [&](std::string message) {
        return std::unexpected(RuntimeStreamArtifactError(ae::ArtifactFileUnreadable{
            range.artifact_id, RuntimeStreamArtifactFileRole::PayloadBody, path, std::move(message)}));
    };
    const std::string shorter = "sample-stream packed frame body is shorter than its index";
    const FileCloser file{::openat(range.folder_fd, range.names[i].c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)};
    struct stat st {};
    if (file.fd < 0 || ::fstat(file.fd, &st) != 0) return unreadable(std::strerror(errno));
    // The frames checked are those of the file as it is now.
    range.identities[i] = frame_file_identity(st);
    if (static_cast<std::uint64_t>(st.st_size) < length) return unreadable(shorter);
    // Whole frames at a time, about a mebibyte.
    const std::uint64_t step = fs >= 2 ? std::max<std::uint64_t>(1, (std::uint64_t{1} << 20) / fs) * fs : 1 << 20;
    buffer.resize(static_cast<std::size_t>(std::min(step, length)));
    for (std::uint64_t at = 0; at < length; at += step) {
        const std::uint64_t n = std::min(step, length - at);
        if (!read_at(file.fd, buffer.data(), n, at)) return unreadable(errno == 0 ? shorter : std::strerror(errno));
        if (fs < 2) continue;
        const std::uint64_t first = range.layout.first_index + (range.starts[i] + at) / fs;
        if (auto checked = sample_stream::check_frame_run({buffer.data(), static_cast<std::size_t>(n)}, fs, first);
            !checked)
            return std::unexpected(
                RuntimeStreamArtifactError(ae::SampleStreamAdmission{debugging_form(checked.error()), path}));
    }
    range.noted[i].store(kNoted);
    return {};
}

// Checks the frames of the pieces named in `unchecked`, a few files a thread
// through one buffer each, and notes each file that passes.  The answer is
// what one pass in piece order would meet first.
ArtifactResult<void> check_pieces(FrameFileRange& range, const std::vector<std::size_t>& unchecked) {
    std::uint64_t bytes = 0;
    for (std::size_t i : unchecked) bytes += range.piece_end(i) - range.starts[i];
    const auto parts = static_cast<unsigned>(
        std::clamp<std::uint64_t>(sample_stream::frame_pass_parts(bytes) * 2, 1, unchecked.size()));
    std::vector<std::optional<RuntimeStreamArtifactError>> faults(parts);
    sample_stream::run_frame_pass_parts(parts, [&](unsigned part) {
        std::vector<std::uint8_t> buffer;
        for (std::size_t k = unchecked.size() * part / parts; k < unchecked.size() * (part + 1) / parts; ++k)
            if (auto checked = check_piece(range, unchecked[k], buffer); !checked) {
                faults[part] = std::move(checked.error());
                return;
            }
    });
    // Parts lie in piece order, so the first part's fault is the first.
    for (auto& fault : faults)
        if (fault) return std::unexpected(std::move(*fault));
    return {};
}

// Frames read into memory at once, with the files they came from: a later
// read asks whether one of them changed since.
class ReadFrameFiles final : public sample_stream::FrameBytesOwner {
public:
    std::vector<std::uint8_t> bytes;
    std::filesystem::path folder;
    std::vector<std::string> names;
    std::vector<std::optional<FrameFileIdentity>> identities;  // none where a file could not be looked at
    std::int64_t read_at = 0;

    std::optional<std::filesystem::path> lost_file() const override {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const std::filesystem::path path = folder / names[i];
            struct stat st {};
            // A file changed in the tick its read began may keep its times.
            if (!identities[i] || ::lstat(path.c_str(), &st) != 0 || frame_file_identity(st) != *identities[i] ||
                identities[i]->changed_ns >= read_at || identities[i]->modified_ns >= read_at)
                return path;
        }
        return std::nullopt;
    }
    void drop_resident(std::size_t, std::size_t) const override {}
};

}  // namespace

std::shared_ptr<const FramePieceList> make_frame_piece_list(const std::filesystem::path& folder,
                                                            const std::vector<FrameFilePiece>& pieces) {
    auto list = std::make_shared<FramePieceList>();
    const auto [opened_from, skipped] = common_folder(folder, pieces);
    list->folder = folder_text(opened_from);
    list->names.reserve(pieces.size());
    list->starts.reserve(pieces.size());
    for (const auto& piece : pieces) {
        if (piece.length > UINT64_MAX - list->total) return nullptr;
        list->starts.push_back(list->total);
        list->names.push_back(piece.path.substr(skipped));
        list->total += piece.length;
    }
    return list;
}

ArtifactResult<std::optional<sample_stream::FrameBytes>> open_frame_file_range(
    std::string_view artifact_id, const std::filesystem::path& folder, const std::vector<FrameFilePiece>& pieces,
    FrameRunLayout layout, FrameChecks checks) {
    auto list = make_frame_piece_list(folder, pieces);
    if (!list) return std::optional<sample_stream::FrameBytes>{};
    return open_frame_file_range(artifact_id, std::move(list), layout, checks);
}

ArtifactResult<std::optional<sample_stream::FrameBytes>> open_frame_file_range(
    std::string_view artifact_id, std::shared_ptr<const FramePieceList> pieces, FrameRunLayout layout,
    FrameChecks checks) {
    using Nothing = std::optional<sample_stream::FrameBytes>;
    if (!install_handler() || !pieces) return Nothing{};
    const std::size_t count = pieces->names.size();
    auto range = std::make_shared<FrameFileRange>(std::move(pieces));
    if (range->total == 0 || range->total > SIZE_MAX / 2) return Nothing{};
    range->artifact_id = std::string(artifact_id);
    range->layout = layout;
    range->identities.resize(count);
    range->noted = std::make_unique<std::atomic<std::uint32_t>[]>(count);
    const std::string& from = range->folder;
    range->folder_fd = ::open(from.empty() ? "." : from.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (range->folder_fd < 0) return Nothing{};
    const bool check_now = checks == FrameChecks::every_frame;
    if (check_now && !look_at_files(*range)) return Nothing{};
    const std::uint64_t page = page_size();
    range->reserved = static_cast<std::size_t>((range->total + page - 1) & ~(page - 1));
    range->block = kMinBlockBytes;
    const std::uint64_t files = std::max<std::size_t>(1, count);
    while (range->block < kMaxBlockBytes && range->block < range->total / files * 64) range->block *= 2;
    range->blocks = (range->reserved + range->block - 1) / range->block;
    if (!place_range(*range)) return Nothing{};

    if (check_now) {
        std::vector<std::size_t> unchecked;
        for (std::size_t i = 0; i < count; ++i)
            if (range->piece_end(i) != range->starts[i]) unchecked.push_back(i);
        if (!unchecked.empty())
            if (auto checked = check_pieces(*range, unchecked); !checked)
                return std::unexpected(std::move(checked.error()));
    }
    const std::span<const std::uint8_t> bytes(range->base, static_cast<std::size_t>(range->total));
    return Nothing{sample_stream::FrameBytes(std::move(range), bytes)};
}

sample_stream::FrameBytes frame_bytes_read_from(const std::filesystem::path& folder,
                                                const std::vector<FrameFilePiece>& pieces,
                                                std::vector<std::uint8_t> bytes, FrameCheckStart read_start) {
    auto files = std::make_shared<ReadFrameFiles>();
    files->read_at = read_start.ns;
    files->folder = folder;
    for (const auto& piece : pieces) {
        files->names.push_back(piece.path);
        struct stat st {};
        files->identities.push_back(
            ::lstat((folder / piece.path).c_str(), &st) == 0 ? std::optional(frame_file_identity(st)) : std::nullopt);
    }
    files->bytes = std::move(bytes);
    const std::span<const std::uint8_t> view(files->bytes.data(), files->bytes.size());
    return sample_stream::FrameBytes(std::move(files), view);
}

namespace frame_range {

bool read_at(int fd, std::uint8_t* out, std::uint64_t length, std::uint64_t offset) {
    std::uint64_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = 0;
            return false;
        }
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

FileCloser::~FileCloser() {
    if (fd >= 0) ::close(fd);
}

RuntimeStreamArtifactError lost_frame_error(std::string_view artifact_id, const std::filesystem::path& path,
                                            const LossCause& cause) {
    const auto unreadable = [&](std::string message) {
        return RuntimeStreamArtifactError(ae::ArtifactFileUnreadable{
            std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadBody, path, std::move(message)});
    };
    // The texts a read of the files themselves gives for a file the index
    // cannot use, and those of a file found changed since a read noted it.
    switch (cause.kind) {
        case LossKind::cut_short:
            return unreadable("sample-stream packed frame body was cut short while the recording was open");
        case LossKind::system: return unreadable(std::strerror(cause.system_error));
        case LossKind::bad_frame:
            return RuntimeStreamArtifactError(ae::SampleStreamAdmission{
                debugging_form(sample_stream::frame_check_failure(cause.frame_index, cause.service, cause.inverse)),
                path});
        case LossKind::missing:
            return RuntimeStreamArtifactError(
                ae::ArtifactFileMissing{std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadBody, path});
        case LossKind::link:
            return RuntimeStreamArtifactError(
                ae::ArtifactFileInvalid{std::string(artifact_id), RuntimeStreamArtifactFileRole::PayloadIndex,
                                        "sample-stream packed frame body path escapes its artifact folder"});
        case LossKind::not_regular: return unreadable("recording paths must be plain files or folders");
        case LossKind::shorter: return unreadable("sample-stream packed frame body is shorter than its index");
        case LossKind::none:
        case LossKind::changed: break;
    }
    return unreadable("sample-stream packed frame body changed while the recording was open");
}

}  // namespace frame_range

}  // namespace stream_artifact
