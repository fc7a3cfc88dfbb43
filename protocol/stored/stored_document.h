#pragma once
// Whole stored documents: one JSON value of the document's type, then only
// space, tab, line feed or carriage return.  The caller loads (and for the
// ".gz" indexes inflates, within its bound) the bytes; what a failure means
// is the caller's decision.  Nesting is limited to 127 levels.

#include <string_view>

#include <vector>

#include "protocol/codec/codec.h"
#include "protocol/sample_stream/descriptor.h"
#include "protocol/sample_stream/event_mapping.h"
#include "protocol/stored/artifact_catalog.h"
#include "protocol/stored/behavior_state_index.h"
#include "protocol/event_stream/event_stream_descriptor.h"
#include "protocol/stored/observation_store_snapshot.h"
#include "protocol/stored/packed_chunk_index.h"
#include "protocol/stored/packed_frame_index.h"
#include "protocol/stored/recording_package.h"

namespace stored {

// Every document reader is this one operation over its top-level type.
template <class T> codec::Result<T> read_stored_document(std::string_view bytes) {
    return codec::read_json_text<T>(bytes);
}

// "replays/catalog.json"
codec::Result<RuntimeStreamArtifactPersistentCatalogFile> read_stream_artifact_catalog_document(std::string_view bytes);
// "observation-publications/records.json", and an import's "old-records.json"
codec::Result<RuntimeObservationStoreSnapshot> read_observation_store_document(std::string_view bytes);
// "recording.json" of a package
codec::Result<Package> read_recording_package_document(std::string_view bytes);
// "journal.json" of an import
codec::Result<ImportJournal> read_import_journal_document(std::string_view bytes);
// "frames/packed-index.json"
codec::Result<RuntimeSampleStreamPackedFrameIndex> read_sample_stream_packed_frame_index_document(
    std::string_view bytes);
// "chunks/packed-index.json.gz", inflated
codec::Result<RuntimeEventStreamPackedChunkIndex> read_event_stream_packed_chunk_index_document(std::string_view bytes);
// "chunks/behavior-state-index.json.gz", inflated
codec::Result<RuntimeEventStreamBehaviorStateIndex> read_behavior_state_index_document(std::string_view bytes);
// "descriptor.json" of an event-stream artifact
codec::Result<ProtocolEventStreamDescriptor> read_event_stream_descriptor_document(std::string_view bytes);
// "behavior-timeline.json" of an event-stream artifact: an array of event
// mappings.  A missing file is the caller's: it means no mappings.
codec::Result<std::vector<ProtocolBehaviorTimelineEventMapping>> read_behavior_timeline_document(
    std::string_view bytes);
// "descriptor.json" of a sample-stream artifact, and the descriptor section of
// a stored sample recording: read as WireDescriptor, then converted.
using ::read_wire_descriptor_document;
// Any single JSON value, as a value tree.
codec::Result<codec::JsonValue> read_json_value_document_from_slice(std::string_view bytes);

}  // namespace stored
