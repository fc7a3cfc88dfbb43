#pragma once
// Plain texts stand in for the validated texts until protocol/envelope/validated_text.h is merged; swapping this file for that include is the whole change.
#include <string>

using Identifier = std::string;
using OrderingToken = std::string;
using Timestamp = std::string;
