/*
 * Refuses writer options whose byte limits are zero, and storage names that would be unsuitable as
 * a plain file name. The session check tests the limits first and hands the name over last, for a
 * promoted recording; a name set beside another storage kind is ignored. The first broken rule
 * decides the error, and a name is refused as it stands, not repaired.
 */
#include "observation-core/sample_stream/storage_policy.h"

#include <array>

namespace sample_stream {
namespace {

bool portable_basename_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_';
}

// The stem ends at the first dot and is compared in upper case, so "con.txt" and "Com1.log" are
// both refused, while "console", "COM0" and "COM10" pass.
bool reserved_device_stem(std::string_view name) {
    std::string stem(name.substr(0, name.find('.')));
    for (char& c : stem)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    static constexpr std::array<std::string_view, 4> plain = {"CON", "PRN", "AUX", "NUL"};
    for (auto r : plain)
        if (stem == r) return true;
    if (stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")))
        return stem[3] >= '1' && stem[3] <= '9';
    return false;
}

}  // namespace

Result<void> validate_storage_name(std::string_view name) {
    auto refuse = [&](const char* reason) {
        return fail(SampleStreamError::InvalidRecordingName{std::string(name), reason});
    };
    // This test comes first because front() and back() below need at least one character.
    if (name.empty()) return refuse("storage name must be non-empty");
    if (name.size() > kStorageNameMaxBytes) return refuse("storage name must be at most 128 bytes");
    if (name.front() == '.') return refuse("permanent storage names must not start with dot");
    if (name.back() == '.' || name.back() == ' ') return refuse("storage name must not end with dot or space");
    // Single dots inside a name are allowed, so the character test below would let "a..b" through.
    if (name.find("..") != std::string_view::npos) return refuse("storage name must not contain path traversal");
    for (char c : name)
        if (!portable_basename_byte(c)) return refuse("storage name must use portable ASCII basename characters");
    if (reserved_device_stem(name)) return refuse("storage name must not use a platform-reserved device name");
    return {};
}

Result<void> validate_session_intent(const SampleStreamWriterOptions& intent) {
    if (intent.max_stream_bytes == 0)
        return fail(SampleStreamError::InvalidSessionIntent{"max_stream_bytes must be non-zero"});
    if (intent.storage.kind != StorageIntent::Kind::none && intent.storage_buffer_max_bytes == 0)
        return fail(SampleStreamError::InvalidSessionIntent{
            "storage_buffer_max_bytes must be non-zero when storage is active"});
    if (intent.storage.kind == StorageIntent::Kind::promote_on_complete)
        return validate_storage_name(intent.storage.name);
    return {};
}

}  // namespace sample_stream
