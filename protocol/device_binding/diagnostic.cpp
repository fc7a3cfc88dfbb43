/*
 * Ties a diagnostic to its wire keys; only `reason` must have a value, the others may be null.
 */
#include "protocol/device_binding/diagnostic.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(DeviceBindingDiagnostic, required("reason", &T::reason), optional("role_id", &T::role_id),
                 optional("binding_id", &T::binding_id), optional("transport_kind", &T::transport_kind),
                 optional("detail", &T::detail));
