/*
 * Turns a StorageError into one line of text. to_string visits the variant with TextOf, which
 * returns stored text, the message of an error code or a fixed sentence chosen by enum value; the
 * two system_failure functions build the System case from an errno value or an error_code.
 */
#include "observation-core/recording_storage/storage_error.h"

#include <zip.h>

namespace recording_storage {

namespace {

const char* refusal_text(storage_error::Refusal refusal) {
    using storage_error::Refusal;
    switch (refusal) {
        case Refusal::symbolic_link: return "recording paths must not be symbolic links";
        case Refusal::not_plain: return "recording paths must be plain files or folders";
        case Refusal::outside_storage: return "recording path lies outside its storage";
        case Refusal::non_utf8_name: return "non-UTF8 recording filename";
        case Refusal::too_many_files: return "too many recording files";
        case Refusal::directory_is_link: return "recording directory is a link";
        case Refusal::non_file_entry: return "recording contains a non-file entry";
        case Refusal::size_overflow: return "recording file size overflows";
        case Refusal::archive_entry_path: return "invalid compressed recording path";
        case Refusal::archive_entry_kind: return "invalid compressed recording entry";
        case Refusal::not_compressible: return "only finalized, stopped recording artifacts can be compressed";
        case Refusal::deleted_while_compressing: return "recording was deleted while compression was running";
    }
    // Reached only by a value outside the enum; with no default case, compilers can warn when a
    // new enumerator lacks its text.
    return "";
}

const char* mismatch_text(storage_error::Mismatch mismatch) {
    using storage_error::Mismatch;
    switch (mismatch) {
        case Mismatch::entry_short: return "compressed entry ends before the original file";
        case Mismatch::entry_differs: return "compressed entry differs from original";
        case Mismatch::entry_grew: return "compressed entry grew";
        case Mismatch::inventory_differs: return "compressed file inventory differs";
    }
    return "";
}

// One overload for each variant case; a new case without one fails to compile in std::visit.
struct TextOf {
    std::string operator()(const storage_error::System& e) const { return e.code.message(); }
    std::string operator()(const storage_error::Archive& e) const { return e.message; }
    std::string operator()(const storage_error::ArchiveOpen& e) const { return zip_open_error_text(e.code); }
    std::string operator()(const storage_error::Refused& e) const { return refusal_text(e.refusal); }
    std::string operator()(const storage_error::ArchiveMismatch& e) const { return mismatch_text(e.mismatch); }
    std::string operator()(const storage_error::Artifact& e) const { return e.error.to_string(); }
    std::string operator()(const storage_error::InjectedStepFailure& e) const { return e.text; }
};

}  // namespace

std::string StorageError::to_string() const { return std::visit(TextOf{}, value); }

// errno values fit the generic category: ENOENT, say, then compares equal to
// std::errc::no_such_file_or_directory and yields the system's text.
StorageError system_failure(int err) { return storage_error::System{std::error_code(err, std::generic_category())}; }

StorageError system_failure(std::error_code code) { return storage_error::System{code}; }

// Builds a temporary libzip error from the code, as a failed zip_open leaves no archive to ask.
std::string zip_open_error_text(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    // Copied into a string before zip_error_fini, which frees the text held by the error.
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

}  // namespace recording_storage
