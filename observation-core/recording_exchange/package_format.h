#pragma once
// Rules of the recording package (".rcrd"): which entry names may stand in
// it, the shape of artifact ids, and the body-file references inside staged
// index files.  Export and import apply the same checks, and each failure is
// the complete message they pass on.

#include <cstddef>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace recording_exchange {

inline constexpr std::size_t kPackageDocumentLimit = 0x800000;  // recording.json, index files
inline constexpr std::size_t kPackageFileLimit = 100000;        // files elements
inline constexpr std::size_t kPackageEntryLimit = 100001;       // archive entries

enum class PackageArtifactKind { event_stream, sample_stream, other };

std::expected<void, std::string> check_recording_package_path(std::string_view path);
std::expected<void, std::string> check_recording_artifact_identity(std::string_view artifact_id,
                                                                   PackageArtifactKind kind);
// The body files that a staged artifact's index files name must themselves be
// package paths, so an index cannot point the import outside its artifact.
std::expected<void, std::string> check_package_index_body_references(const std::filesystem::path& artifact_folder);

// Reads a whole file, inflating it when its name ends in ".gz", refusing more
// than `limit` bytes of content with `too_large`.
std::expected<std::string, std::string> read_bounded_file(const std::filesystem::path& path, std::size_t limit,
                                                          std::string_view too_large);

}  // namespace recording_exchange
