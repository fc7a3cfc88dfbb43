#pragma once
// Every file-system step of the storage that can fail passes through this
// seam first, under a short name ("pack-create", "atomic-rename", ...).  A
// hook that returns an error makes that step fail with its text, so tests
// can rehearse a failure at any step without relying on permissions.  The
// program itself installs no hook.

#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "observation-core/recording_storage/storage_error.h"

namespace recording_storage {

using StorageStepHook = std::function<std::expected<void, std::string>(std::string_view step)>;

// Install before starting work that reaches the hook (the workers included)
// and remove it after that work has finished.
void set_storage_step_hook(StorageStepHook hook);

// Success unless a hook refuses the named step; the failure carries the
// hook's text as it is.
std::expected<void, StorageError> storage_step(std::string_view step);

}  // namespace recording_storage
