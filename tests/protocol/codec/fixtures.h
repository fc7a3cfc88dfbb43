#pragma once
// Small records, enumerations and unions declared only for the codec tests,
// shaped like the protocol's own (same type names in messages, same key
// counts and policies), plus helpers that run one input through each source.
// The C++ names live in their own namespace so they never meet the real
// protocol types in the test program.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/codec/codec.h"

namespace codec_fixture {

// Two required f64 bounds; refuses undeclared keys.
struct DisplayRange {
    double min = 0;
    double max = 0;
    PLORIMETH_CODEC_TYPE(DisplayRange);
};

// Two text fields; skips undeclared keys.
struct ObjectRef {
    std::string object_type;
    std::string object_id;
    friend bool operator==(const ObjectRef&, const ObjectRef&) = default;
    PLORIMETH_CODEC_TYPE(ObjectRef);
};

// One field, for the singular element-count text.
struct ReplayIdentity {
    std::string replay_id;
    PLORIMETH_CODEC_TYPE(ReplayIdentity);
};

struct NoFieldsRejecting {
    PLORIMETH_CODEC_TYPE(NoFieldsRejecting);
};
struct NoFieldsSkipping {
    PLORIMETH_CODEC_TYPE(NoFieldsSkipping);
};

PLORIMETH_ENUM(Severity, info, attention, warning, error);
PLORIMETH_ENUM(ChannelKind, continuous, state);
PLORIMETH_ENUM(GroupStacking, lane_rows);
PLORIMETH_ENUM(PreparationState, working, waiting, finished, failed);
PLORIMETH_ENUM(NoNames);

// Internally tagged ("kind"), bodies refuse undeclared keys.
struct PrepBegin {
    std::string reporter;
    std::string message;
    std::optional<std::string> detail;
};
struct PrepUpdate {
    std::string reporter;
    PreparationState state = PreparationState::working;
    std::optional<std::string> message;
    std::optional<std::uint32_t> percent;
};
struct PreparationUpdate {
    std::variant<PrepBegin, PrepUpdate> value;
    PLORIMETH_CODEC_TYPE(PreparationUpdate);
};

// Three keys, refuses undeclared keys, holds the tagged union above.
struct ReportPreparation {
    std::string runtime_session_id;
    std::string project_id;
    PreparationUpdate update;
    PLORIMETH_CODEC_TYPE(ReportPreparation);
};

// Internally tagged ("payload_kind"), bodies skip undeclared keys, one bare variant.
struct PayloadText {
    std::string value;
};
struct PayloadCommand {};
struct PayloadToggle {
    bool value = false;
};
struct PayloadSelect {
    std::string option_id;
};
struct PayloadNumeric {
    double value = 0;
};
struct ActionPayload {
    std::variant<PayloadText, PayloadCommand, PayloadToggle, PayloadSelect, PayloadNumeric> value;
    PLORIMETH_CODEC_TYPE(ActionPayload);
};

// Internally tagged ("kind"), read nested inside another tagged union.
struct ControlHalt {};
struct ControlContinue {};
struct ControlStep {};
struct ControlNext {};
struct ControlStepInstruction {};
struct ControlResetHalt {};
struct ControlSetValue {
    std::string name;
    std::string value;
};
struct DebugControl {
    std::variant<ControlHalt, ControlContinue, ControlStep, ControlNext, ControlStepInstruction, ControlResetHalt,
                 ControlSetValue>
        value;
    PLORIMETH_CODEC_TYPE(DebugControl);
};

// Internally tagged ("op") with a field variant that declares no field.
struct DebugCapabilities {};
struct DebugControlRequest {
    std::string session_id;
    DebugControl control;
};
struct DebugRequest {
    std::variant<DebugCapabilities, DebugControlRequest> value;
    PLORIMETH_CODEC_TYPE(DebugRequest);
};

// Externally tagged: bare, newtype and fields variants.
struct ModelNone {};
struct ModelLive {
    std::string session_id;
};
struct ModelSource {
    std::variant<ModelNone, ReplayIdentity, ModelLive> value;
    PLORIMETH_CODEC_TYPE(ModelSource);
};

// Externally tagged, newtype variants over plain values.
struct SettingsValue {
    std::variant<std::string, std::string, double> value;
    PLORIMETH_CODEC_TYPE(SettingsValue);
};

// Enumerations and unions as members, for positions inside records.
struct SeverityHolder {
    Severity severity = Severity::info;
    std::optional<Severity> fallback;
    PLORIMETH_CODEC_TYPE(SeverityHolder);
};

// Field kinds: defaulted members before a required one, and a fixed array.
struct ViewLike {
    std::string view_id;
    std::uint32_t width = 7;
    std::vector<std::string> tags;
    std::uint64_t count = 0;
    PLORIMETH_CODEC_TYPE(ViewLike);
};

struct Quaternion {
    std::optional<std::array<double, 4>> body_from_model;
    std::string name;
    PLORIMETH_CODEC_TYPE(Quaternion);
};

// A cross-member check inside the record's reader, and a conversion check
// that runs after the record was read in full.
struct Window {
    std::uint64_t start = 0;
    std::uint64_t end = 0;
    PLORIMETH_CODEC_TYPE(Window);
};
struct Converted {
    std::uint64_t dt_us = 0;
    PLORIMETH_CODEC_TYPE(Converted);
};
struct WindowHolder {
    Window window;
    std::vector<Converted> rates;
    std::optional<Converted> rate;
    PLORIMETH_CODEC_TYPE(WindowHolder);
};

// A validated text the way its owners write one: a hand-written codec that
// reads a string and refuses a blank one with an error that has no position
// of its own, so the enclosing record or list places it.
struct Ident {
    std::string text;
};

struct Traced {
    Ident trace_id;
    std::vector<Ident> ids;
    PLORIMETH_CODEC_TYPE(Traced);
};

// Generic JSON members.
struct HostRecord {
    codec::JsonValue payload;
    std::optional<codec::JsonValue> extra;
    PLORIMETH_CODEC_TYPE(HostRecord);
};

// Lists of every element kind.
struct Lists {
    std::vector<std::uint64_t> indexes;
    std::vector<std::string> tags;
    std::vector<ObjectRef> refs;
    std::vector<Severity> severities;
    std::optional<std::vector<std::uint32_t>> numbers;
    PLORIMETH_CODEC_TYPE(Lists);
};

// Writers.
struct FileEntry {
    std::uint64_t size = 0;
    PLORIMETH_CODEC_TYPE(FileEntry);
};
struct Manifest {
    std::uint32_t version = 0;
    std::vector<FileEntry> files;
    std::vector<std::string> tags;
    PLORIMETH_CODEC_TYPE(Manifest);
};
// Keys that need escaping, each written from its precomputed literal.
struct OddKeys {
    std::uint32_t quote = 1;
    std::uint32_t backslash = 2;
    std::uint32_t controls = 3;
    std::uint32_t accented = 4;
    std::uint32_t empty = 5;
    PLORIMETH_CODEC_TYPE(OddKeys);
};
struct ZetaAlpha {
    std::string zeta;
    std::string alpha;
    PLORIMETH_CODEC_TYPE(ZetaAlpha);
};
struct PresenceRules {
    std::optional<std::string> as_null;
    std::optional<std::string> left_out;
    std::vector<std::uint32_t> empty_left_out;
    std::vector<std::uint32_t> empty_written;
    std::string read_only;
    double ratio = 0;
    PLORIMETH_CODEC_TYPE(PresenceRules);
};
struct DefaultsLeftOut {
    Severity level = Severity::info;
    std::uint32_t width = 7;
    std::string name;
    PLORIMETH_CODEC_TYPE(DefaultsLeftOut);
};
struct BoxedParts {
    std::unique_ptr<FileEntry> required_part;
    std::unique_ptr<FileEntry> optional_part;
    std::unique_ptr<FileEntry> left_out_part;
    PLORIMETH_CODEC_TYPE(BoxedParts);
};
// Parts shared with another holder, as a cache shares what it keeps.
struct SharedParts {
    std::shared_ptr<const Manifest> required_part;
    std::shared_ptr<const Manifest> optional_part;
    std::shared_ptr<const Manifest> left_out_part;
    PLORIMETH_CODEC_TYPE(SharedParts);
};
struct AllLeftOut {
    std::optional<std::string> a;
    std::optional<std::uint64_t> b;
    PLORIMETH_CODEC_TYPE(AllLeftOut);
};
struct Nested {
    ObjectRef reference;
    std::unique_ptr<FileEntry> boxed;
    ModelSource source;
    ActionPayload payload;
    Severity severity = Severity::info;
    PLORIMETH_CODEC_TYPE(Nested);
};

// Lets recursion reach any depth with typed readers.
struct Tree {
    std::vector<Tree> children;
    std::optional<Severity> severity;
    PLORIMETH_CODEC_TYPE(Tree);
};

// Whether an outcome is the expected one.  An expectation ending in
// "column ?" pins the message and line but not the column, for syntax errors
// whose exact column is the reader's own business.
inline bool same_outcome(std::string_view actual, std::string_view expected) {
    constexpr std::string_view open_column = "column ?";
    if (expected.size() >= open_column.size() && expected.substr(expected.size() - open_column.size()) == open_column) {
        const auto prefix = expected.substr(0, expected.size() - 1);
        if (actual.substr(0, prefix.size()) != prefix || actual.size() == prefix.size()) return false;
        return actual.substr(prefix.size()).find_first_not_of("0123456789") == std::string_view::npos;
    }
    return actual == expected;
}

// Outcome of reading `text` through each source: "ok" or the error text.
template <class T> std::string through_text(std::string_view text) {
    auto r = codec::read_json_text<T>(text);
    return r ? std::string("ok") : r.error().to_string();
}
template <class T> std::string through_value(std::string_view text) {
    auto v = codec::parse_json(text);
    if (!v) return "unparsable: " + v.error().to_string();
    auto r = codec::read_json_value<T>(std::move(*v));
    return r ? std::string("ok") : r.error().to_string();
}
// Buffered content captured from the text, so repeated keys and input order survive.
template <class T> std::string through_content(std::string_view text) {
    codec::TextSource source(text);
    auto c = source.read_content();
    if (!c) return "unparsable: " + c.error().to_string();
    auto r = codec::read_json_content<T>(std::move(*c));
    return r ? std::string("ok") : r.error().to_string();
}

// One input through every source.  "-" marks a source the case does not
// apply to (input the value parser cannot take, for instance).
struct SourceCase {
    const char* name;
    std::string input;
    std::string text;
    std::string value;
    std::string content;
};

}  // namespace codec_fixture

template <> struct codec::Codec<codec_fixture::Ident> {
    static Result<codec_fixture::Ident> read(Source& s) {
        auto text = s.read_string("a string");
        if (!text) return std::unexpected(std::move(text.error()));
        if (text->find_first_not_of(" \t\r\n") == std::string::npos) return fail("identifier: must not be empty");
        return codec_fixture::Ident{std::move(*text)};
    }
    static void write(const codec_fixture::Ident& v, Sink& k) { k.string(v.text); }
};

namespace codec_fixture {

template <class T> void expect_sources(const std::vector<SourceCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_PRED2(same_outcome, through_text<T>(c.input), c.text) << c.name << " (text)";
        if (c.value != "-") {
            EXPECT_EQ(through_value<T>(c.input), c.value) << c.name << " (value)";
        }
        if (c.content != "-") {
            EXPECT_EQ(through_content<T>(c.input), c.content) << c.name << " (content)";
        }
    }
}

}  // namespace codec_fixture
