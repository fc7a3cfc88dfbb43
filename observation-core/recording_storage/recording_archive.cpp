/*
 * Puts one source into an open ZIP archive with a fixed date, fixed attributes and a fixed
 * compression level, so the entry's metadata does not depend on when or where it is written.
 * Errors carry the text libzip holds on the archive at that moment.
 */
#include "observation-core/recording_storage/recording_archive.h"

namespace recording_storage {

namespace {

// DOS date 1980-01-01, time 00:00:00.
constexpr zip_uint16_t kFixedDosDate = 0x0021;
constexpr zip_uint16_t kFixedDosTime = 0x0000;
constexpr zip_int32_t kDefaultDeflateLevel = 6;

}  // namespace

std::expected<void, StorageError> add_recording_archive_entry(zip_t* archive, const std::string& name,
                                                              zip_source_t* source) {
    if (!source) return std::unexpected(storage_error::Archive{zip_strerror(archive)});
    const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // The archive owns the source only once zip_file_add succeeds, so it is freed here and
        // must not be freed after a later failure.
        zip_source_free(source);
        return std::unexpected(storage_error::Archive{zip_strerror(archive)});
    }
    const auto i = static_cast<zip_uint64_t>(index);
    if (zip_set_file_compression(archive, i, ZIP_CM_DEFLATE, kDefaultDeflateLevel) != 0 ||
        zip_file_set_dostime(archive, i, kFixedDosTime, kFixedDosDate, 0) != 0 ||
        zip_file_set_external_attributes(archive, i, 0, ZIP_OPSYS_DOS, 0) != 0)
        return std::unexpected(storage_error::Archive{zip_strerror(archive)});
    return {};
}

}  // namespace recording_storage
