#pragma once
// Small list routines that recording storage and the catalog use to check
// and keep their lists consistent.

#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Keyed by each record's first text field; a later record with an equal key
// replaces the earlier one, so a map shorter than the list means repeats.
template <class Record, class Key>
std::unordered_map<std::string, const Record*> index_records_by_first_text(const std::vector<Record>& records,
                                                                           Key key) {
    std::unordered_map<std::string, const Record*> index;
    for (const auto& r : records) index[std::string(key(r))] = &r;
    return index;
}

// In-place filters of the catalog's lists; the survivors keep their order.
void remove_texts_in_set(std::vector<std::string>& list, const std::set<std::string, std::less<>>& set);

template <class Record, class Key>
void remove_records_in_set_unless_kept(std::vector<Record>& list, const std::set<std::string, std::less<>>& remove,
                                       const std::set<std::string, std::less<>>& keep, Key key) {
    std::erase_if(list, [&](const Record& r) { return remove.contains(key(r)) && !keep.contains(key(r)); });
}
template <class Record, class Key>
void remove_records_with_key(std::vector<Record>& list, std::string_view text, Key key) {
    std::erase_if(list, [&](const Record& r) { return key(r) == text; });
}
template <class Record, class Reference>
void remove_records_whose_text_in_set(std::vector<Record>& list, const std::set<std::string, std::less<>>& set,
                                      Reference reference) {
    std::erase_if(list, [&](const Record& r) { return set.contains(reference(r)); });
}
