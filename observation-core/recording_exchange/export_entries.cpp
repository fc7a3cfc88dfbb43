#include "observation-core/recording_exchange/export_entries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace recording_exchange {

namespace {

// Every entry is a raw deflate stream at level 6.  A file that fits in
// memory is deflated whole, which is several times faster than the
// streaming deflate; a larger one streams, so memory does not grow with it.
constexpr int kDeflateLevel = 6;
constexpr int kRawDeflateWindowBits = -MAX_WBITS;
constexpr int kDeflateMemoryLevel = MAX_MEM_LEVEL;

struct StreamDeflater {
    z_stream stream{};
    bool ready = false;
    StreamDeflater() {
        ready = deflateInit2(&stream, kDeflateLevel, Z_DEFLATED, kRawDeflateWindowBits, kDeflateMemoryLevel,
                             Z_DEFAULT_STRATEGY) == Z_OK;
    }
    ~StreamDeflater() {
        if (ready) deflateEnd(&stream);
    }
    StreamDeflater(const StreamDeflater&) = delete;
    StreamDeflater& operator=(const StreamDeflater&) = delete;

    // Deflates `size` bytes onto the end of `out`; with Z_FINISH, ends the stream.
    void add(std::string& out, const char* bytes, std::size_t size, int flush) {
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes));
        stream.avail_in = static_cast<uInt>(size);
        for (;;) {
            const std::size_t at = out.size();
            const std::size_t room = std::max<std::size_t>(deflateBound(&stream, stream.avail_in), 0x1000);
            out.resize(at + room);
            stream.next_out = reinterpret_cast<Bytef*>(out.data() + at);
            stream.avail_out = static_cast<uInt>(room);
            const int result = deflate(&stream, flush);
            out.resize(at + room - stream.avail_out);
            if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out != 0) return;
        }
    }
};

struct WholeDeflater {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(kDeflateLevel);
    // Kept from entry to entry; neither outgrows what the largest whole
    // entry needs.
    std::string bytes;
    std::unique_ptr<char[]> out;
    std::size_t out_capacity = 0;
    ~WholeDeflater() { libdeflate_free_compressor(compressor); }
    WholeDeflater() = default;
    WholeDeflater(const WholeDeflater&) = delete;
    WholeDeflater& operator=(const WholeDeflater&) = delete;

    // Deflates `bytes` as one stream; gives where it lies and how long it is.
    std::string_view deflate() {
        const std::size_t bound = libdeflate_deflate_compress_bound(compressor, bytes.size());
        if (bound > out_capacity) {
            out.reset();
            out = std::make_unique_for_overwrite<char[]>(bound);
            out_capacity = bound;
        }
        // The bound is the worst case, so the stream always fits.
        const std::size_t n = libdeflate_deflate_compress(compressor, bytes.data(), bytes.size(), out.get(), bound);
        return {out.get(), n};
    }
};

// One deflating thread's own deflaters.
struct EntryDeflaters {
    StreamDeflater stream;
    WholeDeflater whole;
    bool ready() const { return stream.ready && whole.compressor; }
};

struct ExportFileCloser {
    int fd;
    ~ExportFileCloser() { ::close(fd); }
};

ExchangeError entry_unreadable(const ExportEntry& entry, std::error_code code) {
    return exchange_error::EntryUnreadable{entry.name, code};
}

ExchangeError deflate_cancelled() { return system_failure(ECANCELED); }

}  // namespace

