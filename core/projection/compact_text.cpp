/*
 * Prints the held characters through the view, without a temporary string.
 */
#include "core/projection/compact_text.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const CompactText& text) { return out << text.view(); }
