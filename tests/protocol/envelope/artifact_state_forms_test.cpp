#include "protocol/envelope/artifact_state_forms.h"

#include <gtest/gtest.h>

namespace {

template <class T> std::string form(const T& value) {
    std::string out;
    write_debugging_form(out, value);
    return out;
}

TEST(ArtifactStateForms, KindsStatesAndStatuses) {
    using P = RuntimeStreamArtifactPublicationState;
    using I = RuntimeStreamArtifactIntegrityStatus;
    EXPECT_EQ(form(RuntimeStreamArtifactKind::ObservationArtifact), "ObservationArtifact");
    EXPECT_EQ(form(P{RuntimeStreamArtifactPublicationStateFinalized{}}), "Finalized");
    EXPECT_EQ(form(P{RuntimeStreamArtifactPublicationStateRejected{"too \"big\""}}),
              R"(Rejected { reason: "too \"big\"" })");
    EXPECT_EQ(form(I{RuntimeStreamArtifactIntegrityStatusNotChecked{}}), "NotChecked");
    EXPECT_EQ(form(I{RuntimeStreamArtifactIntegrityStatusChecksumPresent{3}}), "ChecksumPresent { checksum_count: 3 }");
    EXPECT_EQ(form(I{RuntimeStreamArtifactIntegrityStatusPayloadUnitInvalid{}}), "PayloadUnitInvalid");
}

}  // namespace
