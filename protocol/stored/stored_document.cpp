/*
 * Gives each kind of stored document a named reader, all of them passing the bytes to
 * read_stored_document with a different top-level type. That type alone decides which shape is
 * accepted, and the result, value or error, goes back to the caller unchanged. No reader opens a
 * file, inflates data or checks one document against another.
 */
#include "protocol/stored/stored_document.h"

namespace stored {

codec::Result<RuntimeStreamArtifactPersistentCatalogFile> read_stream_artifact_catalog_document(
    std::string_view bytes) {
    return read_stored_document<RuntimeStreamArtifactPersistentCatalogFile>(bytes);
}
codec::Result<RuntimeObservationStoreSnapshot> read_observation_store_document(std::string_view bytes) {
    return read_stored_document<RuntimeObservationStoreSnapshot>(bytes);
}
codec::Result<Package> read_recording_package_document(std::string_view bytes) {
    return read_stored_document<Package>(bytes);
}
codec::Result<ImportJournal> read_import_journal_document(std::string_view bytes) {
    return read_stored_document<ImportJournal>(bytes);
}
codec::Result<RuntimeSampleStreamPackedFrameIndex> read_sample_stream_packed_frame_index_document(
    std::string_view bytes) {
    return read_stored_document<RuntimeSampleStreamPackedFrameIndex>(bytes);
}
codec::Result<RuntimeEventStreamPackedChunkIndex> read_event_stream_packed_chunk_index_document(
    std::string_view bytes) {
    return read_stored_document<RuntimeEventStreamPackedChunkIndex>(bytes);
}
codec::Result<RuntimeEventStreamBehaviorStateIndex> read_behavior_state_index_document(std::string_view bytes) {
    return read_stored_document<RuntimeEventStreamBehaviorStateIndex>(bytes);
}
codec::Result<ProtocolEventStreamDescriptor> read_event_stream_descriptor_document(std::string_view bytes) {
    return read_stored_document<ProtocolEventStreamDescriptor>(bytes);
}
// The top level is the list itself, with no wrapping record, so an empty array is a successful
// read with no mappings and differs from a failed one.
codec::Result<std::vector<ProtocolBehaviorTimelineEventMapping>> read_behavior_timeline_document(
    std::string_view bytes) {
    return read_stored_document<std::vector<ProtocolBehaviorTimelineEventMapping>>(bytes);
}
// With no record type to match, this reader accepts a number, text or null at the top level as
// readily as an object; the caller has to inspect the kind before using it.
codec::Result<codec::JsonValue> read_json_value_document_from_slice(std::string_view bytes) {
    return read_stored_document<codec::JsonValue>(bytes);
}

}  // namespace stored
