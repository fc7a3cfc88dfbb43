/*
 * Ties the fixture types of the header to the codec: the JSON keys of each record and the members
 * they fill, and the tag and variant names of each union. Checks on values are small functions
 * returning a codec::Result, attached to a whole record through a hook slot or to one field
 * through checked. Reading an outer record passes through the declarations of the records and
 * unions it holds, so an edit to an inner one reaches its holders.
 */
#include "tests/protocol/codec/fixtures.h"

#include <cmath>

#include "protocol/codec/declare.h"

using namespace codec_fixture;
using codec::WriteRule;

namespace {

// Refuses NaN as well as either infinity, since isfinite is false for all three. An oversized
// literal such as 1e400 does not get this far: the text reader's number step refuses it first.
codec::Result<void> finite_bounds(DisplayRange& r) {
    if (!std::isfinite(r.min) || !std::isfinite(r.max))
        return codec::fail("sample channel display bounds must be finite");
    return {};
}

// Equal ends pass: 5 to 5 is accepted, 6 to 5 is refused. Both members must be filled before they
// can be compared, so this is a hook on the record and not a check on one field.
codec::Result<void> ordered_window(Window& w) {
    if (w.start > w.end) return codec::fail("window start must not be after its end");
    return {};
}

codec::Result<void> positive_interval(Converted& c) {
    if (c.dt_us == 0) return codec::fail("legacy sample-stream dt_us must be greater than zero");
    return {};
}

}  // namespace

PLORIMETH_RECORD_HOOKED(DisplayRange, "ProtocolSampleStreamDisplayRange", reject, &finite_bounds, codec::no_hook,
                        required("min", &T::min), required("max", &T::max));

PLORIMETH_RECORD_SPEC(ObjectRef, "ObjectReference", skip, required("object_type", &T::object_type),
                      required("object_id", &T::object_id));

PLORIMETH_RECORD_SPEC(ReplayIdentity, "ProtocolObservationReplayIdentity", skip, required("replay_id", &T::replay_id));

PLORIMETH_RECORD_SPEC(NoFieldsRejecting, "ProtocolReadProjectCatalogArchive", reject);

PLORIMETH_RECORD_SPEC(NoFieldsSkipping, "ProtocolInspectObservationAdapterHardwarePolicy", skip);

PLORIMETH_STRICT_VARIANT_RECORD(PrepBegin, required("reporter", &T::reporter), required("message", &T::message),
                                optional("detail", &T::detail));
PLORIMETH_STRICT_VARIANT_RECORD(PrepUpdate, required("reporter", &T::reporter), required("state", &T::state),
                                optional("message", &T::message), optional("percent", &T::percent));
// The entries name no C++ type, so they pair with the std::variant alternatives by position: begin
// with PrepBegin, update with PrepUpdate. Reordering one list without the other binds a name to
// the wrong body.
PLORIMETH_UNION_SPEC(PreparationUpdate, "ProtocolPreparationUpdate", "kind", fields_variant("begin", "Begin"),
                     fields_variant("update", "Update"));

PLORIMETH_RECORD_SPEC(ReportPreparation, "ProtocolReportPreparation", reject,
                      required("runtime_session_id", &T::runtime_session_id), required("project_id", &T::project_id),
                      required("update", &T::update));

PLORIMETH_VARIANT_RECORD(PayloadText, required("value", &T::value));
PLORIMETH_VARIANT_RECORD(PayloadToggle, required("value", &T::value));
PLORIMETH_VARIANT_RECORD(PayloadSelect, required("option_id", &T::option_id));
PLORIMETH_VARIANT_RECORD(PayloadNumeric, required("value", &T::value));
PLORIMETH_UNION_SPEC(ActionPayload, "ProtocolObservationAdapterActionPayload", "payload_kind",
                     fields_variant("text", "Text"), bare("command", "Command"), fields_variant("toggle", "Toggle"),
                     fields_variant("select", "Select"), fields_variant("numeric", "Numeric"));

