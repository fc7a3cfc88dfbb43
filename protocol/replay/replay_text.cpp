#include "protocol/replay/replay_text.h"

namespace replay {

codec::Result<void> check_identifier(std::string_view text) {
    return stored::require_identifier(text);
}

}  // namespace replay
