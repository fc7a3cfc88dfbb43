#pragma once
// Rules of the recording package (".rcrd"): which entry names may stand in
// it, the shape of artifact ids, and the body-file references inside staged
// index files.  Export and import apply the same checks and pass on the same
// failures.

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "observation-core/recording_exchange/exchange_error.h"
#include "protocol/stored/recording_package.h"

namespace recording_exchange {

inline constexpr std::size_t kPackageDocumentLimit = 0x800000;  // recording.json, index files
inline constexpr std::size_t kPackageFileLimit = 100000;        // files elements
inline constexpr std::size_t kPackageEntryLimit = 100001;       // archive entries
// The most a package may inflate to, all entries together: 64 streams at the
// 64 MiB that the stream writers let one recording reach, so a real
// recording never meets it while a small bomb cannot claim the disk.
inline constexpr std::uint64_t kPackageInflatedLimit = 0x100000000;  // 4 GiB
// A retained model is admitted only with a byte length of at most 8 MiB (the
// model descriptor check), so a larger "model.glb" could never be served.
inline constexpr std::uint64_t kPackageModelLimit = 0x800000;
// The most a gzip-packed document of at most kPackageDocumentLimit bytes can
// take packed: deflate adds a few bytes per block, the gzip frame a few more.
inline constexpr std::uint64_t kPackagePackedDocumentLimit = kPackageDocumentLimit + kPackageDocumentLimit / 16 + 65536;

enum class PackageArtifactKind { event_stream, sample_stream, other };
PackageArtifactKind package_artifact_kind(RuntimeStreamArtifactKind kind);

inline constexpr std::string_view kPackageFormat = "workflow.recording";
inline constexpr std::uint32_t kPackageVersion = 1;
inline constexpr std::string_view kPackageMetadataEntry = "recording.json";

// "capture-" and at least one digit: only saved captures leave or enter a
// library; the recording in progress never does.
bool is_saved_capture_id(std::string_view capture_id);

std::expected<void, ExchangeError> check_recording_package_path(std::string_view path);
std::expected<void, ExchangeError> check_recording_artifact_identity(std::string_view artifact_id,
                                                                     PackageArtifactKind kind);
std::expected<void, ExchangeError> check_recording_artifact_identity(const RuntimeStreamArtifactManifest& manifest);
// The consistency of a parsed "recording.json", checked before any entry is copied.
std::expected<void, ExchangeError> check_recording_package_format(const Package& package);
// The pretty "recording.json" text.
std::string write_recording_package_text(const Package& package);
// The "manifest.txt" that the import writes into each artifact folder it adopts.
std::string write_imported_artifact_manifest_text(const RuntimeStreamArtifactManifest& manifest,
                                                  std::string_view artifact_uri, std::string_view descriptor_uri);

// The body files that a staged artifact's index files name must themselves be
// package paths, so an index cannot point the import outside its artifact.
// The same check on an index's text as the package holds it, before it is
// staged: `index_entry` is its name below the artifact folder
// `package_folder` ("artifacts/<id>/"), e.g. "frames/packed-index.json".
// Text that is no JSON is refused naming that entry.
std::expected<void, ExchangeError> check_package_index_text_body_references(std::string_view package_folder,
                                                                            std::string_view index_entry,
                                                                            std::string_view text);
std::expected<void, ExchangeError> check_package_index_body_references(const std::filesystem::path& artifact_folder);

// Reads a whole file, inflating it when its name ends in ".gz", refusing more
// than `limit` bytes of content with `too_large`.
std::expected<std::string, ExchangeError> read_bounded_file(const std::filesystem::path& path, std::size_t limit,
                                                            exchange_error::Refusal too_large);

}  // namespace recording_exchange