// Specialises RecordSpec by hand with an empty field list. The variants below are listed with
// fields_variant although they have no members, so each gets a spec, where the bare PayloadCommand
// has none. The expansion ends in its own semicolon, so uses take none.
#define EMPTY_REJECTING_BODY(T)                                       \
    template <> struct codec::RecordSpec<T> {                         \
        static constexpr auto undeclared = codec::Undeclared::reject; \
        static constexpr auto fields = codec::fields();               \
    };
EMPTY_REJECTING_BODY(ControlHalt)
EMPTY_REJECTING_BODY(ControlContinue)
EMPTY_REJECTING_BODY(ControlStep)
EMPTY_REJECTING_BODY(ControlNext)
EMPTY_REJECTING_BODY(ControlStepInstruction)
EMPTY_REJECTING_BODY(ControlResetHalt)
EMPTY_REJECTING_BODY(DebugCapabilities)
#undef EMPTY_REJECTING_BODY

PLORIMETH_STRICT_VARIANT_RECORD(ControlSetValue, required("name", &T::name), required("value", &T::value));
PLORIMETH_UNION_SPEC(DebugControl, "ProtocolDebugControl", "kind", fields_variant("halt", "Halt"),
                     fields_variant("continue", "Continue"), fields_variant("step", "Step"),
                     fields_variant("next", "Next"), fields_variant("step_instruction", "StepInstruction"),
                     fields_variant("reset_halt", "ResetHalt"), fields_variant("set_value", "SetValue"));

// control is itself a tagged union, so two tags sit at different depths:
// {"op":"control","session_id":"s","control":{"kind":"halt"}} picks DebugControlRequest by op and
// ControlHalt by kind.
PLORIMETH_STRICT_VARIANT_RECORD(DebugControlRequest, required("session_id", &T::session_id),
                                required("control", &T::control));
PLORIMETH_UNION_SPEC(DebugRequest, "ProtocolDebugRequest", "op", fields_variant("capabilities", "Capabilities"),
                     fields_variant("control", "Control"));

PLORIMETH_VARIANT_RECORD(ModelLive, required("session_id", &T::session_id));
PLORIMETH_UNION_SPEC(ModelSource, "ProtocolObservationModelSource", "", bare("none", "None"),
                     newtype("replay", "Replay"), fields_variant("live", "Live"));

// The first two alternatives are both std::string, so only the index tells dropdown from text, and
// std::get by type does not compile for them.
PLORIMETH_UNION_SPEC(SettingsValue, "ProtocolPanelSettingsEditValue", "", newtype("dropdown", "Dropdown"),
                     newtype("text", "Text"), newtype("number", "Number"));

PLORIMETH_RECORD_SPEC(SeverityHolder, "ProtocolObservationPresentationHint", skip, required("severity", &T::severity),
                      optional("fallback", &T::fallback));

PLORIMETH_RECORD_SPEC(ViewLike, "ProtocolSampleStreamView", skip, required("view_id", &T::view_id),
                      defaulted("width", &T::width), defaulted("tags", &T::tags), required("count", &T::count));

namespace {
// An absent value passes. Otherwise the squared length must lie within 0.0001 of 1: the components
// 0, 0, 0, 1.00004 give about 1.00008 and pass, while 0, 0, 0, 1.0001 give about 1.0002 and fail.
codec::Result<void> unit_quaternion(const std::optional<std::array<double, 4>>& q) {
    if (!q) return {};
    double norm = 0;
    for (double c : *q) {
        // NaN must be caught here: it would make norm NaN, and the comparison after the loop is
        // false for NaN, so the quaternion would be accepted.
        if (!std::isfinite(c)) return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
        norm += c * c;
    }
    if (std::fabs(norm - 1.0) > 0.0001)
        return codec::fail("body_from_model must be a finite unit quaternion in xyzw order");
    return {};
}
}  // namespace

PLORIMETH_RECORD_SPEC(Quaternion, "ProtocolObservationModelDescriptor", reject,
                      optional("body_from_model", &T::body_from_model).checked(&unit_quaternion),
                      required("name", &T::name));

