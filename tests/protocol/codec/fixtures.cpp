#include "tests/protocol/codec/fixtures.h"

#include <cmath>

#include "protocol/codec/declare.h"

using namespace codec_fixture;
using codec::WriteRule;

template <> struct codec::RecordSpec<DisplayRange> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamDisplayRange";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("min", &DisplayRange::min),
                                                 codec::required("max", &DisplayRange::max));
    static codec::Result<void> check(DisplayRange& r) {
        if (!std::isfinite(r.min) || !std::isfinite(r.max))
            return codec::fail("sample channel display bounds must be finite");
        return {};
    }
};

template <> struct codec::RecordSpec<ObjectRef> {
    static constexpr std::string_view type_name = "ObjectReference";
    static constexpr auto fields = codec::fields(codec::required("object_type", &ObjectRef::object_type),
                                                 codec::required("object_id", &ObjectRef::object_id));
};

template <> struct codec::RecordSpec<ReplayIdentity> {
    static constexpr std::string_view type_name = "ProtocolObservationReplayIdentity";
    static constexpr auto fields = codec::fields(codec::required("replay_id", &ReplayIdentity::replay_id));
};

template <> struct codec::RecordSpec<NoFieldsRejecting> {
    static constexpr std::string_view type_name = "ProtocolReadProjectCatalogArchive";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields();
};

template <> struct codec::RecordSpec<NoFieldsSkipping> {
    static constexpr std::string_view type_name = "ProtocolInspectObservationAdapterHardwarePolicy";
    static constexpr auto fields = codec::fields();
};

template <> struct codec::EnumSpec<Severity> {
    static constexpr std::string_view type_name = "ProtocolPresentationSeverity";
    static constexpr std::array<std::string_view, 4> names = {"info", "attention", "warning", "error"};
};
template <> struct codec::EnumSpec<ChannelKind> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamChannelKind";
    static constexpr std::array<std::string_view, 2> names = {"continuous", "state"};
};
template <> struct codec::EnumSpec<GroupStacking> {
    static constexpr std::string_view type_name = "ProtocolBehaviorTimelineGroupStacking";
    static constexpr std::array<std::string_view, 1> names = {"lane_rows"};
};
template <> struct codec::EnumSpec<PreparationState> {
    static constexpr std::string_view type_name = "ProtocolPreparationState";
    static constexpr std::array<std::string_view, 4> names = {"working", "waiting", "finished", "failed"};
};
template <> struct codec::EnumSpec<NoNames> {
    static constexpr std::string_view type_name = "NoNames";
    static constexpr std::array<std::string_view, 0> names = {};
};

template <> struct codec::RecordSpec<PrepBegin> {
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("reporter", &PrepBegin::reporter),
                                                 codec::required("message", &PrepBegin::message),
                                                 codec::optional("detail", &PrepBegin::detail));
};
template <> struct codec::RecordSpec<PrepUpdate> {
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("reporter", &PrepUpdate::reporter),
                                                 codec::required("state", &PrepUpdate::state),
                                                 codec::optional("message", &PrepUpdate::message),
                                                 codec::optional("percent", &PrepUpdate::percent));
};
template <> struct codec::UnionSpec<PreparationUpdate> {
    static constexpr std::string_view type_name = "ProtocolPreparationUpdate";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants =
        codec::variants(codec::fields_variant("begin", "Begin"), codec::fields_variant("update", "Update"));
};

template <> struct codec::RecordSpec<ReportPreparation> {
    static constexpr std::string_view type_name = "ProtocolReportPreparation";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields =
        codec::fields(codec::required("runtime_session_id", &ReportPreparation::runtime_session_id),
                      codec::required("project_id", &ReportPreparation::project_id),
                      codec::required("update", &ReportPreparation::update));
};

