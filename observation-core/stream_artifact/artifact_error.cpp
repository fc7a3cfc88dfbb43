/*
 * Turns a storage error value into one English sentence. Each to_string hands its variant to
 * std::visit with a local visitor that has one overload per error struct, and the chosen overload
 * joins fixed words with the struct's fields. The outer to_string calls the inner one when the
 * error came from the catalog, and file_role_text supplies the words for errors about one file of
 * an artifact. Nothing here keeps state, so the calls can come in any order.
 */
#include "observation-core/stream_artifact/artifact_error.h"

namespace stream_artifact {

// The strings are literals, so the returned pointer stays valid for the whole run and must not be
// freed. They leave out the word "file" because the callers below add it after the role.
const char* file_role_text(RuntimeStreamArtifactFileRole role) {
    // There is no default case, so a compiler that checks enum switches can point out a role added
    // without its text.
    switch (role) {
        case RuntimeStreamArtifactFileRole::Descriptor: return "descriptor";
        case RuntimeStreamArtifactFileRole::PayloadIndex: return "payload index";
        case RuntimeStreamArtifactFileRole::PayloadBody: return "payload body";
        case RuntimeStreamArtifactFileRole::RetainedModel: return "retained model";
    }
    // Reached only by a value outside the enumerators, for example one made by a cast. Running off
    // the end of a non-void function would be undefined, so it returns an empty text that callers
    // can still append.
    return "";
}

std::string RuntimeStreamArtifactCatalogError::to_string() const {
    // std::visit needs a call that fits every alternative, so a struct added to the variant
    // without an overload here fails to compile instead of printing nothing.
    struct V {
        std::string operator()(const CatalogDuplicateCaptureIdError& e) const { return "duplicate capture id " + e.capture_id; }
        std::string operator()(const CatalogDuplicateArtifactIdError& e) const { return "duplicate artifact id " + e.artifact_id; }
        std::string operator()(const CatalogUnknownCaptureIdError& e) const { return "unknown capture id " + e.capture_id; }
        std::string operator()(const CatalogUnknownArtifactIdError& e) const { return "unknown artifact id " + e.artifact_id; }
        std::string operator()(const CatalogInvalidCorrelationRelationKindError& e) const {
            return "invalid correlation relation kind " + e.relation_kind;
        }
        std::string operator()(const CatalogInvalidCorrelationTargetKindError& e) const {
            return "invalid correlation target kind " + e.target_kind;
        }
        // With artifact_id "a1", from "x" and to "y" this gives "invalid publication transition
        // for a1 from x to y".
        std::string operator()(const CatalogInvalidPublicationTransitionError& e) const {
            return "invalid publication transition for " + e.artifact_id + " from " + e.from + " to " + e.to;
        }
    };
    return std::visit(V{}, value);
}

std::string RuntimeStreamArtifactError::to_string() const {
    using namespace artifact_error;
    // The short struct names come from the using-directive above. They differ from the catalog
    // structs with the Error suffix: those carry no path, while the Catalog... structs here name
    // the file at fault.
    struct V {
        // Nests the inner sentence after a prefix, so an unknown capture "c1" reads "catalog
        // error: unknown capture id c1".
        std::string operator()(const Catalog& e) const { return "catalog error: " + e.error.to_string(); }
        // The action follows "failed to", so it has to be a bare verb: "read" with the message
        // "denied" gives "failed to read stream artifact path /a/b: denied".
        std::string operator()(const Io& e) const {
            return "failed to " + e.action + " stream artifact path " + e.path.string() + ": " + e.message;
        }
        std::string operator()(const CatalogFileMalformed& e) const {
            return "stream artifact catalog file " + e.path.string() + " is malformed: " + e.message;
        }
        std::string operator()(const CatalogSchemaUnsupported& e) const {
            return "stream artifact catalog file " + e.path.string() + " uses unsupported schema version " +
                   std::to_string(e.schema_version);
        }
        std::string operator()(const CatalogFileWrite& e) const {
            return "failed to write stream artifact catalog file " + e.path.string() + ": " + e.message;
        }
        // Prints both paths, since a rename can fail because of either end.
        std::string operator()(const CatalogFileRename& e) const {
            return "failed to rename stream artifact catalog file from " + e.from.string() + " to " + e.to.string() +
                   ": " + e.message;
        }
        std::string operator()(const CatalogDuplicateCaptureId& e) const {
            return "stream artifact catalog file " + e.path.string() + " has duplicate capture id " + e.capture_id;
        }
        std::string operator()(const CatalogDuplicateArtifactId& e) const {
            return "stream artifact catalog file " + e.path.string() + " has duplicate artifact id " + e.artifact_id;
        }
        std::string operator()(const CatalogArtifactOrderInvalid& e) const {
            return "stream artifact catalog file " + e.path.string() + " has invalid order for artifact id " +
                   e.artifact_id;
        }
        // The sequence name stands before the word "sequence", so it must not contain that word
        // itself. The name "capture" with next 3 and observed 5 ends in "has capture sequence
        // regression: next 3, observed 5".
        std::string operator()(const CatalogIdSequenceRegression& e) const {
            return "stream artifact catalog file " + e.path.string() + " has " + e.sequence_name +
                   " sequence regression: next " + std::to_string(e.next_sequence) + ", observed " +
                   std::to_string(e.observed_sequence);
        }
        std::string operator()(const ArtifactNotFinalized& e) const {
            return "stream artifact " + e.artifact_id + " is not finalized: " + e.publication_state;
        }
        std::string operator()(const ArtifactNotHealthy& e) const {
            return "stream artifact " + e.artifact_id + " is not healthy: " + e.integrity_status;
        }
        // Only the id is printed because there is no uri to show; a uri that is present but
        // rejected has its own variant below.
        std::string operator()(const ArtifactUriMissing& e) const {
            return "stream artifact " + e.artifact_id + " has no runtime-owned artifact uri";
        }
        std::string operator()(const ArtifactUriMalformedOrNotOwned& e) const {
            return "stream artifact " + e.artifact_id + " has non-runtime-owned artifact uri " + e.artifact_uri;
        }
        std::string operator()(const UnsupportedArtifactKind& e) const {
            return "stream artifact " + e.artifact_id + " has unsupported kind " + e.artifact_kind;
        }
        // The role lands between the id and "file is missing": id "a1" with PayloadIndex starts
        // "stream artifact a1 payload index file is missing at".
        std::string operator()(const ArtifactFileMissing& e) const {
            return "stream artifact " + e.artifact_id + " " + file_role_text(e.role) + " file is missing at " +
                   e.path.string();
        }
        std::string operator()(const ArtifactFileUnreadable& e) const {
            return "stream artifact " + e.artifact_id + " " + file_role_text(e.role) + " file is unreadable at " +
                   e.path.string() + ": " + e.message;
        }
        // Carries no path, unlike the missing and unreadable variants; the id and the role tell
        // which file is meant, and the message says what was wrong with it.
        std::string operator()(const ArtifactFileInvalid& e) const {
            return "stream artifact " + e.artifact_id + " " + file_role_text(e.role) + " file is invalid: " + e.message;
        }
        std::string operator()(const Codec& e) const { return "stream artifact codec failed: " + e.message; }
        // The limit comes first and the real size second, so max_bytes 100 and actual_bytes 120
        // read "exceeded byte limit 100 with 120".
        std::string operator()(const StoragePressure& e) const {
            return "stream artifact " + e.artifact_id + " exceeded byte limit " + std::to_string(e.max_bytes) +
                   " with " + std::to_string(e.actual_bytes);
        }
        std::string operator()(const EventStreamAdmission&) const { return "event-stream artifact admission failed"; }
        std::string operator()(const SampleStreamAdmission&) const { return "sample-stream artifact admission failed"; }
        std::string operator()(const SampleStreamStorageIntent& e) const {
            return "sample-stream artifact " + e.artifact_id + " storage intent rejected: " + e.reason;
        }
    };
    return std::visit(V{}, value);
}

}  // namespace stream_artifact
