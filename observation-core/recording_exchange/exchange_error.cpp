/*
 * Turns the typed errors of package import and export into the sentences shown to a user.
 * ExchangeError::to_string() visits the variant with TextOf, which has one overload per error
 * case; these combine the fixed texts from the enum switches with names, reasons and system
 * messages held in the case, or pass the text of a wrapped error through. Names that may come from
 * a package go through printable_name() before they join a message. The code keeps no state
 * between calls, and the two small factories at the end build the commonest cases.
 */
#include "observation-core/recording_exchange/exchange_error.h"

#include "protocol/store/observation_store_error.h"

namespace recording_exchange {

namespace ee = exchange_error;

// Returns string literals, so the pointer stays valid for the life of the program and needs no
// freeing. The switch has no default label, which lets compilers that check enum switches warn
// when a new Refusal has no text.
const char* refusal_text(ee::Refusal refusal) {
    using ee::Refusal;
    switch (refusal) {
        case Refusal::empty_file: return "the file is empty";
        case Refusal::not_zip_archive: return "the file is not a recording package (not a ZIP archive)";
        case Refusal::too_many_entries: return "too many recording package entries";
        case Refusal::metadata_missing: return "no recording.json in the package";
        case Refusal::metadata_too_large: return "recording metadata is too large";
        case Refusal::index_too_large: return "recording index is too large";
        case Refusal::entry_list_mismatch: return "package entry list does not match manifest";
        case Refusal::package_too_large: return "recording package is too large to import";
        case Refusal::not_enough_space: return "not enough free disk space to import the recording";
        case Refusal::readable_artifact_missing: return "readable artifact is missing from package";
        case Refusal::files_without_uri: return "artifact files without a retained URI";
        case Refusal::body_reference_invalid: return "invalid body file reference";
        case Refusal::tile_manifest_not_object: return "tile manifest is not a JSON object";
        case Refusal::unsupported_format: return "unsupported recording package format";
        case Refusal::unsaved_recording: return "only saved recordings can be transferred";
        case Refusal::artifact_ownership: return "invalid package artifact ownership";
        case Refusal::stream_format: return "unsupported recording stream format";
        case Refusal::artifact_uri: return "invalid artifact URI";
        case Refusal::absent_track_artifact: return "track references an absent artifact";
        case Refusal::duplicate_file: return "duplicate or unowned recording file";
        case Refusal::missing_publications: return "missing recording publication references";
        case Refusal::publication_payload: return "unexpected recording publication payload";
        case Refusal::publication_outside: return "publication points outside recording";
        case Refusal::unsupported_artifact_kind: return "unsupported artifact kind";
        case Refusal::artifact_identity: return "invalid recording artifact identity";
        case Refusal::sha256_unavailable: return "SHA-256 is unavailable";
        case Refusal::entry_length_overflow: return "recording entry length overflow";
        case Refusal::entry_exceeds_size: return "recording entry exceeds declared size";
        case Refusal::source_not_absolute: return "import source must be an absolute path";
        case Refusal::source_in_transaction: return "cannot import a file from an unfinished import transaction";
        case Refusal::artifact_path_taken: return "allocated artifact path already exists";
        case Refusal::store_limit: return "import would exceed the recording publication store limit";
        case Refusal::journal_ownership: return "invalid import journal ownership";
        case Refusal::destination_not_absolute: return "export destination must be an absolute path";
        case Refusal::not_in_library: return "recording is not in the library";
        case Refusal::partly_deleted: return "recording is partly deleted; delete it again to finish";
        case Refusal::destination_no_parent: return "export destination has no parent";
        case Refusal::destination_managed:
            return "choose an export destination outside the runtime-managed recording data";
        case Refusal::destination_no_filename: return "export destination has no filename";
        case Refusal::temporary_unavailable: return "cannot allocate export file";
        case Refusal::no_publications: return "recording has no retained publication references";
        case Refusal::metadata_exceeds_size: return "recording package metadata exceeds supported size";
    }
    // Reached only by a value that matches no case above; the empty string keeps the result
    // non-null, which matters because TextOf builds a std::string from it.
    return "";
}

namespace {

// These texts are prefixes: the caller appends the entry name directly, so each one must end with
// its own separator. For example, size_mismatch with the name "a.bin" gives "entry size mismatch:
// a.bin".
const char* entry_refusal_text(ee::EntryRefusal refusal) {
    using ee::EntryRefusal;
    switch (refusal) {
        case EntryRefusal::duplicate: return "duplicate package entry: ";
        case EntryRefusal::not_regular: return "recording package may contain only regular files: ";
        case EntryRefusal::unlisted: return "unlisted package entry: ";
        case EntryRefusal::size_mismatch: return "entry size mismatch: ";
        case EntryRefusal::checksum_mismatch: return "entry checksum mismatch: ";
        case EntryRefusal::unreferenced: return "unreferenced package entry: ";
        case EntryRefusal::document_limit: return "package file exceeds the document limit of 8 MiB: ";
        case EntryRefusal::model_limit: return "package file exceeds the model limit of 8 MiB: ";
        case EntryRefusal::invalid_path: return "invalid recording package path: ";
        case EntryRefusal::unsupported_file: return "unsupported recording package file: ";
        case EntryRefusal::read_failed: return "read failed: ";
        case EntryRefusal::tile_manifest_unwritable: return "could not rewrite tile manifest ";
        case EntryRefusal::list_mismatch: return "package entry list does not match manifest: ";
    }
    return "";
}

// Bare noun phrases without punctuation, because the callers continue the sentence with " is
// invalid", " check failed at " or " is truncated at ".
const char* stream_file_text(ee::StreamFile file) {
    using ee::StreamFile;
    switch (file) {
        case StreamFile::descriptor: return "descriptor";
        case StreamFile::sample_descriptor: return "sample-stream descriptor";
        case StreamFile::sample_frame_index: return "sample-stream packed frame index";
        case StreamFile::sample_frame_body: return "sample-stream packed frame body";
        case StreamFile::event_descriptor: return "event-stream descriptor";
        case StreamFile::event_chunk_index: return "event-stream packed chunk index";
        case StreamFile::event_body: return "event-stream packed body";
        case StreamFile::tile_manifest: return "tile manifest";
    }
    return "";
}

// Builds the shared opening for the invalid, unreadable and missing cases, so that they differ
// only in the state word and in what follows it.
std::string file_role_state(std::string_view state, stream_artifact::RuntimeStreamArtifactFileRole role) {
    return "stream artifact " + std::string(stream_artifact::file_role_text(role)) + " file is " + std::string(state);
}

// The refusal as the import reports it: the read's own text, the package file
// and the reason, never a path of this machine.
std::string read_refused_text(const ee::ReadRefused& refused) {
    namespace ae = stream_artifact::artifact_error;
    const auto& error = refused.error;
    // Joins the parts as "<what> at <package file>: <reason>". The sample-stream branch below
    // passes as `what` the text of an error rebuilt from the reason alone, so no other member of
    // the received error reaches the message.
    const auto at = [&](std::string what, std::string_view reason) {
        return std::move(what) + " at " + printable_name(refused.package_file) + ": " + std::string(reason);
    };
    // The package entry names the file; a path of this machine must not.
    if (const auto* e = std::get_if<ae::SampleStreamAdmission>(&error.value))
        return at(stream_artifact::RuntimeStreamArtifactError(ae::SampleStreamAdmission{e->reason}).to_string(),
                  e->reason);
    // Unlike the sample-stream case, this one prints the received error itself, then adds the
    // package file and the reason.
    if (const auto* e = std::get_if<ae::EventStreamAdmission>(&error.value)) return at(error.to_string(), e->reason);
    if (const auto* e = std::get_if<ae::ArtifactFileInvalid>(&error.value))
        return at(file_role_state("invalid", e->role), e->message);
    // The text is put together from the role and the message instead of calling to_string() on the
    // error, which keeps the wording limited to those two fields and the package file.
    if (const auto* e = std::get_if<ae::ArtifactFileUnreadable>(&error.value))
        return at(file_role_state("unreadable", e->role), e->message);
    // This case adds no reason after the file name, so it does not go through `at`.
    if (const auto* e = std::get_if<ae::ArtifactFileMissing>(&error.value))
        return file_role_state("missing", e->role) + " at " + printable_name(refused.package_file);
    // Every other artifact error prints its full text here. A new error case whose text includes a
    // path of this machine needs its own branch above.
    return error.to_string() + " at " + printable_name(refused.package_file);
}

// An I/O failure already carries a readable message, which is used as it is; the other persistence
// errors fall back to their debugging form.
std::string persistence_text(const PersistenceError& error) {
    if (const auto* io = std::get_if<PersistenceError::IoFailed>(&error.value)) return io->message;
    return store::debugging_form(error);
}

// Visitor for ExchangeError::value. std::visit needs a matching overload for each alternative, so
// adding a case to the variant without adding one here fails to compile.
struct TextOf {
    std::string operator()(const ee::Storage& e) const { return e.error.to_string(); }
    std::string operator()(const ee::System& e) const { return e.code.message(); }
    std::string operator()(const ee::Archive& e) const { return e.message; }
    std::string operator()(const ee::ArchiveOpen& e) const { return recording_storage::zip_open_error_text(e.code); }
    std::string operator()(const ee::Refused& e) const { return refusal_text(e.refusal); }
    std::string operator()(const ee::EntryRefused& e) const {
        return entry_refusal_text(e.refusal) + printable_name(e.name);
    }
    // Borrows the read_failed prefix, so the name sits between two separators: "read failed:
    // <name>: <system message>".
    std::string operator()(const ee::EntryUnreadable& e) const {
        return entry_refusal_text(ee::EntryRefusal::read_failed) + printable_name(e.name) + ": " + e.code.message();
    }
    std::string operator()(const ee::Malformed& e) const { return e.message; }
    std::string operator()(const ee::FileInvalid& e) const {
        // An empty `at` means that no file was named, and the " at ..." part is then left out
        // entirely: "descriptor is invalid: <message>".
        const std::string at = e.at.empty() ? std::string() : " at " + printable_name(e.at);
        return std::string(stream_file_text(e.file)) + " is invalid" + at + ": " + e.message;
    }
    std::string operator()(const ee::FileUnreadable& e) const {
        return std::string(stream_file_text(e.file)) + " check failed at " + printable_name(e.path.string()) + ": " +
               e.code.message();
    }
    std::string operator()(const ee::FileTruncated& e) const {
        return std::string(stream_file_text(e.file)) + " is truncated at " + printable_name(e.path.string());
    }
    std::string operator()(const ee::Artifact& e) const { return e.error.to_string(); }
    std::string operator()(const ee::ReadRefused& e) const { return read_refused_text(e); }
    std::string operator()(const ee::Persistence& e) const { return persistence_text(e.error); }
    std::string operator()(const ee::Store& e) const { return store::debugging_form(e.error); }
    std::string operator()(const ee::Record& e) const { return store::debugging_form(e.error); }
    std::string operator()(const ee::JournalSync& e) const { return "sync import journal: " + e.cause.to_string(); }
    // Both pointers are dereferenced unchecked, so whoever builds this case must set both. They
    // are pointers because an ExchangeError cannot hold another one by value inside its own
    // variant. Each to_string() call visits again, so a nested rollback failure prints in full.
    std::string operator()(const ee::RollbackFailed& e) const {
        return e.failure->to_string() + "; import rollback requires recovery: " + e.recovery->to_string();
    }
};

}  // namespace

std::string printable_name(std::string_view name) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    // Exact when nothing is escaped; each escape turns one byte into six characters, and the
    // string then grows by itself.
    out.reserve(name.size());
    for (const char c : name) {
        // Plain char may be signed. Without the cast, a byte such as 0xC3 could compare as
        // negative, count as a control character and give a negative index into kHex.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out.push_back(c);
            continue;
        }
        out += "\\u00";
        // The high four bits come first, then the low four: 0x1F gives '1' and 'f'. Two digits are
        // enough for one byte, which is why the "00" before them is fixed.
        out.push_back(kHex[byte >> 4]);
        out.push_back(kHex[byte & 0xF]);
    }
    return out;
}

std::string ExchangeError::to_string() const { return std::visit(TextOf{}, value); }

// Takes the errno value as an argument, so the caller should save errno before any further call
// can overwrite it. The generic category gives the code its message text, and the System case
// converts implicitly to ExchangeError.
ExchangeError system_failure(int err) { return ee::System{std::error_code(err, std::generic_category())}; }

ExchangeError refused(ee::Refusal refusal) { return ee::Refused{refusal}; }

}  // namespace recording_exchange
