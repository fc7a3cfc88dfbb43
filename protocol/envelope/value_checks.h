#pragma once
// Checks that records of several subsystems apply to single values after
// reading them.

#include <array>
#include <string_view>

#include "protocol/codec/codec.h"

// A number sign and six ASCII hexadecimal digits, cases mixed freely.
bool is_hex_rgb_color(std::string_view text);

inline constexpr std::string_view kBodyFromModelQuaternionMessage =
    "body_from_model must be a finite unit quaternion in xyzw order";

// The four numbers x, y, z, w unchanged when they are finite and their squared
// norm is within 0.0001 of 1; they are never normalised.  The failure is a
// reading error of the record being read, placed like any other.
codec::Result<std::array<double, 4>> check_body_from_model_quaternion(double x, double y, double z, double w);
