/*
 * Turns ids, enums and errors into debugging text added to the caller's string. The two id records
 * go through write_record, enums look up their name in a table by underlying value, and types
 * built around a variant go through write_union. The tables repeat the enumerators by hand, so a
 * change to an enum in the header must be made here too, in the same order.
 */
#include "protocol/envelope/error_types.h"

#include <array>

void write_debugging_form(const RuntimeStreamArtifactId& value, std::string& out) {
    debugging::write_record(value, out);
}
void write_debugging_form(const RuntimeStreamCaptureId& value, std::string& out) {
    debugging::write_record(value, out);
}

void write_debugging_form(RuntimeStreamArtifactFileRole value, std::string& out) {
    // The enumerator's value is the index, counted from 0: PayloadBody is 2 and picks the third
    // name. operator[] has no range check, so the value must be one of the declared enumerators.
    static constexpr std::array<std::string_view, 4> kNames = {
        "Descriptor", "PayloadIndex", "PayloadBody", "RetainedModel"};
    out += kNames[static_cast<std::size_t>(value)];
}

void write_debugging_form(RuntimeStreamArtifactKind value, std::string& out) {
    static constexpr std::array<std::string_view, 4> kNames = {
        "EventStream", "SampleStream", "ObservationArtifact", "DerivedJson"};
    out += kNames[static_cast<std::size_t>(value)];
}

void write_debugging_form(PersistenceIoOperation value, std::string& out) {
    static constexpr std::array<std::string_view, 2> kNames = {"Read", "Write"};
    out += kNames[static_cast<std::size_t>(value)];
}

void write_debugging_form(ObservationRecordKind value, std::string& out) {
    // The size is written out: an enumerator added without a sixth-plus-one name would index past
    // the end, and a larger size without a new string would give an empty name.
    static constexpr std::array<std::string_view, 6> kNames = {
        "Lifecycle", "ChannelDeclared", "Marker", "ProviderRecord", "Quality", "ArtifactReference"};
    out += kNames[static_cast<std::size_t>(value)];
}

void write_debugging_form(ObservationSessionLifecycleState value, std::string& out) {
    // Canceled is 6 and uses the last of the seven slots.
    static constexpr std::array<std::string_view, 7> kNames = {
        "Configured", "Starting", "Running", "Stopping", "Completed", "Failed", "Canceled"};
    out += kNames[static_cast<std::size_t>(value)];
}

void write_debugging_form(const HexDecodeError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const SampleStreamError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const EventStreamError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const RuntimeStreamArtifactPublicationState& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const RuntimeStreamArtifactIntegrityStatus& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const RuntimeStreamArtifactCatalogError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const RuntimeStreamArtifactError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const PersistenceCodecError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const PersistenceError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const ObservationStoreError& value, std::string& out) {
    debugging::write_union(value, out);
}
void write_debugging_form(const RuntimeObservationStoreError& value, std::string& out) {
    debugging::write_union(value, out);
}