PLORIMETH_RECORD_HOOKED(Window, "ProtocolObservationTimeRange", skip, &ordered_window, codec::no_hook,
                        required("start", &T::start), required("end", &T::end));

// positive_interval takes the second hook slot, where finite_bounds and ordered_window take the
// first; the two slots run at different stages of a read.
PLORIMETH_RECORD_HOOKED(Converted, "WireDescriptor", skip, codec::no_hook, &positive_interval,
                        required("dt_us", &T::dt_us));

PLORIMETH_RECORD(WindowHolder, required("window", &T::window), defaulted("rates", &T::rates),
                 optional("rate", &T::rate));

PLORIMETH_RECORD_SPEC(HostRecord, "ProtocolPublishPresentationHost", skip, required("payload", &T::payload),
                      optional("extra", &T::extra));

// Ident has no declaration here because the header specialises codec::Codec for it, and that
// reader refuses blank text for both members.
PLORIMETH_RECORD_SPEC(Traced, "TraceContext", skip, defaulted("trace_id", &T::trace_id), defaulted("ids", &T::ids));

PLORIMETH_RECORD(Tree, defaulted("children", &T::children), optional("severity", &T::severity));

PLORIMETH_RECORD(Lists, defaulted("indexes", &T::indexes), defaulted("tags", &T::tags), defaulted("refs", &T::refs),
                 defaulted("severities", &T::severities), optional("numbers", &T::numbers));

PLORIMETH_RECORD_SPEC(FileEntry, "PackageFile", skip, required("size", &T::size));
PLORIMETH_RECORD_SPEC(Manifest, "Package", skip, required("version", &T::version), required("files", &T::files),
                      required("tags", &T::tags));
// The controls key is given with its length of 7 because it begins with a NUL byte: built from the
// pointer alone, the string_view would stop there and lose all seven characters.
PLORIMETH_RECORD(OddKeys, required("say \"hi\"", &T::quote), required("a\\b", &T::backslash),
                 required(std::string_view("\x00\b\t\n\f\r\x1f", 7), &T::controls),
                 required("caf\xC3\xA9", &T::accented), required("", &T::empty));
PLORIMETH_RECORD(ZetaAlpha, required("zeta", &T::zeta), required("alpha", &T::alpha));
// as_null and left_out share a type and differ in the write rule, as do empty_left_out and
// empty_written, so one written object shows a rule beside the default behaviour.
PLORIMETH_RECORD(PresenceRules, optional("as_null", &T::as_null),
                 optional("left_out", &T::left_out, WriteRule::omit_absent),
                 defaulted("empty_left_out", &T::empty_left_out, WriteRule::omit_empty),
                 defaulted("empty_written", &T::empty_written), defaulted("read_only", &T::read_only, WriteRule::never),
                 required("ratio", &T::ratio));
PLORIMETH_RECORD(BoxedParts, required("required_part", &T::required_part), optional("optional_part", &T::optional_part),
                 optional("left_out_part", &T::left_out_part, WriteRule::omit_absent));
PLORIMETH_RECORD(SharedParts, required("required_part", &T::required_part),
                 optional("optional_part", &T::optional_part),
                 optional("left_out_part", &T::left_out_part, WriteRule::omit_absent));
PLORIMETH_RECORD(AllLeftOut, optional("a", &T::a, WriteRule::omit_absent),
                 optional("b", &T::b, WriteRule::omit_absent));
// The header initialises these members to info and 7, so a width of 0 is not the default of this
// record.
PLORIMETH_RECORD(DefaultsLeftOut, defaulted("level", &T::level, WriteRule::omit_default),
                 defaulted("width", &T::width, WriteRule::omit_default), required("name", &T::name));
PLORIMETH_RECORD(Nested, required("reference", &T::reference), required("boxed", &T::boxed),
                 required("source", &T::source), required("payload", &T::payload), required("severity", &T::severity));