std::expected<CopiedEntry, ExchangeError> copy_export_entry(const ExportEntry& entry,
                                                            const std::function<void(std::uint64_t)>& opened,
                                                            const EntryWriter& writer) {
    const int fd = ::open(entry.path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return std::unexpected(entry_unreadable(entry, std::error_code(errno, std::generic_category())));
    const ExportFileCloser closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return std::unexpected(entry_unreadable(entry, std::error_code(errno, std::generic_category())));
    opened(static_cast<std::uint64_t>(st.st_size));
    auto copied = copy_package_entry_checked(file_descriptor_reader(fd), writer, std::nullopt);
    if (!copied) {
        if (const auto* system = std::get_if<exchange_error::System>(&copied.error().value))
            return std::unexpected(entry_unreadable(entry, system->code));
    }
    return copied;
}

struct DeflatedEntries::State {
    struct Slot {
        std::uint64_t size_hint = 0;  // the file's size when opened
        bool opened = false;
        bool done = false;
        std::optional<ExchangeError> failure;
        CopiedEntry copied;
        std::uint32_t crc = 0;
        std::uint64_t deflated_size = 0;
        // Deflated bytes not yet taken by the writer; it has taken the first
        // `front_taken` bytes of the first piece.
        std::deque<std::string> pieces;
        std::size_t front_taken = 0;
    };

    std::vector<ExportEntry> entries;
    ExportDeflateLimits limits;

    std::mutex mutex;
    // Each side waits on its own: a thread woken for nothing it waits for
    // only takes the lock from those that have work, and with a thread per
    // core waking them all at every change kept the writer busy waking.
    std::condition_variable claimable;     // threads waiting to start an entry
    std::condition_variable room;          // threads waiting for the budget
    std::condition_variable writer_moved;  // the writer waiting for its entry
    std::vector<Slot> slots;
    std::size_t next_claim = 0;
    std::size_t writing = 0;  // the entry the writer is on
    std::size_t held = 0;     // deflated bytes in all slots' pieces
    bool stopping = false;
    std::optional<std::size_t> failed_at;

    void run_thread();
    void deflate_entry(std::size_t index, EntryDeflaters& deflaters);
    std::expected<void, ExchangeError> hand_over(std::size_t index, std::string piece);
    std::expected<void, ExchangeError> hand_over_pieces(std::size_t index, std::string_view deflated);
    void finish(std::size_t index, std::expected<CopiedEntry, ExchangeError> result, std::uint32_t crc);

    // The entry the writer waits on, if it waits: only a change to that
    // entry wakes it.
    std::optional<std::size_t> writer_waits;
    bool writer_waits_for(std::size_t index) const { return writer_waits == index; }
    template <class Ready> void writer_wait(std::unique_lock<std::mutex>& lock, std::size_t index, Ready ready) {
        writer_waits = index;
        writer_moved.wait(lock, ready);
        writer_waits.reset();
    }

    // The writer's side, under the lock.
    void begin_writing(std::size_t index);
    void drop_pieces(Slot& slot);
};

void DeflatedEntries::State::run_thread() {
    EntryDeflaters deflaters;
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex);
            const auto may_claim = [&] {
                return stopping || next_claim >= slots.size() || next_claim < writing + limits.entries_ahead;
            };
            claimable.wait(lock, may_claim);
            if (stopping) return;
            // The word passes on while another may start an entry, or end
            // when none is left.
            if (next_claim >= slots.size()) {
                claimable.notify_one();
                return;
            }
            index = next_claim++;
            if (may_claim()) claimable.notify_one();
        }
        if (!deflaters.ready()) {
            finish(index, std::unexpected(system_failure(ENOMEM)), 0);
            continue;
        }
        deflate_entry(index, deflaters);
    }
}

