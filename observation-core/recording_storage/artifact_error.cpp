/*
 * Turns the storage errors and their enums into text in two forms: a display sentence and a
 * debugging form that shows the variant name with its fields. Each form comes from a visitor over
 * the error's variant, and a catalog error held inside a storage error is rendered by its own
 * function and embedded in the outer text. The display sentences build on the name functions at
 * the top, the debugging form on record and the id wrappers. A new error alternative needs an
 * overload in both visitors, or std::visit does not compile.
 */
#include "observation-core/recording_storage/artifact_error.h"

#include "protocol/envelope/artifact_state_forms.h"
#include "protocol/common/debugging_form.h"

namespace stream_artifact {

// These names go into artifact revision texts as well as messages, so a changed spelling also
// changes the revisions of artifacts whose contents stayed the same.
const char* artifact_kind_text(RuntimeStreamArtifactKind kind) {
    // The switch has no default, so a compiler that warns about unhandled enumerators can point
    // out a new kind.
    switch (kind) {
        case RuntimeStreamArtifactKind::EventStream: return "event_stream";
        case RuntimeStreamArtifactKind::SampleStream: return "sample_stream";
        case RuntimeStreamArtifactKind::ObservationArtifact: return "observation_artifact";
        case RuntimeStreamArtifactKind::DerivedJson: return "derived_json";
    }
    // Reached just for a value outside the declared enumerators, for example one made by a cast.
    return "";
}

const char* publication_state_text(const RuntimeStreamArtifactPublicationState& state) {
    // The variant's index picks the name, so this order must follow the order of the alternatives
    // in the state's declaration. Index 1 gives finalized; a state inserted in the middle without
    // a name here would shift the names after it.
    static constexpr const char* names[] = {"temporary", "finalized", "pending_cleanup",
                                            "cleaned",   "aborted",   "rejected"};
    return names[state.value.index()];
}

const char* integrity_status_text(const RuntimeStreamArtifactIntegrityStatus& status) {
    // Position is the status here too. is_readable_stream_artifact in the catalog relies on the
    // same order: it accepts indexes 0 to 2, the first three names of this table.
    static constexpr const char* names[] = {"not_checked",         "checksum_present", "checksum_verified",
                                            "checksum_mismatch",   "truncated",        "descriptor_invalid",
                                            "payload_unit_invalid"};
    return names[status.value.index()];
}

const char* file_role_text(RuntimeStreamArtifactFileRole role) {
    // These are words for the middle of a sentence, as in "payload index file is missing at"; the
    // debugging form has its own table with the enumerator names.
    switch (role) {
        case RuntimeStreamArtifactFileRole::Descriptor: return "descriptor";
        case RuntimeStreamArtifactFileRole::PayloadIndex: return "payload index";
        case RuntimeStreamArtifactFileRole::PayloadBody: return "payload body";
        case RuntimeStreamArtifactFileRole::RetainedModel: return "retained model";
    }
    return "";
}

// Gives the reason without a file path. When the error travels inside a storage error, the outer
// to_string puts "catalog error: " in front of this text.
std::string RuntimeStreamArtifactCatalogError::to_string() const {
    struct V {
        std::string operator()(const CatalogDuplicateCaptureIdError& e) const {
            return "duplicate capture id " + e.capture_id;
        }
        std::string operator()(const CatalogDuplicateArtifactIdError& e) const {
            return "duplicate artifact id " + e.artifact_id;
        }
        std::string operator()(const CatalogUnknownCaptureIdError& e) const {
            return "unknown capture id " + e.capture_id;
        }
        std::string operator()(const CatalogUnknownArtifactIdError& e) const {
            return "unknown artifact id " + e.artifact_id;
        }
        std::string operator()(const CatalogInvalidCorrelationRelationKindError& e) const {
            return "invalid correlation relation kind " + e.relation_kind;
        }
        std::string operator()(const CatalogInvalidCorrelationTargetKindError& e) const {
            return "invalid correlation target kind " + e.target_kind;
        }
        // Both states arrive as text, so they go into the sentence as they are: "invalid
        // publication transition for event-1 from finalized to temporary".
        std::string operator()(const CatalogInvalidPublicationTransitionError& e) const {
            return "invalid publication transition for " + e.artifact_id + " from " + e.from + " to " + e.to;
        }
    };
    return std::visit(V{}, value);
}

// The sentence is put together when it is asked for, so creating and passing on an error formats
// nothing. Callers that need to tell cases apart should look at value and not at this text.
std::string RuntimeStreamArtifactError::to_string() const {
    using namespace artifact_error;
    struct V {
        // Two layers of text meet here: an unknown artifact gives "catalog error: unknown artifact
        // id sample-1".
        std::string operator()(const Catalog& e) const { return "catalog error: " + e.error.to_string(); }
        // The action stands in the sentence as the verb, so read_catalog gives "failed to
        // read_catalog stream artifact path" followed by the path and the message.
        std::string operator()(const Io& e) const {
            return "failed to " + e.action + " stream artifact path " + e.path.string() + ": " + e.message;
        }
        std::string operator()(const CatalogFileMalformed& e) const {
            return "stream artifact catalog file " + e.path.string() + " is malformed: " + e.message;
        }
        // The 16-bit version is promoted to an integer by std::to_string, so it prints as a number
        // and not as a character.
        std::string operator()(const CatalogSchemaUnsupported& e) const {
            return "stream artifact catalog file " + e.path.string() + " uses unsupported schema version " +
                   std::to_string(e.schema_version);
        }
        std::string operator()(const CatalogFileWrite& e) const {
            return "failed to write stream artifact catalog file " + e.path.string() + ": " + e.message;
        }
        // Both paths are named, because after a failed rename the newly written text is under the
        // first one and the second has not been replaced.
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
        // One text covers two cases that loading finds: an id in the order list that no artifact
        // has, and an id listed twice.
        std::string operator()(const CatalogArtifactOrderInvalid& e) const {
            return "stream artifact catalog file " + e.path.string() + " has invalid order for artifact id " +
                   e.artifact_id;
        }
        // For the capture counter at 6 with 7 already used, the end reads "has capture sequence
        // regression: next 6, observed 7".
        std::string operator()(const CatalogIdSequenceRegression& e) const {
            return "stream artifact catalog file " + e.path.string() + " has " + e.sequence_name +
                   " sequence regression: next " + std::to_string(e.next_sequence) + ", observed " +
                   std::to_string(e.observed_sequence);
        }
        // The state found is added so that an artifact still temporary can be told from one that
        // was aborted or cleaned.
        std::string operator()(const ArtifactNotFinalized& e) const {
            return "stream artifact " + e.artifact_id +
                   " is not finalized: " + publication_state_text(e.publication_state);
        }
        // The status text tells a checksum mismatch from a truncated file or an invalid
        // descriptor, which the words "not healthy" alone would hide.
        std::string operator()(const ArtifactNotHealthy& e) const {
            return "stream artifact " + e.artifact_id + " is not healthy: " + integrity_status_text(e.integrity_status);
        }
        std::string operator()(const ArtifactUriMissing& e) const {
            return "stream artifact " + e.artifact_id + " has no runtime-owned artifact uri";
        }
        std::string operator()(const ArtifactUriMalformedOrNotOwned& e) const {
            return "stream artifact " + e.artifact_id + " has non-runtime-owned artifact uri " + e.artifact_uri;
        }
        std::string operator()(const UnsupportedArtifactKind& e) const {
            return "stream artifact " + e.artifact_id + " has unsupported kind " + artifact_kind_text(e.artifact_kind);
        }
        // Carries no message, unlike the unreadable case below: absence is the whole reason.
        std::string operator()(const ArtifactFileMissing& e) const {
            return "stream artifact " + e.artifact_id + " " + file_role_text(e.role) + " file is missing at " +
                   e.path.string();
        }
        std::string operator()(const ArtifactFileUnreadable& e) const {
            return "stream artifact " + e.artifact_id + " " + file_role_text(e.role) + " file is unreadable at " +
                   e.path.string() + ": " + e.message;
        }
        // There is no path in this one; the artifact id and the role locate the file and the
        // message says what is wrong in it.
        std::string operator()(const ArtifactFileInvalid& e) const {
            return "stream artifact " + e.artifact_id + " " + file_role_text(e.role) + " file is invalid: " + e.message;
        }
        std::string operator()(const Codec& e) const { return "stream artifact codec failed: " + e.message; }
        // The limit comes first and the size reached second: 100 and 120 give "exceeded byte limit
        // 100 with 120".
        std::string operator()(const StoragePressure& e) const {
            return "stream artifact " + e.artifact_id + " exceeded byte limit " + std::to_string(e.max_bytes) +
                   " with " + std::to_string(e.actual_bytes);
        }
        // The display text is one fixed sentence; the reason can be read in the debugging form or
        // from the field itself.
        std::string operator()(const EventStreamAdmission&) const { return "event-stream artifact admission failed"; }
        // The reason is shown when a file is known. Without a path the sentence stays general and
        // the reason is left to the debugging form.
        std::string operator()(const SampleStreamAdmission& e) const {
            // A refused frame is named by its file, as a refused file is.
            if (e.path) return "sample-stream artifact admission failed at " + e.path->string() + ": " + e.reason;
            return "sample-stream artifact admission failed";
        }
        std::string operator()(const SampleStreamStorageIntent& e) const {
            return "sample-stream artifact " + e.artifact_id + " storage intent rejected: " + e.reason;
        }
    };
    return std::visit(V{}, value);
}

}  // namespace stream_artifact

