#pragma once
// The state-changing device-binding requests.  Each refuses keys it does not
// declare and carries the guard pair `expected_revision` and
// `replace_current` as given: this program compares neither against any
// stored state.

#include <optional>

#include "protocol/codec/codec.h"
#include "protocol/common/validated_text.h"
#include "protocol/device_binding/project_state.h"

// In the array form only a trailing `replace_current` may be left off.
struct ProtocolUpdateDeviceBindingState {
    ProtocolDeviceBindingProjectState project_state;
    std::optional<ProtocolDeviceBindingStateRevision> expected_revision;
    bool replace_current = false;
    friend bool operator==(const ProtocolUpdateDeviceBindingState&, const ProtocolUpdateDeviceBindingState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolUpdateDeviceBindingState);
};

// Every key may be left out: {} clears nothing in particular.  Also written,
// as the request a saved binding's clear action carries; absent members are
// written as null.
struct ProtocolClearDeviceBindingState {
    std::optional<Identifier> binding_id;
    std::optional<Identifier> role_id;
    std::optional<ProtocolDeviceBindingStateRevision> expected_revision;
    bool replace_current = false;
    friend bool operator==(const ProtocolClearDeviceBindingState&, const ProtocolClearDeviceBindingState&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolClearDeviceBindingState);
};

// `selected_identity` has a default, but `expected_revision` behind it has
// none, so an array can end neither after `role_id` nor after the identity.
struct ProtocolCreateDeviceBinding {
    Identifier role_id;
    std::optional<DeviceIdentity> selected_identity;
    std::optional<ProtocolDeviceBindingStateRevision> expected_revision;
    bool replace_current = false;
    friend bool operator==(const ProtocolCreateDeviceBinding&, const ProtocolCreateDeviceBinding&) = default;
    PLORIMETH_CODEC_TYPE(ProtocolCreateDeviceBinding);
};
