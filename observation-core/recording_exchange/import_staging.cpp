// The check of every entry of a package before any is copied: its name,
// kind, listing and size against the package's metadata and the plan of
// what is stored of it.

#include <map>
#include <optional>
#include <set>
#include <string>

#include "observation-core/recording_exchange/import_parts.h"
#include "observation-core/recording_exchange/package_format.h"

namespace recording_exchange::importing {

namespace {

// Whether the archive records the entry as something other than a regular
// file (a folder, a link, a device): such an entry has no place in a package,
// whatever bytes it holds.
bool recorded_as_other_than_file(Archive& archive, zip_uint64_t index, Outcome& failure) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive.handle, index, 0, &opsys, &attributes) != 0) {
        failure = fail(archive.error());
        return false;
    }
    if (opsys != ZIP_OPSYS_UNIX) return false;
    const zip_uint32_t type = (attributes >> 16) & 0xF000;
    return type != 0 && type != 0x8000;
}

}  // namespace

Outcome stage_entries(Archive& archive, const Package& package, const fs::path& import_folder, StoragePlan& plan) {
    auto planned = plan_storage(archive, package, import_folder);
    if (!planned) return std::unexpected(planned.error());
    plan = std::move(*planned);
    std::map<std::string_view, const PackageFile*> listed;
    for (const auto& file : package.files) listed.emplace(file.path, &file);
    std::set<std::string> seen;
    // Every entry is checked, and its folder made, in package order before
    // any is copied.  A check that fails stops there, but the entries before
    // it are still copied: one of them may fail first, as it would have had
    // each entry been checked and copied in turn.
    std::optional<ExchangeError> stopped;
    std::vector<StagingJob> jobs;
    // Entries of one folder come one after another: its folders are made once.
    std::vector<fs::path> folders;
    const auto check = [&](zip_uint64_t index) -> Outcome {
        const char* raw = zip_get_name(archive.handle, index, 0);
        if (!raw) return fail(archive.error());
        const std::string name(raw);
        if (!seen.insert(name).second) return fail_entry(exchange_error::EntryRefusal::duplicate, name);
        Outcome attributes;
        const bool other = recorded_as_other_than_file(archive, index, attributes);
        if (!attributes) return attributes;
        if (name.empty() || name.back() == '/' || name.back() == '\\' || other)
            return fail_entry(exchange_error::EntryRefusal::not_regular, name);
        if (name == kPackageMetadataEntry) return {};
        if (auto ok = check_recording_package_path(name); !ok) return ok;
        auto it = listed.find(name);
        if (it == listed.end()) return fail_entry(exchange_error::EntryRefusal::unlisted, name);
        const PackageFile& file = *it->second;
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(archive.handle, index, 0, &st) != 0) return fail(archive.error());
        if (!(st.valid & ZIP_STAT_SIZE) || st.size != file.size)
            return fail_entry(exchange_error::EntryRefusal::size_mismatch, name);
        const auto& length = plan.files.at(file.path);
        if (!length) return std::unexpected(length.error());

        if (auto ok = step("stage " + name); !ok) return ok;
        const fs::path target = import_folder / name;
        if (folders.empty() || target.parent_path() != folders.back()) {
            if (auto ok = create_folders(target.parent_path()); !ok) return ok;
            folders.push_back(target.parent_path());
        }
        jobs.push_back(StagingJob{index, &file, folders.size() - 1, target.filename(), length->bytes, length->frames});
        return {};
    };
    const zip_int64_t count = zip_get_num_entries(archive.handle, 0);
    for (zip_int64_t i = 0; i < count && !stopped; ++i)
        if (auto ok = check(static_cast<zip_uint64_t>(i)); !ok) stopped = std::move(ok.error());
    if (auto ok = stage_jobs(archive, folders, jobs); !ok) return ok;
    if (stopped) return fail(std::move(*stopped));
    return {};
}

}  // namespace recording_exchange::importing
