#pragma once
// Small helpers the resident runtime shares: the order of presentation
// references and the check that a runtime log belongs to a run.

#include <compare>
#include <string_view>

#include "protocol/connection_authority/presentation.h"

// Byte-wise by id, then substitution by substitution (key, kind with text
// first, value); a shorter list that agrees so far is smaller.
std::strong_ordering compare_presentation_references(const ConnectionPresentationReference& a,
                                                     const ConnectionPresentationReference& b);

// True unless `path` names one of the two runtime logs and that file does
// not begin with the run line of `run_id`.  A path naming a runtime log must
// be absolute: it comes from journal data, and a relative one would resolve
// against whatever folder the program happens to run in.
bool runtime_log_matches_run(std::string_view path, std::string_view run_id);
