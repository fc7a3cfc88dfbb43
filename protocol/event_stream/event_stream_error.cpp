/*
 * Passes event-stream errors to the shared writer for tagged unions.
 */
#include "protocol/event_stream/event_stream_error.h"

void write_debugging_form(std::string& out, const EventStreamError& value) { debugging::write_union(out, value); }
