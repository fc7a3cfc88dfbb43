// The copy of a package's checked entries into the import folder: inflated,
// hashed and written on a few threads at once, each through its own reading
// of the package.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>

#include "observation-core/recording_exchange/import_parts.h"
#include "observation-core/sample_stream/frame_pass_parts.h"
#include "observation-core/sample_stream/recording.h"

namespace recording_exchange::importing {

namespace {

// The threads that copy entries at once, and the smaller buffer of each
// further reading of the package: together they stay a few megabytes.
constexpr std::size_t kStagingThreads = 4;
constexpr std::size_t kHelperReadBuffer = std::size_t{256} << 10;
// Entries from this size on start their write-back as soon as they are staged.
constexpr std::uint64_t kEarlyWriteBackBytes = std::uint64_t{1} << 20;

// The folder a copying thread writes into. Entries of one folder come one
// after another, so each thread keeps the last one open: its files are
// created through that handle rather than by walking the whole path again,
// and no more folders are open at once than there are threads.
struct OpenFolder {
    std::size_t folder = SIZE_MAX;
    int fd = -1;
    ~OpenFolder() {
        if (fd >= 0) ::close(fd);
    }
    Outcome open(std::size_t wanted, const fs::path& path) {
        if (wanted == folder) return {};
        if (fd >= 0) ::close(fd);
        folder = SIZE_MAX;
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) return fail_system(errno);
        folder = wanted;
        return {};
    }
};

// The frames of a body checked as its bytes arrive, as the stream core
// checks them on every read: the service byte and its complement of each.
class InflatedFrames {
public:
    explicit InflatedFrames(const InflatedFrameCheck& check) : check_(check) {}

    // The first failing frame among `size` more bytes of the body.
    std::optional<SampleStreamError> take(const char* bytes, std::size_t size) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes);
        const std::uint64_t frame_size = check_.frame_size;
        while (size > 0 && checked_ < check_.frames) {
            // A frame split between two blocks is gathered first.
            if (!partial_.empty() || size < frame_size) {
                const std::size_t part =
                    static_cast<std::size_t>(std::min<std::uint64_t>(frame_size - partial_.size(), size));
                partial_.insert(partial_.end(), p, p + part);
                p += part;
                size -= part;
                if (partial_.size() < frame_size) break;
                if (auto refused = check(partial_.data(), 1)) return refused;
                partial_.clear();
                continue;
            }
            const std::uint64_t whole = std::min<std::uint64_t>(size / frame_size, check_.frames - checked_);
            if (auto refused = check(p, whole)) return refused;
            p += whole * frame_size;
            size -= static_cast<std::size_t>(whole * frame_size);
        }
        return std::nullopt;
    }

private:
    std::optional<SampleStreamError> check(const std::uint8_t* frames, std::uint64_t count) {
        const std::uint64_t bad = sample_stream::first_failing_frame(frames, count, check_.frame_size);
        if (bad < count) {
            const std::uint8_t* frame = frames + bad * check_.frame_size;
            return sample_stream::frame_check_failure(check_.first_frame + checked_ + bad, frame[0], frame[1]);
        }
        checked_ += count;
        return std::nullopt;
    }

    const InflatedFrameCheck check_;
    std::uint64_t checked_ = 0;
    std::vector<std::uint8_t> partial_;
};

// The refusal the placed stream's read would give for the frame, naming
// the entry that holds it.
ExchangeError frame_refused(const SampleStreamError& error, const std::string& entry) {
    return ExchangeError(
        exchange_error::ReadRefused{stream_artifact::RuntimeStreamArtifactError(
                                        stream_artifact::artifact_error::SampleStreamAdmission{debugging_form(error)}),
                                    entry});
}

