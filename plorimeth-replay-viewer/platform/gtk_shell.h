#pragma once
// The GTK 3 and WebKitGTK 4.1 implementation of the viewer's shell.

#include <memory>

#include "plorimeth-replay-viewer/platform/shell.h"

namespace viewer::platform {

std::unique_ptr<Shell> create_gtk_shell();

}  // namespace viewer::platform
