#include "plorimeth-replay-viewer/replay/replay_session.h"

#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "plorimeth-replay-viewer/common/decimal.h"
#include "plorimeth-replay-viewer/common/files.h"
#include "plorimeth-replay-viewer/common/text.h"
#include "protocol/codec/codec.h"

namespace viewer {
namespace {

codec::JsonValue describe_request(const std::string& replay_id) {
    codec::JsonObject replay;
    replay.emplace("replay_id", replay_id);
    codec::JsonObject describe;
    describe.emplace("replay", std::move(replay));
    codec::JsonObject request;
    request.emplace("describe_observation_replay", std::move(describe));
    return request;
}

// The sample tracks of a description: each described sample-stream track
// whose artifact is in the catalog, with that artifact's descriptor. A track
// without a catalog artifact is skipped; any other failure fails the open.
std::expected<codec::JsonArray, std::string> read_sample_tracks(const std::vector<backend::DescribedTrack>& tracks,
                                                                backend::RecordingStorage& storage,
                                                                const backend::ArtifactCatalog& catalog) {
    codec::JsonArray sample_tracks;
    for (const backend::DescribedTrack& track : tracks) {
        if (!track.is_sample_stream || !track.artifact_uri) continue;
        std::optional<std::string> artifact_id = backend::find_artifact_id_by_uri(catalog, *track.artifact_uri);
        if (!artifact_id) continue;
        auto artifact = backend::open_stream_artifact(storage, catalog, *artifact_id);
        if (!artifact) return std::unexpected(std::move(artifact.error()));
        auto bytes = read_whole_file(artifact->folder / "descriptor.json");
        if (!bytes) return std::unexpected(std::move(bytes.error()));
        auto descriptor = backend::sample_stream_descriptor_value(*bytes);
        if (!descriptor) return std::unexpected(std::move(descriptor.error()));
        codec::JsonObject element;
        element.emplace("artifactId", std::move(*artifact_id));
        element.emplace("descriptor", std::move(*descriptor));
        element.emplace("trackId", track.track_id);
        sample_tracks.emplace_back(std::move(element));
    }
    return sample_tracks;
}

// Imports and describes the package file inside the session folder.
std::expected<OpenReplaySession, std::string> import_and_describe(LibraryTempFolder session_folder,
                                                                  LibraryTempFile& package) {
    backend::RecordingStorage storage = backend::open_recording_storage(session_folder.path());
    // The session folder goes with the session, and a run that crashed
    // leaves it to the next start's clean-up: nothing of it must survive.
    auto imported = backend::import_recording_package(storage, backend::new_empty_stream_artifact_catalog(),
                                                      backend::new_empty_observation_store(), package.path(),
                                                      /*durable=*/false);
    // The package copy goes now, before the runtime watches the session
    // folder for changes: its removal would count as one and drop what the
    // description reads for the reads after it.
    package.remove();
    if (!imported) return std::unexpected(std::move(imported.error()));
    std::string replay_id = std::move(imported->capture_id);
    backend::select_active_artifact_working_copy(storage, replay_id);
    backend::ReplayRuntime runtime = backend::new_observation_replay_runtime(
        backend::open_recording_storage(session_folder.path()), imported->catalog, imported->store);

    auto described = backend::describe_observation_replay(runtime, describe_request(replay_id));
    if (!described) return std::unexpected(std::move(described.error()));
    codec::JsonArray sample_tracks;
    if (described->tracks) {
        auto tracks = read_sample_tracks(*described->tracks, storage, imported->catalog);
        if (!tracks) return std::unexpected(std::move(tracks.error()));
        sample_tracks = std::move(*tracks);
    }
    return OpenReplaySession{std::move(runtime), std::move(described->value), std::move(replay_id),
                             std::move(sample_tracks), std::move(session_folder)};
}

}  // namespace

std::expected<std::string, std::string> open_replay_session(ReplaySession& session,
                                                            const std::filesystem::path& sessions_folder,
                                                            std::string_view body, std::string* body_owner) {
    std::error_code error;
    std::filesystem::create_directories(sessions_folder, error);
    if (error) return std::unexpected(error.message());
    // Whatever fails from here on, these handles remove what the open made.
    auto session_folder = create_locked_temp_folder(sessions_folder);
    if (!session_folder) return std::unexpected(std::move(session_folder.error()));
    auto package = create_library_temp_file(session_folder->path());
    if (!package) return std::unexpected(std::move(package.error()));
    if (auto written = package->write_all(body); !written) return std::unexpected(std::move(written.error()));
    package->close();
    if (body_owner != nullptr) release_written_bytes(*body_owner);

    // The package copy goes with the import; the session folder stays with
    // the session.
    auto opened = import_and_describe(std::move(*session_folder), *package);
    if (!opened) return std::unexpected(std::move(opened.error()));
    return commit_open_replay_session(session, std::move(*opened));
}

std::expected<std::string, std::string> commit_open_replay_session(ReplaySession& session, OpenReplaySession opened) {
    if (session.recording_token_counter == std::numeric_limits<std::uint64_t>::max()) {
        return std::unexpected("Recording token exhausted");
    }
    const std::uint64_t token = ++session.recording_token_counter;

    codec::JsonObject replay;
    replay.emplace("replay_id", opened.replay_id);
    codec::JsonObject answer;
    answer.emplace("description", opened.description);
    answer.emplace("replay", std::move(replay));
    answer.emplace("sampleTracks", opened.sample_tracks);
    answer.emplace("token", token);
    // A description that is a failure names the files it could not read;
    // the session's folder is this machine's.
    std::vector<std::string> prefixes = folder_prefixes(opened.session_folder.path());
    std::string text = codec::to_json_text(codec::JsonValue(std::move(answer)));
    remove_prefixes(text, prefixes);

    std::optional<OpenReplaySession> previous = std::exchange(session.open, std::move(opened));
    session.folder_prefixes = std::move(prefixes);
    if (previous) {
        // The runtime goes first, with what it has open in the folder; the
        // folder itself, tens of thousands of files for a long recording, is
        // removed while the page already reads the new one.
        LibraryTempFolder folder = std::move(previous->session_folder);
        previous.reset();
        session.remover.remove_later(std::move(folder));
    }
    return text;
}

std::expected<std::string, std::string> read_replay_session(const ReplaySession& session, std::string_view token_text,
                                                            std::string_view body) {
    auto token = parse_decimal_u64(token_text);
    if (!token) return std::unexpected(std::move(token.error()));
    // The token comes first, so a stale token is named as such even when no
    // recording is open.
    if (*token != session.recording_token_counter) return std::unexpected("The recording has changed.");
    if (!session.open) return std::unexpected("No recording is open.");
    // The failures of a read reach the page inside its answer, naming the
    // files they could not read; the session's folder is this machine's.
    auto answer = backend::answer_replay_read(session.open->runtime, body);
    if (answer) remove_prefixes(*answer, session.folder_prefixes);
    return answer;
}

}  // namespace viewer
