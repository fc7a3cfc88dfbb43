#pragma once
// The one recording that the viewer replays at a time. Opening imports the
// posted package into a fresh storage in a temporary session folder under
// "Sessions" and describes it; every read names the recording token of the
// open, so that answers meant for an earlier recording are refused.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "plorimeth-replay-viewer/backend/replay_backend.h"
#include "plorimeth-replay-viewer/library/temp_entries.h"
#include "protocol/codec/value.h"

namespace viewer {

// Everything one successful open produced. Releasing it removes the session
// folder with the storage inside.
struct OpenReplaySession {
    backend::ReplayRuntime runtime;
    codec::JsonValue description;
    std::string replay_id;
    codec::JsonArray sample_tracks;
    LibraryTempFolder session_folder;
};

// Owned by the protocol worker alone, so it needs no lock.
struct ReplaySession {
    // Removes the folders of replaced sessions while the next open answers.
    // First, so that it is released last: the session that is still open
    // goes before it, and releasing it waits for every folder.
    FolderRemover remover;
    std::optional<OpenReplaySession> open;
    std::uint64_t recording_token_counter = 0;
    // How answers name files in the open recording's session folder, taken
    // out of every answer so that they name each file by its path inside the
    // session (found once: the folder stays where it is).
    std::vector<std::string> folder_prefixes;
};

// Answers the compact JSON {"description","replay","sampleTracks","token"}.
// A failed open leaves the session as it was. With `body_owner` (the string
// `body` views), the posted bytes are freed once they are on disk.
std::expected<std::string, std::string> open_replay_session(ReplaySession& session,
                                                            const std::filesystem::path& sessions_folder,
                                                            std::string_view body, std::string* body_owner = nullptr);

// Makes an opened recording the current one: raises the token and replaces
// the previous session. Fails only when the token counter is exhausted, and
// then discards `opened` and keeps the previous session.
std::expected<std::string, std::string> commit_open_replay_session(ReplaySession& session, OpenReplaySession opened);

// Answers one request envelope for the recording named by `token_text`.
std::expected<std::string, std::string> read_replay_session(const ReplaySession& session, std::string_view token_text,
                                                            std::string_view body);

}  // namespace viewer
