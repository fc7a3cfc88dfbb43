#include "observation-core/recording_storage/storage_steps.h"

namespace recording_storage {

namespace {

StorageStepHook& installed_hook() {
    static StorageStepHook hook;
    return hook;
}

}  // namespace

void set_storage_step_hook(StorageStepHook hook) { installed_hook() = std::move(hook); }

std::expected<void, std::string> storage_step(std::string_view step) {
    if (const auto& hook = installed_hook()) return hook(step);
    return {};
}

}  // namespace recording_storage
