#pragma once
// Folders of the system's temporary folder for what a benchmark writes (its
// recordings, its frame files), gone when the program ends however it ends:
// a crash, a signal or an exit that runs no destructors leaves nothing
// behind, since a process of their own (started with the first of them)
// waits for the program's end and removes them then.

#include <filesystem>
#include <string_view>

namespace bench_scratch {

// A new, empty folder named `name` and a few letters of its own; an empty
// path when none could be made.
std::filesystem::path new_scratch_folder(std::string_view name);

// Removes `folder` and all in it once the program has ended, whatever it
// holds by then, should the program not have removed it itself.
void remove_when_program_ends(const std::filesystem::path& folder);

}  // namespace bench_scratch
