/*
 * Delegates to debugging::write_union, which prints whichever alternative the variant holds.
 */
#include "protocol/common/hex_decode_error.h"

void write_debugging_form(std::string& out, const HexDecodeError& value) { debugging::write_union(out, value); }
