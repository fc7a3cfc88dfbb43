#include "observation-core/recording_exchange/export_archive_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <system_error>
#include <thread>

namespace recording_exchange {

namespace {

// The writer hands over a few kilobytes at a time; gathered, they take one
// system call a block.
constexpr std::size_t kWriteBlock = std::size_t{1} << 20;
// How much more must be written before the disk is told to take it.
constexpr std::uint64_t kWriteOutStep = std::uint64_t{8} << 20;

struct ArchiveFile {
    int fd;
    zip_error_t error{};
    // Bytes gathered for [block_at, block_at + block.size()).
    std::string block;
    std::uint64_t block_at = 0;
    std::uint64_t position = 0;  // where the writer's next byte goes
    std::uint64_t end = 0;       // the archive's length so far

    // The thread that starts the disk writes, and how far the file is written.
    std::mutex mutex;
    std::condition_variable_any written;
    std::uint64_t written_to = 0;
    std::jthread write_out;

    explicit ArchiveFile(int descriptor) : fd(descriptor) { zip_error_init(&error); }
    ~ArchiveFile() {
        stop_writing_out();
        zip_error_fini(&error);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    zip_int64_t failed(int code, int system) {
        zip_error_set(&error, code, system);
        return -1;
    }

    void start_writing_out() {
        written_to = 0;
        try {
            write_out = std::jthread([this](std::stop_token stop) { write_out_as_written(stop); });
        } catch (const std::system_error&) {
            // Without it the flush at the end writes everything; only slower.
        }
    }

    void stop_writing_out() {
        if (!write_out.joinable()) return;
        write_out.request_stop();
        write_out.join();
    }

    // Each further step of written bytes is handed to the disk without
    // waiting for it; the flush at the end waits for all of them.  A bad
    // write is reported by that flush.
    void write_out_as_written(std::stop_token stop) {
        std::uint64_t handed = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            if (!written.wait(lock, stop, [&] { return written_to >= handed + kWriteOutStep; })) return;
            const std::uint64_t to = written_to;
            lock.unlock();
            ::sync_file_range(fd, static_cast<off_t>(handed), static_cast<off_t>(to - handed), SYNC_FILE_RANGE_WRITE);
            handed = to;
            lock.lock();
        }
    }

    bool write_block() {
        for (std::size_t done = 0; done < block.size();) {
            const ssize_t n =
                ::pwrite(fd, block.data() + done, block.size() - done, static_cast<off_t>(block_at + done));
            if (n < 0) {
                if (errno == EINTR) continue;
                failed(ZIP_ER_WRITE, errno);
                return false;
            }
            done += static_cast<std::size_t>(n);
        }
        const std::uint64_t to = block_at + block.size();
        block_at = to;
        block.clear();
        {
            const std::lock_guard lock(mutex);
            written_to = std::max(written_to, to);
        }
        written.notify_one();
        return true;
    }

    zip_int64_t write(const void* data, zip_uint64_t length) {
        if (position != block_at + block.size()) {
            if (!write_block()) return -1;
            block_at = position;
        }
        block.append(static_cast<const char*>(data), static_cast<std::size_t>(length));
        position += length;
        end = std::max(end, position);
        if (block.size() >= kWriteBlock && !write_block()) return -1;
        return static_cast<zip_int64_t>(length);
    }

    zip_int64_t seek_write(void* data, zip_uint64_t length) {
        auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error);
        if (!args) return -1;
        std::int64_t base = 0;
        switch (args->whence) {
            case SEEK_SET: base = 0; break;
            case SEEK_CUR: base = static_cast<std::int64_t>(position); break;
            case SEEK_END: base = static_cast<std::int64_t>(end); break;
            default: return failed(ZIP_ER_INVAL, 0);
        }
        if (args->offset < -base) return failed(ZIP_ER_INVAL, 0);
        if (!write_block()) return -1;
        position = static_cast<std::uint64_t>(base + args->offset);
        block_at = position;
        return 0;
    }
};

zip_int64_t archive_file_callback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* file = static_cast<ArchiveFile*>(user);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: return ZIP_SOURCE_SUPPORTS_WRITABLE;
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&file->error, data, length);
        // Read as the empty file it is when the archive is opened.
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) return file->failed(ZIP_ER_INVAL, 0);
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE;
            st->size = 0;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_TELL: return 0;
        case ZIP_SOURCE_SEEK: return zip_source_seek_compute_offset(0, 0, data, length, &file->error) < 0 ? -1 : 0;
        case ZIP_SOURCE_BEGIN_WRITE:
            file->block.clear();
            file->block.reserve(kWriteBlock + 0x10000);
            file->block_at = file->position = file->end = 0;
            file->start_writing_out();
            return 0;
        case ZIP_SOURCE_WRITE: return file->write(data, length);
        case ZIP_SOURCE_SEEK_WRITE: return file->seek_write(data, length);
        case ZIP_SOURCE_TELL_WRITE: return static_cast<zip_int64_t>(file->position);
        case ZIP_SOURCE_COMMIT_WRITE: {
            const bool ok = file->write_block();
            file->stop_writing_out();
            return ok ? 0 : -1;
        }
        case ZIP_SOURCE_ROLLBACK_WRITE:
            file->block.clear();
            file->stop_writing_out();
            return 0;
        // An archive left without entries: the caller removes its file.
        case ZIP_SOURCE_REMOVE: return 0;
        case ZIP_SOURCE_FREE: delete file; return 0;
        default: return file->failed(ZIP_ER_OPNOTSUPP, 0);
    }
}

}  // namespace

zip_source_t* archive_file_source(int fd, zip_error_t* error) {
    auto* file = new ArchiveFile(fd);
    zip_source_t* source = zip_source_function_create(archive_file_callback, file, error);
    if (!source) delete file;
    return source;
}

}  // namespace recording_exchange