void DeflatedEntries::State::deflate_entry(std::size_t index, EntryDeflaters& deflaters) {
    std::uint32_t crc = libdeflate_crc32(0, nullptr, 0);
    std::string piece;
    // The file's bytes gather whole until they pass the bound; from there
    // the entry streams, starting with what had gathered.
    std::string& whole = deflaters.whole.bytes;
    whole.clear();
    bool streaming = false;
    const auto stream = [&](const char* bytes, std::size_t size) -> std::expected<void, ExchangeError> {
        if (piece.capacity() == 0) piece.reserve(limits.piece_bytes + kPackageCopyBlock);
        deflaters.stream.add(piece, bytes, size, Z_NO_FLUSH);
        if (piece.size() < limits.piece_bytes) return {};
        return hand_over(index, std::exchange(piece, std::string()));
    };
    const auto opened = [&](std::uint64_t size) {
        bool tell_writer = false;
        {
            const std::lock_guard lock(mutex);
            slots[index].size_hint = size;
            slots[index].opened = true;
            tell_writer = writer_waits_for(index);
        }
        if (tell_writer) writer_moved.notify_one();
        // Room for the whole file at once, rather than doubling to twice it.
        if (size <= limits.whole_bytes) whole.reserve(static_cast<std::size_t>(size));
    };
    const EntryWriter writer = [&](const char* bytes, std::size_t size) -> std::expected<void, ExchangeError> {
        crc = libdeflate_crc32(crc, bytes, size);
        if (!streaming && whole.size() + size <= limits.whole_bytes) {
            whole.append(bytes, size);
            return {};
        }
        if (!streaming) {
            streaming = true;
            deflateReset(&deflaters.stream.stream);
            for (std::size_t at = 0; at < whole.size(); at += kPackageCopyBlock)
                if (auto streamed = stream(whole.data() + at, std::min(kPackageCopyBlock, whole.size() - at));
                    !streamed)
                    return streamed;
            whole.clear();
        }
        return stream(bytes, size);
    };
    auto copied = copy_export_entry(entries[index], opened, writer);
    if (copied) {
        std::expected<void, ExchangeError> handed;
        if (streaming) {
            deflaters.stream.add(piece, nullptr, 0, Z_FINISH);
            handed = hand_over(index, std::move(piece));
        } else {
            handed = hand_over_pieces(index, deflaters.whole.deflate());
        }
        if (!handed) copied = std::unexpected(handed.error());
    }
    finish(index, std::move(copied), crc);
}

// A whole entry's deflated bytes go to the writer piece by piece, within the
// budget as a streamed entry's do.
std::expected<void, ExchangeError> DeflatedEntries::State::hand_over_pieces(std::size_t index,
                                                                            std::string_view deflated) {
    const std::size_t step = std::max<std::size_t>(1, limits.piece_bytes);
    for (std::size_t at = 0; at < deflated.size(); at += step)
        if (auto handed = hand_over(index, std::string(deflated.substr(at, step))); !handed) return handed;
    return {};
}

std::expected<void, ExchangeError> DeflatedEntries::State::hand_over(std::size_t index, std::string piece) {
    if (piece.empty()) return {};
    bool tell_writer = false;
    {
        std::unique_lock lock(mutex);
        Slot& slot = slots[index];
        // Within the budget, or the writer is waiting for exactly this entry.
        room.wait(lock, [&] {
            return stopping || held + piece.size() <= limits.held_bytes || (index == writing && slot.pieces.empty());
        });
        if (stopping) return std::unexpected(deflate_cancelled());
        held += piece.size();
        slot.deflated_size += piece.size();
        slot.pieces.push_back(std::move(piece));
        tell_writer = writer_waits_for(index);
    }
    if (tell_writer) writer_moved.notify_one();
    return {};
}

void DeflatedEntries::State::finish(std::size_t index, std::expected<CopiedEntry, ExchangeError> result,
                                    std::uint32_t crc) {
    bool tell_writer = false;
    {
        const std::lock_guard lock(mutex);
        Slot& slot = slots[index];
        slot.done = true;
        if (result) {
            slot.copied = std::move(*result);
            slot.crc = crc;
        } else {
            slot.failure = std::move(result.error());
        }
        tell_writer = writer_waits_for(index);
    }
    if (tell_writer) writer_moved.notify_one();
}

