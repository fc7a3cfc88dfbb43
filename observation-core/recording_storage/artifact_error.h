/*
 * Declares the errors of stream-artifact storage in two layers of plain records. A catalog error
 * names a broken rule inside the catalog; a storage error holds one of those, or a failure of
 * files, manifests, codecs or admission. Code builds one alternative, wraps it in
 * RuntimeStreamArtifactError and returns it, and the receiver either looks at value or asks for
 * one of the two texts.
 */
#pragma once
// The error of the stream-artifact storage.  Its text reaches the user through
// the library routes and the replay answers, so every variant prints one fixed
// sentence with its fields.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "protocol/stored/artifact_manifest.h"

namespace stream_artifact {

// The numeric order matters: the debugging form uses the value as an index into its table of
// names.
enum class RuntimeStreamArtifactFileRole : std::uint8_t { Descriptor, PayloadIndex, PayloadBody, RetainedModel };
const char* file_role_text(RuntimeStreamArtifactFileRole role);

struct CatalogDuplicateCaptureIdError {
    std::string capture_id;
};
struct CatalogDuplicateArtifactIdError {
    std::string artifact_id;
};
struct CatalogUnknownCaptureIdError {
    std::string capture_id;
};
struct CatalogUnknownArtifactIdError {
    std::string artifact_id;
};
struct CatalogInvalidCorrelationRelationKindError {
    std::string relation_kind;
};
struct CatalogInvalidCorrelationTargetKindError {
    std::string target_kind;
};
// The two states are held as text, so the error does not carry the state variants themselves.
struct CatalogInvalidPublicationTransitionError {
    std::string artifact_id, from, to;
};

struct RuntimeStreamArtifactCatalogError {
    std::variant<CatalogDuplicateCaptureIdError, CatalogDuplicateArtifactIdError, CatalogUnknownCaptureIdError,
                 CatalogUnknownArtifactIdError, CatalogInvalidCorrelationRelationKindError,
                 CatalogInvalidCorrelationTargetKindError, CatalogInvalidPublicationTransitionError>
        value;
    std::string to_string() const;
};

namespace artifact_error {
using Path = std::filesystem::path;
// Gives catalog errors a place among the storage errors, where their text gets a prefix.
struct Catalog {
    RuntimeStreamArtifactCatalogError error;
};
// The action completes "failed to ...", so it should start with a verb, as read_catalog does.
struct Io {
    std::string action;
    Path path;
    std::string message;
};
struct CatalogFileMalformed {
    Path path;
    std::string message;
};
// Holds the version the file gave, not the one that loading accepts, which is 1.
struct CatalogSchemaUnsupported {
    Path path;
    std::uint16_t schema_version = 0;
};
struct CatalogFileWrite {
    Path path;
    std::string message;
};
struct CatalogFileRename {
    Path from, to;
    std::string message;
};
// Unlike CatalogDuplicateCaptureIdError it names a file: loading returns it when the stored
// catalog repeats an id.
struct CatalogDuplicateCaptureId {
    Path path;
    std::string capture_id;
};
struct CatalogDuplicateArtifactId {
    Path path;
    std::string artifact_id;
};
// Names the first entry of the order list that is unknown or repeated.
struct CatalogArtifactOrderInvalid {
    Path path;
    std::string artifact_id;
};
// Used when next_sequence is below observed_sequence. Equal values are valid, since allocation
// adds one before it uses the counter.
struct CatalogIdSequenceRegression {
    Path path;
    std::string sequence_name;
    std::uint64_t next_sequence = 0, observed_sequence = 0;
};
// Carries the state that was found, so a receiver can tell the cases apart without reading the
// text.
struct ArtifactNotFinalized {
    std::string artifact_id;
    RuntimeStreamArtifactPublicationState publication_state;
};
struct ArtifactNotHealthy {
    std::string artifact_id;
    RuntimeStreamArtifactIntegrityStatus integrity_status;
};
struct ArtifactUriMissing {
    std::string artifact_id;
};
struct ArtifactUriMalformedOrNotOwned {
    std::string artifact_id, artifact_uri;
};
struct UnsupportedArtifactKind {
    std::string artifact_id;
    RuntimeStreamArtifactKind artifact_kind;
};
struct ArtifactFileMissing {
    std::string artifact_id;
    RuntimeStreamArtifactFileRole role;
    Path path;
};
struct ArtifactFileUnreadable {
    std::string artifact_id;
    RuntimeStreamArtifactFileRole role;
    Path path;
    std::string message;
};
struct ArtifactFileInvalid {
    std::string artifact_id;
    RuntimeStreamArtifactFileRole role;
    std::string message;
};
struct Codec {
    std::string message;
};
struct StoragePressure {
    std::string artifact_id;
    std::uint64_t max_bytes = 0, actual_bytes = 0;
};
struct EventStreamAdmission {
    std::string reason;
};
struct SampleStreamAdmission {
    std::string reason;
    // The frame file whose frame was refused, where the refusal is about one.
    std::optional<Path> path;
    // The constructor lets the path be left out when a refusal is not about one file.
    SampleStreamAdmission(std::string reason_text, std::optional<Path> file = std::nullopt)
        : reason(std::move(reason_text)), path(std::move(file)) {}
};
struct SampleStreamStorageIntent {
    std::string artifact_id, reason;
};
}  // namespace artifact_error

// Holds exactly one of the alternatives. One that is added here also needs an overload in
// to_string and in write_debugging_form.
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

    // Takes an alternative by value and moves it in. The first condition keeps the class's own
    // type out, so copies and moves go to their own constructors; explicit means that a return has
    // to name the error type.
    template <class V>
    requires(!std::is_same_v<std::decay_t<V>, RuntimeStreamArtifactError> &&
             std::is_constructible_v<decltype(value), V>) explicit RuntimeStreamArtifactError(V v)
        : value(std::move(v)) {}
    // The display text, as the library routes and replay answers show it.
    std::string to_string() const;
};

// Returns static text that the caller must not free; the two functions below do the same.
const char* artifact_kind_text(RuntimeStreamArtifactKind kind);
const char* publication_state_text(const RuntimeStreamArtifactPublicationState& state);
const char* integrity_status_text(const RuntimeStreamArtifactIntegrityStatus& status);

// Debugging forms: RuntimeStreamArtifactError and what it carries, printed
// from their declarations (ArtifactFileMissing { artifact_id:
// RuntimeStreamArtifactId("sample-1"), role: Descriptor, path: "..." }).
void write_debugging_form(std::string& out, RuntimeStreamArtifactFileRole role);
// Appends to out without clearing it, so several forms can be written into one string.
void write_debugging_form(std::string& out, const RuntimeStreamArtifactCatalogError& error);
void write_debugging_form(std::string& out, const RuntimeStreamArtifactError& error);

}  // namespace stream_artifact
