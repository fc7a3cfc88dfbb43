/*
 * Checks how a request for a stored stream artifact ends either in a folder that exists or in a
 * failure code. A storage is filled with two healthy artifacts and four that are each broken in
 * one way, and is then queried along two routes: by an identity plus the kind wanted, and by id
 * through a request context. Where both routes meet the same fault they must give the same code,
 * though the message may differ. The last test needs no storage and checks how storage errors map
 * to codes.
 */
#include "runtime/protocol_dispatch/observation_replay/artifact_resolution.h"

#include <gtest/gtest.h>

#include "observation-core/recording_storage/observation_store.h"
#include "runtime/protocol_dispatch/observation_replay/replay_failures.h"
#include "tests/runtime/protocol_dispatch/observation_replay/storage_fixture.h"

namespace {

using namespace observation_replay;
using handler_fixture::artifact;
using Kind = RuntimeStreamArtifactKind;
using Substrate = ProtocolStreamArtifactSubstrateKind;

// The part of the id before the hyphen tells the stream kind, and the lookups by id below rely on
// it. The two URIs name the same two artifacts.
constexpr const char* kSampleId = "sample-000000000001";
constexpr const char* kEventId = "event-000000000002";
constexpr const char* kSampleUri = "artifact://sample-streams/sample-000000000001";
constexpr const char* kEventUri = "artifact://event-streams/event-000000000002";

// Each broken artifact has a single fault, so a failed lookup points at one cause. Number 3 is
// aborted, 4 has a checksum mismatch, 5 has no folder, and 6 has a plain file where its folder
// belongs.
class ArtifactResolutionTest : public handler_fixture::StorageFixture {
protected:
    void SetUp() override {
        StorageFixture::SetUp();
        add(artifact(kSampleId, Kind::SampleStream));
        add(artifact(kEventId, Kind::EventStream));
        auto pending = artifact("sample-000000000003", Kind::SampleStream);
        pending.publication_state.value = RuntimeStreamArtifactPublicationStateAborted{"writer stopped"};
        add(pending);
        auto damaged = artifact("sample-000000000004", Kind::SampleStream);
        // The publication state stays at the fixture's Finalized, so only the integrity status can
        // cause the refusal.
        damaged.integrity_status.value = RuntimeStreamArtifactIntegrityStatusChecksumMismatch{};
        add(damaged);
        add(artifact("sample-000000000005", Kind::SampleStream), /*with_folder=*/false);
        // The path comes back even though no folder was asked for, so the parent is made by hand
        // and a regular file is put there. This separates a path that exists but is no folder from
        // one that is missing.
        const auto file_folder = add(artifact("sample-000000000006", Kind::SampleStream), false);
        std::filesystem::create_directories(file_folder.parent_path());
        std::ofstream(file_folder) << "not a folder";
        // Comes after the last add, so that what is saved includes all six entries.
        persist();
    }
};

// Allows any mix of the three parts, including those that a well-formed identity never has.
// Well-formed is a URI alone, or an id together with its substrate.
ProtocolStreamArtifactIdentity identity(std::optional<std::string> uri, std::optional<std::string> id,
                                        std::optional<Substrate> substrate) {
    return {std::move(uri), std::move(id), substrate};
}

// Opened with a folder (`code` empty), or failed with `code` and `message`
// (null: the reader's text); true when it failed as expected.
template <class Resolved> bool expect_resolution(const Resolved& resolved, const char* code, const char* message) {
    if (std::string(code).empty()) {
        // The streamed text is evaluated only when the check fails, so error() is not read on a
        // result that opened.
        EXPECT_TRUE(resolved) << resolved.error().code << ": " << resolved.error().message;
        if (resolved) {
            EXPECT_TRUE(std::filesystem::is_directory(resolved->folder));
        }
        // False tells the calling loop to go on to its next row, as no expected error is there to
        // look at.
        return false;
    }
    EXPECT_FALSE(resolved);
    // An unexpected success holds no error to read; the failed check above has already recorded
    // it.
    if (resolved) return false;
    EXPECT_EQ(resolved.error().code, code);
    if (message) {
        EXPECT_EQ(resolved.error().message, message);
    } else {
        // The rest of this text is the storage error's own wording, so only the reader's prefix is
        // fixed.
        EXPECT_TRUE(resolved.error().message.starts_with("stream artifact reader failed: "))
            << resolved.error().message;
    }
    return true;
}

// The rows go from the shape of the identity through its kind to the state of the artifact. The id
// "sample" is not in the catalog, yet it must fail as a mismatch and not as unknown, so the prefix
// has to be judged before the catalog is searched.
TEST_F(ArtifactResolutionTest, IdentityShapesKindsAndArtifactStates) {
    struct Case {
        const char* name;
        ProtocolStreamArtifactIdentity identity;
        Substrate requested;
        const char* code;  // empty: opened
        const char* message;
    };
    // Kept in a local for the whole test because the rows hold only its c_str() pointer.
    const std::string uri_invalid = "stream artifact identity must be artifact_uri or artifact_id plus substrate_kind";
    // A URI shuts out both other parts even when they agree with it, as in the first row, where
    // the URI and the id name the same artifact. A kind mismatch has one code but two texts,
    // depending on whether it was found from the id or from the entry behind a URI.
    const Case cases[] = {
        {"uri and id", identity(kSampleUri, kSampleId, std::nullopt), Substrate::sample_stream,
         "stream_artifact_uri_invalid", uri_invalid.c_str()},
        {"uri and substrate", identity(kSampleUri, std::nullopt, Substrate::sample_stream), Substrate::sample_stream,
         "stream_artifact_uri_invalid", uri_invalid.c_str()},
        {"id without substrate", identity(std::nullopt, kSampleId, std::nullopt), Substrate::sample_stream,
         "stream_artifact_uri_invalid", uri_invalid.c_str()},
        {"sample id read as events", identity(std::nullopt, kSampleId, Substrate::sample_stream),
         Substrate::event_stream, "stream_artifact_substrate_mismatch",
         "stream artifact id does not match requested substrate kind"},
        {"prefix without hyphen", identity(std::nullopt, "sample", Substrate::sample_stream), Substrate::sample_stream,
         "stream_artifact_substrate_mismatch", "stream artifact id does not match requested substrate kind"},
        {"id by substrate", identity(std::nullopt, kSampleId, Substrate::sample_stream), Substrate::sample_stream, "",
         ""},
        {"unknown id", identity(std::nullopt, "sample-000000000099", Substrate::sample_stream),
         Substrate::sample_stream, "stream_artifact_unknown",
         "stream artifact id is not present in the runtime catalog"},
        {"unknown uri", stream_artifact_identity_by_uri("artifact://sample-streams/x"), Substrate::sample_stream,
         "stream_artifact_unknown", "stream artifact uri is not present in the runtime catalog"},
        {"event uri read as samples", stream_artifact_identity_by_uri(kEventUri), Substrate::sample_stream,
         "stream_artifact_substrate_mismatch", "stream artifact substrate does not match requested operation"},
        {"event uri", stream_artifact_identity_by_uri(kEventUri), Substrate::event_stream, "", ""},
        {"not finalized", stream_artifact_identity_by_uri("artifact://sample-streams/sample-000000000003"),
         Substrate::sample_stream, "stream_artifact_not_finalized", nullptr},
        {"checksum mismatch", stream_artifact_identity_by_uri("artifact://sample-streams/sample-000000000004"),
         Substrate::sample_stream, "stream_artifact_unhealthy", nullptr},
        {"folder missing", stream_artifact_identity_by_uri("artifact://sample-streams/sample-000000000005"),
         Substrate::sample_stream, "stream_artifact_file_missing", nullptr},
        {"folder is a file", stream_artifact_identity_by_uri("artifact://sample-streams/sample-000000000006"),
         Substrate::sample_stream, "stream_artifact_file_unreadable", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto resolved = resolve_stream_artifact(storage_, c.identity, c.requested);
        if (!expect_resolution(resolved, c.code, c.message)) continue;
        // A failure at this level is only a code and a message.
        EXPECT_FALSE(resolved.error().explanation);
        EXPECT_FALSE(resolved.error().presentation);
    }
}

// The lookup by id that describe, the window and the views open artifacts
// through: a case with a code of its own above answers that same code.
TEST_F(ArtifactResolutionTest, LookupByIdAnswersTheCodesOfTheSameCases) {
    // A default-constructed store is enough, since the expected outcomes follow from the storage's
    // entries.
    const recording_storage::ObservationStore store;
    const ReplayRequestContext context = new_replay_request_context(storage_, store);
    struct Case {
        const char* name;
        const char* id;
        std::optional<Kind> kind;
        const char* code;  // empty: opened
        const char* message;
    };
    // An empty kind accepts either stream. The unknown id is named in the message here, unlike in
    // the test above, while the code is the same.
    const Case cases[] = {
        {"any kind", kSampleId, std::nullopt, "", ""},
        {"the kind asked for", kEventId, Kind::EventStream, "", ""},
        {"another kind", kEventId, Kind::SampleStream, "stream_artifact_substrate_mismatch",
         "stream artifact substrate does not match requested operation"},
        {"unknown id", "sample-000000000099", std::nullopt, "stream_artifact_unknown",
         "stream artifact sample-000000000099 is not present in the runtime catalog"},
        {"not finalized", "sample-000000000003", std::nullopt, "stream_artifact_not_finalized", nullptr},
        {"checksum mismatch", "sample-000000000004", std::nullopt, "stream_artifact_unhealthy", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StreamArtifactIdentity identity = artifact_lookup_request_by_id(c.id);
        // The helper takes only the id, so the kind is set afterwards; without a value it puts no
        // limit on the lookup.
        identity.kind = c.kind;
        auto resolved = resolve_readable_stream_artifact(context, identity);
        if (!expect_resolution(resolved, c.code, c.message)) continue;
        // What the page is told: the replay's code, the lookup's in the detail.
        const ProtocolFailure remapped = remap_artifact_access_failure(resolved.error());
        // Wrong kind, unknown, not finalized and damaged all become one code, so after this step
        // the code alone no longer tells them apart.
        EXPECT_EQ(remapped.code, "observation_replay_stream_unavailable");
    }
}

TEST_F(ArtifactResolutionTest, UnreadableCatalogFailsEveryResolutionWithItsText) {
    // Replaces the catalog that the set-up saved. The URI asked for belongs to a healthy artifact,
    // so the unparsable text is the only cause left.
    write_catalog_text("{ not json");
    auto resolved =
        resolve_stream_artifact(storage_, stream_artifact_identity_by_uri(kSampleUri), Substrate::sample_stream);
    ASSERT_FALSE(resolved);
    EXPECT_EQ(resolved.error().code, "stream_artifact_catalog_unavailable");
    const std::string prefix = "stream artifact catalog unavailable: ";
    ASSERT_TRUE(resolved.error().message.starts_with(prefix)) << resolved.error().message;
    // The text must still name the file that could not be read.
    EXPECT_NE(resolved.error().message.find("catalog.json"), std::string::npos) << resolved.error().message;
}

TEST(StreamArtifactReaderFailure, CodesFollowTheStorageErrorVariant) {
    namespace ae = stream_artifact::artifact_error;
    using Error = stream_artifact::RuntimeStreamArtifactError;
    using Role = stream_artifact::RuntimeStreamArtifactFileRole;
    struct Case {
        Error error;
        const char* code;
    };
    // Several variants share a code: a regressed id sequence is reported like a read error, and
    // storage pressure like a refused event stream. An admission error carries its reason as text,
    // and DumpBoundsRequired is a reason with a code of its own.
    const Case cases[] = {
        {Error(ae::Io{"read", "/x", "denied"}), "stream_artifact_catalog_unavailable"},
        {Error(ae::CatalogIdSequenceRegression{"/x", "artifact", 3, 2}), "stream_artifact_catalog_unavailable"},
        {Error(ae::ArtifactUriMissing{"sample-1"}), "stream_artifact_uri_invalid"},
        {Error(ae::UnsupportedArtifactKind{"sample-1", Kind::DerivedJson}), "stream_artifact_substrate_mismatch"},
        {Error(ae::ArtifactFileInvalid{"sample-1", Role::PayloadIndex, "bad"}), "stream_artifact_file_invalid"},
        {Error(ae::StoragePressure{"sample-1", 1, 2}), "stream_artifact_admission_failed"},
        {Error(ae::SampleStreamAdmission{"DumpBoundsRequired"}), "stream_artifact_dump_bounds_empty"},
        {Error(ae::EventStreamAdmission{"InvalidViewport"}), "stream_artifact_admission_failed"},
    };
    for (const auto& c : cases) {
        const auto failure = stream_artifact_reader_failure(c.error);
        EXPECT_EQ(failure.code, c.code) << c.error.to_string();
        // The message is the prefix and the error's own text whatever the code, which is why the
        // tests above can match on the prefix.
        EXPECT_EQ(failure.message, "stream artifact reader failed: " + c.error.to_string());
    }
}

}  // namespace
