#pragma once
// The observation records hold the system's validated texts.
#include "protocol/envelope/validated_text.h"
