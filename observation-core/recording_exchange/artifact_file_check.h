#pragma once
// Whether an artifact's stored files are complete enough to replay: the
// descriptor parses, the packed index parses and passes its checks, and every
// body file that the index names exists and is long enough.  Body files are
// never read, only their sizes asked for.  The import adds to that check the
// recording as the replay reads it.

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "observation-core/recording_exchange/exchange_error.h"
#include "observation-core/recording_storage/storage.h"
#include "observation-core/sample_stream/error.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/stored/artifact_manifest.h"
#include "protocol/stored/packed_frame_index.h"

namespace recording_exchange {

std::expected<void, ExchangeError> verify_stream_artifact_files(const recording_storage::RecordingStorage& storage,
                                                                const RuntimeStreamArtifactManifest& manifest);

// The import's check of one artifact placed from a package: the file check,
// then the whole recording read by the replay's own readers.  Files can pass
// the file check and still make a recording that every read refuses (frames
// whose service byte and complement disagree, a descriptor the stream core
// refuses, a rate under which the frames' times leave 64 bits, view packets
// that do not move forward in time, a sample-stream descriptor longer than
// admission takes).  Reading it with the readers the replay uses keeps what
// the import calls readable and what the reads accept from drifting apart.
// A failure names the file by its path in the package: `package_folder`
// ("artifacts/<id>/") and the path below it.
struct ImportedArtifactCheck {
    // The file check failed (the read was not tried).
    std::optional<ExchangeError> files;
    // The file check passed, and the replay's readers refuse the recording.
    std::optional<ExchangeError> admission;
    // When either failed, which of what a replay reads of the stream fails
    // (stream_artifact::DescribedPart bits): the recording is refused when
    // its description reads one of them.
    unsigned failed_parts = 0;
};
// What admission refuses of a sample-stream descriptor itself before any
// frame is read: its conversion and projection, and a projected text longer
// than admission takes.
std::optional<SampleStreamError> sample_descriptor_refusal(const ProtocolSampleStreamDescriptor& descriptor);
// Whether a read of the stream gets as far as checking the index's frames
// under this descriptor: nothing of the descriptor is refused, and its
// frames are the index's size.
bool descriptor_admits_index_frames(const ProtocolSampleStreamDescriptor& descriptor,
                                    const RuntimeSampleStreamPackedFrameIndex& index);

ImportedArtifactCheck check_imported_stream_artifact(const recording_storage::RecordingStorage& storage,
                                                     const RuntimeStreamArtifactManifest& manifest,
                                                     std::string_view package_folder);

}  // namespace recording_exchange
