#pragma once
// The observation records hold the system's validated texts.
#include "protocol/common/validated_text.h"
