/*
 * Passes the whole error to debugging::write_union, which writes to out.
 */
#include "protocol/sample_stream/sample_stream_error.h"

void write_debugging_form(std::string& out, const SampleStreamError& value) { debugging::write_union(out, value); }