void DeflatedEntries::State::begin_writing(std::size_t index) {
    if (index <= writing) return;
    writing = index;
    // One entry further lets one more start (a thread that starts one
    // passes the word on while more may); the new entry may hand over past
    // the budget.
    claimable.notify_one();
    room.notify_all();
}

void DeflatedEntries::State::drop_pieces(Slot& slot) {
    if (slot.pieces.empty()) return;
    for (const auto& piece : slot.pieces) held -= piece.size();
    held += slot.front_taken;
    slot.pieces.clear();
    slot.front_taken = 0;
    room.notify_all();
}

namespace {

struct EntrySource {
    std::shared_ptr<DeflatedEntries::State> state;
    std::size_t index;
    zip_error_t error{};
};

zip_int64_t source_failed(zip_error_t& error, int code) {
    zip_error_set(&error, code, 0);
    return -1;
}

// What both kinds of entry source answer: a source read once, from the start.
zip_int64_t source_commands() {
    return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                          ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
}

// A source of the archive's own over `user`, which it deletes when it frees
// the source (or here, when there is none).
template <class User> zip_source_t* function_source(zip_t* archive, zip_source_callback callback, User* user) {
    zip_error_init(&user->error);
    zip_source_t* source = zip_source_function(archive, callback, user);
    if (!source) {
        zip_error_fini(&user->error);
        delete user;
    }
    return source;
}

// The writer calls an entry's source from one thread, in entry order: stat,
// open, reads until 0, close, stat again for the CRC and the final sizes.
zip_int64_t entry_source_callback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<EntrySource*>(user);
    auto& s = *source->state;
    const std::size_t index = source->index;
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: return source_commands();
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) return source_failed(source->error, ZIP_ER_INVAL);
            std::unique_lock lock(s.mutex);
            auto& slot = s.slots[index];
            s.begin_writing(index);
            s.writer_wait(lock, index, [&] { return s.stopping || slot.opened || slot.done; });
            if (s.stopping) return source_failed(source->error, ZIP_ER_CANCELLED);
            if (slot.failure) {
                s.failed_at = index;
                return source_failed(source->error, ZIP_ER_READ);
            }
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
            st->comp_method = ZIP_CM_DEFLATE;
            st->size = slot.done ? slot.copied.byte_count : slot.size_hint;
            if (slot.done) {
                st->valid |= ZIP_STAT_CRC | ZIP_STAT_COMP_SIZE;
                st->crc = slot.crc;
                st->comp_size = slot.deflated_size;
            }
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN: {
            const std::lock_guard lock(s.mutex);
            s.begin_writing(index);
            return 0;
        }
        case ZIP_SOURCE_READ: {
            std::unique_lock lock(s.mutex);
            auto& slot = s.slots[index];
            s.writer_wait(lock, index, [&] { return s.stopping || !slot.pieces.empty() || slot.done; });
            if (!slot.pieces.empty()) {
                const std::string& front = slot.pieces.front();
                const std::size_t n = std::min<std::size_t>(length, front.size() - slot.front_taken);
                std::memcpy(data, front.data() + slot.front_taken, n);
                slot.front_taken += n;
                s.held -= n;
                if (slot.front_taken == front.size()) {
                    slot.pieces.pop_front();
                    slot.front_taken = 0;
                    s.room.notify_all();
                }
                return static_cast<zip_int64_t>(n);
            }
            if (s.stopping) return source_failed(source->error, ZIP_ER_CANCELLED);
            if (slot.failure) {
                s.failed_at = index;
                return source_failed(source->error, ZIP_ER_READ);
            }
            return 0;
        }
        case ZIP_SOURCE_CLOSE: {
            const std::lock_guard lock(s.mutex);
            s.drop_pieces(s.slots[index]);
            return 0;
        }
        case ZIP_SOURCE_FREE: {
            {
                const std::lock_guard lock(s.mutex);
                s.drop_pieces(s.slots[index]);
            }
            zip_error_fini(&source->error);
            delete source;
            return 0;
        }
        default: return source_failed(source->error, ZIP_ER_OPNOTSUPP);
    }
}

}  // namespace

