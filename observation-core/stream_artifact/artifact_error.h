/*
 * Describes each failure as a small struct holding the data for that failure, gathered in two
 * variant wrappers. The inner wrapper covers catalog failures that have no file path, and it
 * travels inside the outer one as the Catalog alternative. Code that fails builds one struct,
 * which converts to the outer wrapper; a receiver can test the kind through value or ask for the
 * text with to_string. A new kind needs its struct, an entry in the variant and an overload in the
 * matching visitor.
 */
#pragma once
// The error of the stream-artifact storage.  Its text reaches the user through
// the library routes and the replay answers, so every variant prints one fixed
// sentence with its fields.

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>

namespace stream_artifact {

// Tells which file of an artifact an error is about. A new role also needs its words in
// file_role_text.
enum class RuntimeStreamArtifactFileRole : std::uint8_t { Descriptor, PayloadIndex, PayloadBody, RetainedModel };
const char* file_role_text(RuntimeStreamArtifactFileRole role);

struct CatalogDuplicateCaptureIdError { std::string capture_id; };
struct CatalogDuplicateArtifactIdError { std::string artifact_id; };
struct CatalogUnknownCaptureIdError { std::string capture_id; };
struct CatalogUnknownArtifactIdError { std::string artifact_id; };
struct CatalogInvalidCorrelationRelationKindError { std::string relation_kind; };
struct CatalogInvalidCorrelationTargetKindError { std::string target_kind; };
struct CatalogInvalidPublicationTransitionError { std::string artifact_id, from, to; };

// An aggregate with no constructor of its own, so it is filled with braces around one of the
// structs above. Default construction gives the first alternative, a duplicate capture id with an
// empty id.
struct RuntimeStreamArtifactCatalogError {
    std::variant<CatalogDuplicateCaptureIdError, CatalogDuplicateArtifactIdError, CatalogUnknownCaptureIdError,
                 CatalogUnknownArtifactIdError, CatalogInvalidCorrelationRelationKindError,
                 CatalogInvalidCorrelationTargetKindError, CatalogInvalidPublicationTransitionError>
        value;
    std::string to_string() const;
};

namespace artifact_error {
using Path = std::filesystem::path;
struct Catalog { RuntimeStreamArtifactCatalogError error; };
// The action is a bare verb, since the text puts it straight after "failed to".
struct Io { std::string action; Path path; std::string message; };
struct CatalogFileMalformed { Path path; std::string message; };
struct CatalogSchemaUnsupported { Path path; std::uint64_t schema_version = 0; };
struct CatalogFileWrite { Path path; std::string message; };
struct CatalogFileRename { Path from, to; std::string message; };
struct CatalogDuplicateCaptureId { Path path; std::string capture_id; };
struct CatalogDuplicateArtifactId { Path path; std::string artifact_id; };
struct CatalogArtifactOrderInvalid { Path path; std::string artifact_id; };
// The two numbers have the same type and are filled by position, next before observed; swapping
// them compiles and prints a misleading sentence.
struct CatalogIdSequenceRegression { Path path; std::string sequence_name; std::uint64_t next_sequence = 0, observed_sequence = 0; };
// State, status and kind are carried as their text names ("pending_cleanup").
struct ArtifactNotFinalized { std::string artifact_id, publication_state; };
struct ArtifactNotHealthy { std::string artifact_id, integrity_status; };
struct ArtifactUriMissing { std::string artifact_id; };
struct ArtifactUriMalformedOrNotOwned { std::string artifact_id, artifact_uri; };
struct UnsupportedArtifactKind { std::string artifact_id, artifact_kind; };
// The role has no default value here or in the two structs below, so set it whenever one is built.
struct ArtifactFileMissing { std::string artifact_id; RuntimeStreamArtifactFileRole role; Path path; };
struct ArtifactFileUnreadable { std::string artifact_id; RuntimeStreamArtifactFileRole role; Path path; std::string message; };
struct ArtifactFileInvalid { std::string artifact_id; RuntimeStreamArtifactFileRole role; std::string message; };
struct Codec { std::string message; };
// The limit comes before the actual size, and the compiler cannot notice a swap.
struct StoragePressure { std::string artifact_id; std::uint64_t max_bytes = 0, actual_bytes = 0; };
struct EventStreamAdmission { std::string reason; };
struct SampleStreamAdmission { std::string reason; };
struct SampleStreamStorageIntent { std::string artifact_id, reason; };
}  // namespace artifact_error

struct RuntimeStreamArtifactError {
    std::variant<artifact_error::Catalog, artifact_error::Io, artifact_error::CatalogFileMalformed,
                 artifact_error::CatalogSchemaUnsupported, artifact_error::CatalogFileWrite,
                 artifact_error::CatalogFileRename, artifact_error::CatalogDuplicateCaptureId,
                 artifact_error::CatalogDuplicateArtifactId, artifact_error::CatalogArtifactOrderInvalid,
                 artifact_error::CatalogIdSequenceRegression, artifact_error::ArtifactNotFinalized,
                 artifact_error::ArtifactNotHealthy, artifact_error::ArtifactUriMissing,
                 artifact_error::ArtifactUriMalformedOrNotOwned, artifact_error::UnsupportedArtifactKind,
                 artifact_error::ArtifactFileMissing, artifact_error::ArtifactFileUnreadable,
                 artifact_error::ArtifactFileInvalid, artifact_error::Codec, artifact_error::StoragePressure,
                 artifact_error::EventStreamAdmission, artifact_error::SampleStreamAdmission,
                 artifact_error::SampleStreamStorageIntent>
        value;

    // Left implicit so that any struct of the variant can be returned or passed where this error
    // is expected. It accepts every type in its signature, so a wrong type fails inside the
    // initialiser, and type traits do not see that it is unsuitable. Declaring it also removes the
    // default constructor, so an error cannot be made without choosing a kind.
    template <class V> RuntimeStreamArtifactError(V v) : value(std::move(v)) {}
    std::string to_string() const;
};

}  // namespace stream_artifact