// Inflates, hashes and writes one entry through `archive`.
Outcome stage_entry(Archive& archive, OpenFolder& into, const std::vector<fs::path>& folders, const StagingJob& job) {
    const std::string& name = job.file->path;
    if (auto ok = into.open(job.folder, folders[job.folder]); !ok) return ok;
    ZipEntry entry{zip_fopen_index(archive.handle, job.index, 0)};
    if (!entry.handle) return fail(archive.error());
    const int fd = ::openat(into.fd, job.file_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return fail_system(errno);
    std::uint64_t keep = job.keep;
    const auto write_fd = file_descriptor_writer(fd);
    std::optional<InflatedFrames> frames;
    if (job.frames) frames.emplace(*job.frames);
    const EntryWriter writer = [&](const char* bytes, std::size_t size) -> Outcome {
        const auto n = static_cast<std::size_t>(std::min<std::uint64_t>(keep, size));
        keep -= n;
        if (n == 0) return {};
        if (frames)
            if (auto refused = frames->take(bytes, n)) return fail(frame_refused(*refused, name));
        return write_fd(bytes, n);
    };
    auto copied = copy_package_entry_checked(zip_entry_reader(entry.handle), writer, job.file->size);
    if (!copied) {
        ::close(fd);
        return fail(copied.error());
    }
    if (copied->byte_count != job.file->size || copied->sha256 != job.file->sha256) {
        ::close(fd);
        return fail_entry(exchange_error::EntryRefusal::checksum_mismatch, name);
    }
    // Write-back of a large body starts now, while the next entries are
    // inflated and hashed; the sync before the journal then finds little
    // left to do. For a small file the call would cost more than it saves.
    if (job.file->size >= kEarlyWriteBackBytes) (void)::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    if (::close(fd) != 0) return fail_system(errno);
    return {};
}

// Whether a failure is the process running out of file descriptors, which
// fewer copying threads at once may avoid.
bool out_of_descriptors(const ExchangeError& error) {
    const auto* system = std::get_if<exchange_error::System>(&error.value);
    return system &&
           (system->code == std::errc::too_many_files_open || system->code == std::errc::too_many_files_open_in_system);
}

// Hands the staging jobs to the copying threads in package order.  A helper
// thread that runs out of descriptors gives its job back and leaves, having
// closed what it held; when the first thread runs out, every helper leaves
// after its current job and the first goes on alone.  The first thread ends
// last, so a job given back is always taken.
class JobQueue {
public:
    JobQueue(std::size_t count, unsigned running) : count_(count), running_(running) {}

    // The next job for `part`, or none when that part is done.  A helper
    // told none calls leave() once it has closed its descriptors.
    std::optional<std::size_t> take(unsigned part) {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (part != 0 && alone_) return std::nullopt;
            if (!returned_.empty()) {
                const auto smallest = std::min_element(returned_.begin(), returned_.end());
                const std::size_t i = *smallest;
                returned_.erase(smallest);
                return i;
            }
            if (next_ < count_) return next_++;
            if (part != 0 || running_ == 1) return std::nullopt;
            // A helper still copying may yet give its job back.
            changed_.wait(lock);
        }
    }

    // A helper is gone, giving back the job it could not copy, if any.
    void leave(std::optional<std::size_t> given_back) {
        std::lock_guard lock(mutex_);
        if (given_back) returned_.push_back(*given_back);
        --running_;
        changed_.notify_all();
    }

    // The first thread, out of descriptors: once this returns every helper
    // has left and closed its descriptors.
    void go_on_alone() {
        std::unique_lock lock(mutex_);
        alone_ = true;
        changed_.wait(lock, [this] { return running_ == 1; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::size_t count_;
    std::size_t next_ = 0;
    std::vector<std::size_t> returned_;
    unsigned running_;
    bool alone_ = false;
};

}  // namespace

// One core inflates and hashes more slowly than the disk takes the bytes,
// so entries are copied on a few threads at once, each through its own
// reading of the package (a libzip archive is not shared between threads).
// The failure reported is the one of the first failing entry in package
// order, as if they were copied one after another: entries are taken in that
// order, every one before a failed one is finished, and none after it is
// begun once the failure is known.  Each thread holds three descriptors (its
// reading, its folder, the file it writes); where the process cannot have
// that many, the staging goes on with fewer threads, down to one.  A failed
// descriptor-taking step has created nothing, so its entry is copied again.
Outcome stage_jobs(Archive& archive, const std::vector<fs::path>& folders, const std::vector<StagingJob>& jobs) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto parts = static_cast<unsigned>(std::min<std::size_t>({kStagingThreads, cores, jobs.size()}));
    std::atomic<std::size_t> first_failed{jobs.size()};
    std::vector<std::optional<ExchangeError>> failures(jobs.size());
    // The further readings of the package are opened here, one after
    // another: opening reads the entries' times, and glibc's time-zone
    // state behind that is locked where ThreadSanitizer cannot see it.  The
    // same file is opened again through its descriptor, so that it is the
    // very file checked above even if its path has changed since.  A reading
    // that cannot be opened leaves its share to the others.
    std::vector<Archive> readings(parts > 0 ? parts - 1 : 0);
    const fs::path same_file = fs::path("/proc/self/fd") / std::to_string(archive.fd);
    unsigned running = parts > 0 ? 1 : 0;
    for (auto& reading : readings) {
        if (!open_package(reading, same_file, kHelperReadBuffer) ||
            zip_get_num_entries(reading.handle, 0) != zip_get_num_entries(archive.handle, 0))
            reading.close();
        else
            ++running;
    }
    JobQueue queue(jobs.size(), running);
    const auto copy_from = [&](unsigned part, Archive& reading) {
        std::optional<std::size_t> given_back;
        {
            OpenFolder into;
            while (const auto taken = queue.take(part)) {
                const std::size_t i = *taken;
                if (i > first_failed.load()) continue;
                auto ok = stage_entry(reading, into, folders, jobs[i]);
                if (!ok && out_of_descriptors(ok.error())) {
                    if (part != 0) {
                        given_back = i;
                        break;
                    }
                    queue.go_on_alone();
                    ok = stage_entry(reading, into, folders, jobs[i]);
                }
                if (!ok) {
                    failures[i] = std::move(ok.error());
                    std::size_t seen = first_failed.load();
                    while (i < seen && !first_failed.compare_exchange_weak(seen, i)) {
                    }
                }
            }
        }
        if (part == 0) return;
        reading.close();
        queue.leave(given_back);
    };
    // The runner the passes over frames use: a part on each thread.
    sample_stream::run_frame_pass_parts(parts, [&](unsigned part) {
        Archive& reading = part == 0 ? archive : readings[part - 1];
        if (reading.handle) copy_from(part, reading);
    });
    for (auto& failure : failures)
        if (failure) return fail(std::move(*failure));
    return {};
}

}  // namespace recording_exchange::importing