DeflatedEntries::DeflatedEntries(std::vector<ExportEntry> entries, ExportDeflateLimits limits)
    : state_(std::make_shared<State>()) {
    State& s = *state_;
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t threads = std::min<std::size_t>(limits.threads ? limits.threads : cores, entries.size());
    if (limits.entries_ahead == 0) limits.entries_ahead = 2 * std::max<std::size_t>(1, threads);
    s.slots.resize(entries.size());
    s.entries = std::move(entries);
    s.limits = limits;
    for (std::size_t t = 0; t < threads; ++t) {
        try {
            threads_.emplace_back([state = state_] { state->run_thread(); });
        } catch (const std::system_error& error) {
            // Fewer threads only deflate more slowly; with none, nothing
            // would, and the writer would wait for ever.
            if (threads_.empty()) {
                const std::lock_guard lock(s.mutex);
                for (auto& slot : s.slots) {
                    slot.done = true;
                    slot.failure = exchange_error::System{error.code()};
                }
            }
            break;
        }
    }
}

DeflatedEntries::~DeflatedEntries() {
    {
        const std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->claimable.notify_all();
    state_->room.notify_all();
    state_->writer_moved.notify_all();
    threads_.clear();
}

zip_source_t* DeflatedEntries::source(zip_t* archive, std::size_t index) {
    return function_source(archive, entry_source_callback, new EntrySource{state_, index});
}

CopiedEntry DeflatedEntries::copied(std::size_t index) const {
    const std::lock_guard lock(state_->mutex);
    return state_->slots[index].copied;
}

std::optional<ExchangeError> DeflatedEntries::failure() const {
    const std::lock_guard lock(state_->mutex);
    if (!state_->failed_at) return std::nullopt;
    return state_->slots[*state_->failed_at].failure;
}

namespace {

struct MadeSource {
    std::function<std::optional<std::string>()> make;
    std::optional<std::string> bytes;
    bool failed = false;
    std::size_t offset = 0;
    zip_error_t error{};

    bool ready() {
        if (!bytes && !failed) {
            bytes = make();
            failed = !bytes;
        }
        return !failed;
    }
};

zip_int64_t made_source_callback(void* user, void* data, zip_uint64_t length, zip_source_cmd_t command) {
    auto* source = static_cast<MadeSource*>(user);
    switch (command) {
        case ZIP_SOURCE_SUPPORTS: return source_commands();
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&source->error, data, length);
        case ZIP_SOURCE_STAT: {
            if (length < sizeof(zip_stat_t)) return source_failed(source->error, ZIP_ER_INVAL);
            if (!source->ready()) return source_failed(source->error, ZIP_ER_INTERNAL);
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            // Plain bytes: the writer deflates them itself.
            st->valid = ZIP_STAT_SIZE | ZIP_STAT_COMP_METHOD;
            st->size = source->bytes->size();
            st->comp_method = ZIP_CM_STORE;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_OPEN:
            if (!source->ready()) return source_failed(source->error, ZIP_ER_INTERNAL);
            source->offset = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            const std::size_t n = std::min<std::size_t>(length, source->bytes->size() - source->offset);
            std::memcpy(data, source->bytes->data() + source->offset, n);
            source->offset += n;
            return static_cast<zip_int64_t>(n);
        }
        case ZIP_SOURCE_CLOSE: return 0;
        case ZIP_SOURCE_FREE:
            zip_error_fini(&source->error);
            delete source;
            return 0;
        default: return source_failed(source->error, ZIP_ER_OPNOTSUPP);
    }
}

}  // namespace

zip_source_t* made_entry_source(zip_t* archive, std::function<std::optional<std::string>()> make) {
    return function_source(archive, made_source_callback, new MadeSource{std::move(make), std::nullopt});
}

}  // namespace recording_exchange
