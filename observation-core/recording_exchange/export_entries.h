#pragma once
// The file entries of a package being exported, read, hashed and deflated on
// a pool of threads while the archive writer takes them in entry order.
//
// Each entry is a raw deflate stream at level 6; the writer is handed it
// already deflated with its CRC-32 and copies it.  A file up to a bound is
// deflated whole, in one call, several times faster than the streaming
// deflate; a larger file streams.  Files are read in blocks, and the deflated
// bytes waiting for the writer stay within a budget, so memory does not grow
// with the recording or with one large file.  The bytes of an entry depend
// only on the file's bytes and the bound, so packages of the same files are
// the same bytes.

#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "observation-core/recording_exchange/exchange_error.h"
#include "observation-core/recording_exchange/package_entry.h"

namespace recording_exchange {

struct ExportEntry {
    std::string name;  // "artifacts/<artifact id>/<relative path>"
    std::filesystem::path path;
};

// Opens the entry's file, tells `opened` its size, then copies it to
// `writer` in blocks with its digest computed on the way; a file that cannot
// be opened or read fails naming the entry.
std::expected<CopiedEntry, ExchangeError> copy_export_entry(const ExportEntry& entry,
                                                            const std::function<void(std::uint64_t)>& opened,
                                                            const EntryWriter& writer);

struct ExportDeflateLimits {
    unsigned threads = 0;  // 0: one per core
    // Entries started beyond the one the writer is taking.
    std::size_t entries_ahead = 0;  // 0: two per thread
    // Deflated bytes held for the writer across all entries; the entry the
    // writer is taking may always hand over one more piece.
    std::size_t held_bytes = std::size_t{64} << 20;
    // Deflated bytes a thread gathers before handing them over.
    std::size_t piece_bytes = std::size_t{256} << 10;
    // A file of at most this many bytes is deflated whole (each thread holds
    // it and its deflated bytes, so every core may hold twice this); a larger
    // one streams.  Chunk files are far smaller.
    std::size_t whole_bytes = std::size_t{8} << 20;
};

class DeflatedEntries {
public:
    explicit DeflatedEntries(std::vector<ExportEntry> entries, ExportDeflateLimits limits = {});
    ~DeflatedEntries();
    DeflatedEntries(const DeflatedEntries&) = delete;
    DeflatedEntries& operator=(const DeflatedEntries&) = delete;

    // The source of entry `index` for `zip_file_add`: it tells the writer
    // that its bytes are deflated already.  Entries must be written in
    // order, as the archive writes the entries it was given.
    zip_source_t* source(zip_t* archive, std::size_t index);

    // The byte count and SHA-256 of an entry the writer has taken whole.
    CopiedEntry copied(std::size_t index) const;

    // Why the writer stopped at an entry: its file could not be opened or
    // read (the failure names the entry).
    std::optional<ExchangeError> failure() const;

    // Shared by the threads and by every source the archive holds, which
    // may outlive this object (the archive frees them when discarded).
    struct State;

private:
    std::shared_ptr<State> state_;
    std::vector<std::jthread> threads_;
};

// The source of an entry whose bytes are made only when the writer reaches
// it, after every entry before it was written: "recording.json", which lists
// what the file entries held.  When `make` gives nothing the writer fails;
// `make` keeps the reason.
zip_source_t* made_entry_source(zip_t* archive, std::function<std::optional<std::string>()> make);

}  // namespace recording_exchange