template <> struct codec::RecordSpec<PayloadText> {
    static constexpr auto fields = codec::fields(codec::required("value", &PayloadText::value));
};
template <> struct codec::RecordSpec<PayloadToggle> {
    static constexpr auto fields = codec::fields(codec::required("value", &PayloadToggle::value));
};
template <> struct codec::RecordSpec<PayloadSelect> {
    static constexpr auto fields = codec::fields(codec::required("option_id", &PayloadSelect::option_id));
};
template <> struct codec::RecordSpec<PayloadNumeric> {
    static constexpr auto fields = codec::fields(codec::required("value", &PayloadNumeric::value));
};
template <> struct codec::UnionSpec<ActionPayload> {
    static constexpr std::string_view type_name = "ProtocolObservationAdapterActionPayload";
    static constexpr std::string_view tag = "payload_kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("text", "Text"), codec::bare("command", "Command"),
        codec::fields_variant("toggle", "Toggle"), codec::fields_variant("select", "Select"),
        codec::fields_variant("numeric", "Numeric"));
};

#define EMPTY_REJECTING_BODY(T)                                          \
    template <> struct codec::RecordSpec<T> {                            \
        static constexpr auto undeclared = codec::Undeclared::reject;    \
        static constexpr auto fields = codec::fields();                  \
    };
EMPTY_REJECTING_BODY(ControlHalt)
EMPTY_REJECTING_BODY(ControlContinue)
EMPTY_REJECTING_BODY(ControlStep)
EMPTY_REJECTING_BODY(ControlNext)
EMPTY_REJECTING_BODY(ControlStepInstruction)
EMPTY_REJECTING_BODY(ControlResetHalt)
EMPTY_REJECTING_BODY(DebugCapabilities)
#undef EMPTY_REJECTING_BODY

template <> struct codec::RecordSpec<ControlSetValue> {
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(codec::required("name", &ControlSetValue::name),
                                                 codec::required("value", &ControlSetValue::value));
};
template <> struct codec::UnionSpec<DebugControl> {
    static constexpr std::string_view type_name = "ProtocolDebugControl";
    static constexpr std::string_view tag = "kind";
    static constexpr auto variants = codec::variants(
        codec::fields_variant("halt", "Halt"), codec::fields_variant("continue", "Continue"),
        codec::fields_variant("step", "Step"), codec::fields_variant("next", "Next"),
        codec::fields_variant("step_instruction", "StepInstruction"),
        codec::fields_variant("reset_halt", "ResetHalt"), codec::fields_variant("set_value", "SetValue"));
};

template <> struct codec::RecordSpec<DebugControlRequest> {
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields =
        codec::fields(codec::required("session_id", &DebugControlRequest::session_id),
                      codec::required("control", &DebugControlRequest::control));
};
template <> struct codec::UnionSpec<DebugRequest> {
    static constexpr std::string_view type_name = "ProtocolDebugRequest";
    static constexpr std::string_view tag = "op";
    static constexpr auto variants = codec::variants(codec::fields_variant("capabilities", "Capabilities"),
                                                     codec::fields_variant("control", "Control"));
};

template <> struct codec::RecordSpec<ModelLive> {
    static constexpr auto fields = codec::fields(codec::required("session_id", &ModelLive::session_id));
};
template <> struct codec::UnionSpec<ModelSource> {
    static constexpr std::string_view type_name = "ProtocolObservationModelSource";
    static constexpr auto variants = codec::variants(codec::bare("none", "None"), codec::newtype("replay", "Replay"),
                                                     codec::fields_variant("live", "Live"));
};

template <> struct codec::UnionSpec<SettingsValue> {
    static constexpr std::string_view type_name = "ProtocolPanelSettingsEditValue";
    static constexpr auto variants = codec::variants(
        codec::newtype("dropdown", "Dropdown"), codec::newtype("text", "Text"), codec::newtype("number", "Number"));
};

template <> struct codec::RecordSpec<SeverityHolder> {
    static constexpr std::string_view type_name = "ProtocolObservationPresentationHint";
    static constexpr auto fields = codec::fields(codec::required("severity", &SeverityHolder::severity),
                                                 codec::optional("fallback", &SeverityHolder::fallback));
};

