#include "protocol/envelope/error_types.h"

#include <gtest/gtest.h>

namespace {

Identifier id(std::string_view text) { return *Identifier::make(text); }

TEST(DebuggingForm, ExamplesOfTheDeclaredForms) {
    using S = SampleStreamError;
    using E = EventStreamError;
    using A = RuntimeStreamArtifactError;
    struct Case {
        const char* name;
        std::string form;
        std::string expected;
    };
    const Case cases[] = {
        {"unit variant", debugging_form(S{S::EmptyChannels{}}), "EmptyChannels"},
        {"unit variants of other types",
         debugging_form(E{E::TruncatedVarint{}}) + " " + debugging_form(S{S::OffsetOverflow{}}) + " " +
             debugging_form(RuntimeStreamArtifactIntegrityStatus{RuntimeStreamArtifactIntegrityStatus::NotChecked{}}),
         "TruncatedVarint OffsetOverflow NotChecked"},
        {"named fields", debugging_form(S{S::PartialFrame{10, 12}}), "PartialFrame { frame_bytes: 10, frame_size: 12 }"},
        {"unnamed text", debugging_form(S{S::DescriptorCodec{"bad \"json\""}}), R"(DescriptorCodec("bad \"json\""))"},
        {"eight-bit fields", debugging_form(S{S::InvalidServiceInverse{4, 0xA5, 7}}),
         "InvalidServiceInverse { frame_index: 4, service: 165, inverse: 7 }"},
        {"three fields with identifier", debugging_form(S{S::InvalidChannelDisplayMetadata{id("temp"), "unit", "empty"}}),
         R"(InvalidChannelDisplayMetadata { channel_id: Identifier("temp"), field: "unit", reason: "empty" })"},
        {"nested", debugging_form(A{A::SampleStreamAdmission{S{S::ProtocolAdmissionInvalidHex{HexDecodeError{HexDecodeError::OddLength{3}}}}}}),
         "SampleStreamAdmission { reason: ProtocolAdmissionInvalidHex { reason: OddLength { len: 3 } } }"},
        {"fixed text field", debugging_form(E{E::DescriptorIndexOutOfRange{"sources", 9, 4}}),
         R"(DescriptorIndexOutOfRange { table: "sources", index: 9, max_exclusive: 4 })"},
        {"sixteen-bit field", debugging_form(E{E::InvalidFormat{"ev", 2}}), R"(InvalidFormat { format_id: "ev", format_version: 2 })"},
        {"artifact id and states",
         debugging_form(A{A::ArtifactNotFinalized{RuntimeStreamArtifactId{"a1"},
                                                  RuntimeStreamArtifactPublicationState{
                                                      RuntimeStreamArtifactPublicationState::Rejected{"late"}}}}),
         R"(ArtifactNotFinalized { artifact_id: RuntimeStreamArtifactId("a1"), publication_state: Rejected { reason: "late" } })"},
        {"integrity with count",
         debugging_form(RuntimeStreamArtifactIntegrityStatus{RuntimeStreamArtifactIntegrityStatus::ChecksumVerified{2}}),
         "ChecksumVerified { checksum_count: 2 }"},
        {"file role and path",
         debugging_form(A{A::ArtifactFileMissing{RuntimeStreamArtifactId{"a"}, RuntimeStreamArtifactFileRole::PayloadIndex,
                                                 "/data/a/index.bin"}}),
         R"(ArtifactFileMissing { artifact_id: RuntimeStreamArtifactId("a"), role: PayloadIndex, path: "/data/a/index.bin" })"},
        {"catalog error", debugging_form(A{A::Catalog{RuntimeStreamArtifactCatalogError{
                              RuntimeStreamArtifactCatalogError::DuplicateCaptureId{RuntimeStreamCaptureId{"c"}}}}}),
         R"(Catalog(DuplicateCaptureId { capture_id: RuntimeStreamCaptureId("c") }))"},
        {"windows path in a store error",
         debugging_form(RuntimeObservationStoreError{RuntimeObservationStoreError::Persistence{PersistenceError{
             PersistenceError::IoFailed{PersistenceIoOperation::Read, "C:\\data\\records.json", "denied"}}}}),
         R"(Persistence(IoFailed { operation: Read, path: "C:\\data\\records.json", message: "denied" }))"},
        {"codec error inside persistence",
         debugging_form(PersistenceError{PersistenceError::CodecFailed{PersistenceCodecError{PersistenceCodecError::DecodeFailed{"x"}}}}),
         R"(CodecFailed(DecodeFailed("x")))"},
        {"store error with identifier",
         debugging_form(RuntimeObservationStoreError{RuntimeObservationStoreError::Observation{
             ObservationStoreError{ObservationStoreError::ObservationSessionNotFound{id("s-1")}}}}),
         R"(Observation(ObservationSessionNotFound { session_id: Identifier("s-1") }))"},
        {"ordering tokens and states",
         debugging_form(ObservationStoreError{ObservationStoreError::NonIncreasingOrderingToken{
             *OrderingToken::make("2"), *OrderingToken::make("1")}}) +
             " " +
             debugging_form(ObservationStoreError{ObservationStoreError::ObservationSessionNotRunning{
                 id("s"), ObservationSessionLifecycleState::Canceled}}),
         R"(NonIncreasingOrderingToken { previous: OrderingToken("2"), next: OrderingToken("1") } ObservationSessionNotRunning { session_id: Identifier("s"), state: Canceled })"},
        {"record kinds", debugging_form(ObservationStoreError{ObservationStoreError::RecordKindPayloadMismatch{
                             id("r"), ObservationRecordKind::ProviderRecord, ObservationRecordKind::Quality}}),
         R"(RecordKindPayloadMismatch { record_id: Identifier("r"), record_kind: ProviderRecord, payload_kind: Quality })"},
        {"validation error", debugging_form(Identifier::error()),
         R"(ValidationError { field: "identifier", message: "must not be empty" })"},
        {"empty identifier", debugging_form(Identifier{}), R"(Identifier(""))"},
        {"plain codec text", debugging_form(RuntimeObservationStoreError{RuntimeObservationStoreError::Codec{"eof"}}),
         R"(Codec("eof"))"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.form, c.expected) << c.name;
}

TEST(DebuggingForm, TextEscapes) {
    struct Case {
        const char* name;
        std::string text;
        std::string printed;
    };
    const Case cases[] = {
        {"empty", "", R"("")"},
        {"quotes", "it's \"x\"", R"("it's \"x\"")"},
        {"backslash", "a\\b", R"("a\\b")"},
        {"controls", std::string("l\n\t\r", 4) + std::string(1, '\0') + "\x01\x7f", R"("l\n\t\r\0\u{1}\u{7f}")"},
        {"combining mark after a letter", "e\xCC\x81", R"("e\u{301}")"},
        {"no-break and ideographic space", "\xC2\xA0|\xE3\x80\x80", R"("\u{a0}|\u{3000}")"},
        {"line separator and format", "\xE2\x80\xA8\xE2\x80\x8B", R"("\u{2028}\u{200b}")"},
        {"private use", "\xEE\x80\x80", R"("\u{e000}")"},
        {"printable non-ASCII", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", "\"\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80\""},
        {"bytes that are not UTF-8", "a\xFF" "b", R"("a\xFFb")"},
    };
    for (const auto& c : cases) {
        std::string out;
        debugging::append_text(out, c.text);
        EXPECT_EQ(out, c.printed) << c.name;
    }
    EXPECT_EQ(debugging_form(id("say \"hi\"\n")), R"(Identifier("say \"hi\"\n"))");
}

TEST(DebuggingForm, OptionalCountsAndWithoutBraces) {
    std::string out;
    debugging::append_value(out, std::optional<std::uint64_t>{});
    out += ' ';
    debugging::append_value(out, std::optional<std::uint64_t>{7});
    EXPECT_EQ(out, "None Some(7)");
}

TEST(StartupFailure, ReportsTheDebuggingFormAndExitStatus) {
    const std::expected<void, SampleStreamError> failed = std::unexpected(SampleStreamError{SampleStreamError::EmptyChannels{}});
    EXPECT_EQ(startup_failure_report(failed.error()), "Error: EmptyChannels\n");
    EXPECT_EXIT(report_startup_failure(failed), testing::ExitedWithCode(1), "^Error: EmptyChannels\n$");
    EXPECT_EXIT(report_startup_failure(std::expected<void, SampleStreamError>{}), testing::ExitedWithCode(0), "^$");
}

}  // namespace
