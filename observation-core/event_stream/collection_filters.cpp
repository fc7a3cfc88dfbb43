/*
 * Filters a text list in place against a set of texts.
 */
#include "observation-core/event_stream/collection_filters.h"

void remove_texts_in_set(std::vector<std::string>& list, const std::set<std::string, std::less<>>& set) {
    std::erase_if(list, [&](const std::string& t) { return set.contains(t); });
}
