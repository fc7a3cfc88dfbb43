/*
 * Checks the two texts an artifact error can give: the readable sentence from to_string() and the
 * struct-like text from debugging_form(). One table pairs a constructed error with both expected
 * strings, and a single loop compares them. The errors are built in memory, so no catalog file or
 * artifact folder takes part.
 */
#include "observation-core/recording_storage/artifact_error.h"

#include <gtest/gtest.h>

#include "protocol/common/debugging_form.h"

using namespace stream_artifact;
using namespace stream_artifact::artifact_error;

namespace {

TEST(ArtifactError, DisplayAndDebuggingForms) {
    // Holding the wrapper type lets rows with different alternatives share one loop and the same
    // two calls.
    struct Case {
        RuntimeStreamArtifactError error;
        std::string display;
        std::string form;
    };
    // States with data are built ahead of the table because they are assigned through their value
    // member. The display text gives just the state name, pending_cleanup, while the debugging
    // form adds the reason.
    RuntimeStreamArtifactPublicationState pending;
    pending.value = RuntimeStreamArtifactPublicationStatePendingCleanup{"deleted from the viewer library"};
    // The count 3 shows up in the debugging form alone; the display text stays at
    // checksum_verified.
    RuntimeStreamArtifactIntegrityStatus verified;
    verified.value = RuntimeStreamArtifactIntegrityStatusChecksumVerified{3};
    // Two rows pin behaviour that is easy to lose. The Catalog row nests one error in another: the
    // sentence gains the prefix "catalog error: " and the form wraps the inner error in
    // Catalog(...). The Io row has a real line break in its message, which to_string() passes
    // through and the debugging form escapes.
    const Case cases[] = {
        {RuntimeStreamArtifactError(
             Catalog{RuntimeStreamArtifactCatalogError{CatalogUnknownArtifactIdError{"event-000000000004"}}}),
         "catalog error: unknown artifact id event-000000000004",
         "Catalog(UnknownArtifactId { artifact_id: RuntimeStreamArtifactId(\"event-000000000004\") })"},
        {RuntimeStreamArtifactError(
             ArtifactFileMissing{"sample-1", RuntimeStreamArtifactFileRole::Descriptor, "/lib/a b"}),
         "stream artifact sample-1 descriptor file is missing at /lib/a b",
         "ArtifactFileMissing { artifact_id: RuntimeStreamArtifactId(\"sample-1\"), role: Descriptor, path: \"/lib/a "
         "b\" }"},
        {RuntimeStreamArtifactError(ArtifactNotFinalized{"sample-1", pending}),
         "stream artifact sample-1 is not finalized: pending_cleanup",
         "ArtifactNotFinalized { artifact_id: RuntimeStreamArtifactId(\"sample-1\"), publication_state: PendingCleanup "
         "{ "
         "reason: \"deleted from the viewer library\" } }"},
        {RuntimeStreamArtifactError(ArtifactNotHealthy{"s", verified}),
         "stream artifact s is not healthy: checksum_verified",
         "ArtifactNotHealthy { artifact_id: RuntimeStreamArtifactId(\"s\"), integrity_status: ChecksumVerified { "
         "checksum_count: 3 } }"},
        {RuntimeStreamArtifactError(UnsupportedArtifactKind{"d", RuntimeStreamArtifactKind::DerivedJson}),
         "stream artifact d has unsupported kind derived_json",
         "UnsupportedArtifactKind { artifact_id: RuntimeStreamArtifactId(\"d\"), artifact_kind: DerivedJson }"},
        {RuntimeStreamArtifactError(CatalogIdSequenceRegression{"/c.json", "capture", 8, 9}),
         "stream artifact catalog file /c.json has capture sequence regression: next 8, observed 9",
         "CatalogIdSequenceRegression { path: \"/c.json\", sequence_name: \"capture\", next_sequence: 8, "
         "observed_sequence: 9 }"},
        {RuntimeStreamArtifactError(Io{"remove_dir_all", "/x", "line\nbreak"}),
         "failed to remove_dir_all stream artifact path /x: line\nbreak",
         "Io { action: \"remove_dir_all\", path: \"/x\", message: \"line\\nbreak\" }"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.to_string(), c.display);
        EXPECT_EQ(debugging_form(c.error), c.form);
    }
}

}  // namespace
