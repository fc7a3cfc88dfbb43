#pragma once
// The colour test that a sample-stream channel's colour hint must pass to be
// kept when its descriptor is converted to the runtime form.

#include <string_view>

// A number sign and six ASCII hexadecimal digits, cases mixed freely.
bool is_hex_rgb_color(std::string_view text);