template <> struct codec::RecordSpec<ViewLike> {
    static constexpr std::string_view type_name = "ProtocolSampleStreamView";
    static constexpr auto fields = codec::fields(
        codec::required("view_id", &ViewLike::view_id), codec::defaulted("width", &ViewLike::width),
        codec::defaulted("tags", &ViewLike::tags), codec::required("count", &ViewLike::count));
};

namespace {
codec::Result<void> unit_quaternion(const std::optional<std::array<double, 4>>& q) {
    if (!q) return {};
    double norm = 0;
    for (double c : *q) {
        if (!std::isfinite(c)) return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
        norm += c * c;
    }
    if (std::fabs(norm - 1.0) > 0.0001)
        return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
    return {};
}
}  // namespace

template <> struct codec::RecordSpec<Quaternion> {
    static constexpr std::string_view type_name = "ProtocolObservationModelDescriptor";
    static constexpr auto undeclared = codec::Undeclared::reject;
    static constexpr auto fields = codec::fields(
        codec::optional("body_from_model", &Quaternion::body_from_model).checked(&unit_quaternion),
        codec::required("name", &Quaternion::name));
};

template <> struct codec::RecordSpec<Window> {
    static constexpr std::string_view type_name = "ProtocolObservationTimeRange";
    static constexpr auto fields =
        codec::fields(codec::required("start", &Window::start), codec::required("end", &Window::end));
    static codec::Result<void> check(Window& w) {
        if (w.start > w.end) return codec::fail("window start must not be after its end");
        return {};
    }
};

template <> struct codec::RecordSpec<Converted> {
    static constexpr std::string_view type_name = "WireDescriptor";
    static constexpr auto fields = codec::fields(codec::required("dt_us", &Converted::dt_us));
    static codec::Result<void> after_read(Converted& c) {
        if (c.dt_us == 0) return codec::fail("legacy sample-stream dt_us must be greater than zero");
        return {};
    }
};

template <> struct codec::RecordSpec<WindowHolder> {
    static constexpr std::string_view type_name = "WindowHolder";
    static constexpr auto fields = codec::fields(codec::required("window", &WindowHolder::window),
                                                 codec::defaulted("rates", &WindowHolder::rates),
                                                 codec::optional("rate", &WindowHolder::rate));
};

template <> struct codec::RecordSpec<HostRecord> {
    static constexpr std::string_view type_name = "ProtocolPublishPresentationHost";
    static constexpr auto fields = codec::fields(codec::required("payload", &HostRecord::payload),
                                                 codec::optional("extra", &HostRecord::extra));
};

template <> struct codec::RecordSpec<Traced> {
    static constexpr std::string_view type_name = "TraceContext";
    static constexpr auto fields = codec::fields(codec::defaulted("trace_id", &Traced::trace_id),
                                                 codec::defaulted("ids", &Traced::ids));
};

template <> struct codec::RecordSpec<Tree> {
    static constexpr std::string_view type_name = "Tree";
    static constexpr auto fields = codec::fields(codec::defaulted("children", &Tree::children),
                                                 codec::optional("severity", &Tree::severity));
};

template <> struct codec::RecordSpec<Lists> {
    static constexpr std::string_view type_name = "Lists";
    static constexpr auto fields = codec::fields(
        codec::defaulted("indexes", &Lists::indexes), codec::defaulted("tags", &Lists::tags),
        codec::defaulted("refs", &Lists::refs), codec::defaulted("severities", &Lists::severities),
        codec::optional("numbers", &Lists::numbers));
};

