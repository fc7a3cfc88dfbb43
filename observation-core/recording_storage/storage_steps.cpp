/*
 * Keeps one process-wide hook and asks it before a named step; an empty hook lets the step pass.
 * The hook is read and replaced without a lock, hence the install rule in the header.
 */
#include "observation-core/recording_storage/storage_steps.h"

namespace recording_storage {

namespace {

StorageStepHook& installed_hook() {
    static StorageStepHook hook;
    return hook;
}

}  // namespace

void set_storage_step_hook(StorageStepHook hook) { installed_hook() = std::move(hook); }

std::expected<void, StorageError> storage_step(std::string_view step) {
    const auto& hook = installed_hook();
    if (!hook) return {};
    auto allowed = hook(step);
    if (!allowed)
        return std::unexpected(storage_error::InjectedStepFailure{std::string(step), std::move(allowed.error())});
    return {};
}

}  // namespace recording_storage
