#include "protocol/replay/replay_enumerations.h"