template <> struct codec::RecordSpec<FileEntry> {
    static constexpr std::string_view type_name = "PackageFile";
    static constexpr auto fields = codec::fields(codec::required("size", &FileEntry::size));
};
template <> struct codec::RecordSpec<Manifest> {
    static constexpr std::string_view type_name = "Package";
    static constexpr auto fields = codec::fields(codec::required("version", &Manifest::version),
                                                 codec::required("files", &Manifest::files),
                                                 codec::required("tags", &Manifest::tags));
};
template <> struct codec::RecordSpec<ZetaAlpha> {
    static constexpr std::string_view type_name = "ZetaAlpha";
    static constexpr auto fields =
        codec::fields(codec::required("zeta", &ZetaAlpha::zeta), codec::required("alpha", &ZetaAlpha::alpha));
};
template <> struct codec::RecordSpec<PresenceRules> {
    static constexpr std::string_view type_name = "PresenceRules";
    static constexpr auto fields = codec::fields(
        codec::optional("as_null", &PresenceRules::as_null),
        codec::optional("left_out", &PresenceRules::left_out, WriteRule::omit_absent),
        codec::defaulted("empty_left_out", &PresenceRules::empty_left_out, WriteRule::omit_empty),
        codec::defaulted("empty_written", &PresenceRules::empty_written),
        codec::defaulted("read_only", &PresenceRules::read_only, WriteRule::never),
        codec::required("ratio", &PresenceRules::ratio));
};
template <> struct codec::RecordSpec<BoxedParts> {
    static constexpr std::string_view type_name = "BoxedParts";
    static constexpr auto fields = codec::fields(
        codec::required("required_part", &BoxedParts::required_part),
        codec::optional("optional_part", &BoxedParts::optional_part),
        codec::optional("left_out_part", &BoxedParts::left_out_part, WriteRule::omit_absent));
};
template <> struct codec::RecordSpec<AllLeftOut> {
    static constexpr std::string_view type_name = "AllLeftOut";
    static constexpr auto fields = codec::fields(codec::optional("a", &AllLeftOut::a, WriteRule::omit_absent),
                                                 codec::optional("b", &AllLeftOut::b, WriteRule::omit_absent));
};
template <> struct codec::RecordSpec<DefaultsLeftOut> {
    static constexpr std::string_view type_name = "DefaultsLeftOut";
    static constexpr auto fields = codec::fields(
        codec::defaulted("level", &DefaultsLeftOut::level, WriteRule::omit_default),
        codec::defaulted("width", &DefaultsLeftOut::width, WriteRule::omit_default),
        codec::required("name", &DefaultsLeftOut::name));
};
template <> struct codec::RecordSpec<Nested> {
    static constexpr std::string_view type_name = "Nested";
    static constexpr auto fields = codec::fields(
        codec::required("reference", &Nested::reference), codec::required("boxed", &Nested::boxed),
        codec::required("source", &Nested::source), codec::required("payload", &Nested::payload),
        codec::required("severity", &Nested::severity));
};

template struct codec::Codec<DisplayRange>;
template struct codec::Codec<ObjectRef>;
template struct codec::Codec<ReplayIdentity>;
template struct codec::Codec<NoFieldsRejecting>;
template struct codec::Codec<NoFieldsSkipping>;
template struct codec::Codec<Severity>;
template struct codec::Codec<ChannelKind>;
template struct codec::Codec<GroupStacking>;
template struct codec::Codec<PreparationState>;
template struct codec::Codec<NoNames>;
template struct codec::Codec<PreparationUpdate>;
template struct codec::Codec<ReportPreparation>;
template struct codec::Codec<ActionPayload>;
template struct codec::Codec<DebugControl>;
template struct codec::Codec<DebugRequest>;
template struct codec::Codec<ModelSource>;
template struct codec::Codec<SettingsValue>;
template struct codec::Codec<SeverityHolder>;
template struct codec::Codec<ViewLike>;
template struct codec::Codec<Quaternion>;
template struct codec::Codec<Window>;
template struct codec::Codec<Converted>;
template struct codec::Codec<WindowHolder>;
template struct codec::Codec<HostRecord>;
template struct codec::Codec<Lists>;
template struct codec::Codec<Traced>;
template struct codec::Codec<Tree>;
template struct codec::Codec<FileEntry>;
template struct codec::Codec<Manifest>;
template struct codec::Codec<ZetaAlpha>;
template struct codec::Codec<PresenceRules>;
template struct codec::Codec<AllLeftOut>;
template struct codec::Codec<BoxedParts>;
template struct codec::Codec<DefaultsLeftOut>;
template struct codec::Codec<Nested>;