namespace stream_artifact {

using namespace artifact_error;
using debugging::named;

namespace {

// Ids print wrapped in their type name: RuntimeStreamArtifactId("sample-1").
struct ArtifactIdForm {
    // A reference and not a copy: the wrapper is made for one record call and must not outlive the
    // error whose id it shows.
    const std::string& text;
};
struct CaptureIdForm {
    const std::string& text;
};

// Stands in the same namespace as ArtifactIdForm, so argument-dependent lookup can find it from
// generic code that writes a field.
void write_debugging_form(std::string& out, const ArtifactIdForm& id) {
    out += "RuntimeStreamArtifactId(";
    store::write_quoted_text(out, id.text);
    out += ')';
}
// The separate type name keeps a capture id and an artifact id apart in the output even when their
// texts are equal.
void write_debugging_form(std::string& out, const CaptureIdForm& id) {
    out += "RuntimeStreamCaptureId(";
    store::write_quoted_text(out, id.text);
    out += ')';
}

}  // namespace

void write_debugging_form(std::string& out, RuntimeStreamArtifactFileRole role) {
    // Indexed by the enumerator's value, Descriptor being 0 and RetainedModel 3, so the order must
    // be kept in step with the enum.
    static constexpr const char* names[] = {"Descriptor", "PayloadIndex", "PayloadBody", "RetainedModel"};
    out += names[static_cast<int>(role)];
}

namespace {

// Writes a variant name and its fields in braces, so one field named message gives Codec {
// message: ... }. With no fields just the name is written. The comma fold runs from left to right,
// so the fields appear in argument order, and first, cleared after the first field, puts the
// separator between fields and not before them.
template <class... F> void record(std::string& out, std::string_view name, const F&... fields) {
    out += name;
    if constexpr (sizeof...(F) > 0) {
        out += " { ";
        bool first = true;
        ((out += first ? "" : ", ", first = false, out += fields.name, out += ": ",
          debugging::append_value(out, fields.value)),
         ...);
        out += " }";
    }
}

}  // namespace

// Appends to out and keeps what is already there, which lets the storage error's form embed the
// result between its own parentheses.
void write_debugging_form(std::string& out, const RuntimeStreamArtifactCatalogError& error) {
    // The printed names are shorter than the struct names: CatalogUnknownArtifactIdError prints as
    // UnknownArtifactId. They have to be kept by hand.
    struct V {
        // Refers to the caller's string, so the overloads append in place and return nothing.
        std::string& out;
        void operator()(const CatalogDuplicateCaptureIdError& e) {
            record(out, "DuplicateCaptureId", named("capture_id", CaptureIdForm{e.capture_id}));
        }
        void operator()(const CatalogDuplicateArtifactIdError& e) {
            record(out, "DuplicateArtifactId", named("artifact_id", ArtifactIdForm{e.artifact_id}));
        }
        void operator()(const CatalogUnknownCaptureIdError& e) {
            record(out, "UnknownCaptureId", named("capture_id", CaptureIdForm{e.capture_id}));
        }
        void operator()(const CatalogUnknownArtifactIdError& e) {
            record(out, "UnknownArtifactId", named("artifact_id", ArtifactIdForm{e.artifact_id}));
        }
        // A relation kind is plain text and not an id, so it is passed without a wrapper type.
        void operator()(const CatalogInvalidCorrelationRelationKindError& e) {
            record(out, "InvalidCorrelationRelationKind", named("relation_kind", e.relation_kind));
        }
        void operator()(const CatalogInvalidCorrelationTargetKindError& e) {
            record(out, "InvalidCorrelationTargetKind", named("target_kind", e.target_kind));
        }
        // Just the artifact id is wrapped here; the two states are already plain text.
        void operator()(const CatalogInvalidPublicationTransitionError& e) {
            record(out, "InvalidPublicationTransition", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("from", e.from), named("to", e.to));
        }
    };
    std::visit(V{out}, error.value);
}

// Field names and their order repeat the struct declarations by hand, so a field added to a struct
// stays out of this form until it is named here.
void write_debugging_form(std::string& out, const RuntimeStreamArtifactError& error) {
    struct V {
        std::string& out;
        // The inner error is the single payload and has no field name, so it goes in parentheses
        // and not through record: Catalog(UnknownArtifactId { artifact_id:
        // RuntimeStreamArtifactId("sample-1") }).
        void operator()(const Catalog& e) {
            out += "Catalog(";
            write_debugging_form(out, e.error);
            out += ')';
        }
        void operator()(const Io& e) {
            record(out, "Io", named("action", e.action), named("path", e.path), named("message", e.message));
        }
        void operator()(const CatalogFileMalformed& e) {
            record(out, "CatalogFileMalformed", named("path", e.path), named("message", e.message));
        }
        void operator()(const CatalogSchemaUnsupported& e) {
            record(out, "CatalogSchemaUnsupported", named("path", e.path), named("schema_version", e.schema_version));
        }
        void operator()(const CatalogFileWrite& e) {
            record(out, "CatalogFileWrite", named("path", e.path), named("message", e.message));
        }
        void operator()(const CatalogFileRename& e) {
            record(out, "CatalogFileRename", named("from", e.from), named("to", e.to), named("message", e.message));
        }
        void operator()(const CatalogDuplicateCaptureId& e) {
            record(out, "CatalogDuplicateCaptureId", named("path", e.path),
                   named("capture_id", CaptureIdForm{e.capture_id}));
        }
        void operator()(const CatalogDuplicateArtifactId& e) {
            record(out, "CatalogDuplicateArtifactId", named("path", e.path),
                   named("artifact_id", ArtifactIdForm{e.artifact_id}));
        }
        void operator()(const CatalogArtifactOrderInvalid& e) {
            record(out, "CatalogArtifactOrderInvalid", named("path", e.path),
                   named("artifact_id", ArtifactIdForm{e.artifact_id}));
        }
        void operator()(const CatalogIdSequenceRegression& e) {
            record(out, "CatalogIdSequenceRegression", named("path", e.path), named("sequence_name", e.sequence_name),
                   named("next_sequence", e.next_sequence), named("observed_sequence", e.observed_sequence));
        }
        // The whole state is passed on, not its short name from publication_state_text, so the
        // state's own debugging form decides what is shown.
        void operator()(const ArtifactNotFinalized& e) {
            record(out, "ArtifactNotFinalized", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("publication_state", e.publication_state));
        }
        void operator()(const ArtifactNotHealthy& e) {
            record(out, "ArtifactNotHealthy", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("integrity_status", e.integrity_status));
        }
        void operator()(const ArtifactUriMissing& e) {
            record(out, "ArtifactUriMissing", named("artifact_id", ArtifactIdForm{e.artifact_id}));
        }
        void operator()(const ArtifactUriMalformedOrNotOwned& e) {
            record(out, "ArtifactUriMalformedOrNotOwned", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("artifact_uri", e.artifact_uri));
        }
        void operator()(const UnsupportedArtifactKind& e) {
            record(out, "UnsupportedArtifactKind", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("artifact_kind", e.artifact_kind));
        }
        // The role prints through the overload above, as role: Descriptor, and not in the words of
        // file_role_text.
        void operator()(const ArtifactFileMissing& e) {
            record(out, "ArtifactFileMissing", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("role", e.role), named("path", e.path));
        }
        void operator()(const ArtifactFileUnreadable& e) {
            record(out, "ArtifactFileUnreadable", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("role", e.role), named("path", e.path), named("message", e.message));
        }
        void operator()(const ArtifactFileInvalid& e) {
            record(out, "ArtifactFileInvalid", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("role", e.role), named("message", e.message));
        }
        void operator()(const Codec& e) { record(out, "Codec", named("message", e.message)); }
        void operator()(const StoragePressure& e) {
            record(out, "StoragePressure", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("max_bytes", e.max_bytes), named("actual_bytes", e.actual_bytes));
        }
        // This is the form that shows why an event stream was refused, since the display sentence
        // does not carry the reason.
        void operator()(const EventStreamAdmission& e) {
            record(out, "EventStreamAdmission", named("reason", e.reason));
        }
        void operator()(const SampleStreamAdmission& e) {
            // Without a path the field is left out altogether instead of being printed as an empty
            // optional.
            if (e.path)
                record(out, "SampleStreamAdmission", named("reason", e.reason), named("path", *e.path));
            else
                record(out, "SampleStreamAdmission", named("reason", e.reason));
        }
        void operator()(const SampleStreamStorageIntent& e) {
            record(out, "SampleStreamStorageIntent", named("artifact_id", ArtifactIdForm{e.artifact_id}),
                   named("reason", e.reason));
        }
    };
    std::visit(V{out}, error.value);
}

}  // namespace stream_artifact
