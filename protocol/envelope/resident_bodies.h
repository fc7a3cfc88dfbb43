#pragma once
// The names under which the resident-session answers carry the records that
// other subsystems own (pending_bodies.h names the rest; the link-role
// composition failure is named with the failure answer's records).

#include "protocol/envelope/event_envelope.h"
#include "protocol/envelope/panel_access_destinations.h"
#include "protocol/envelope/panel_controls.h"
#include "protocol/envelope/panel_setup_actions.h"
#include "protocol/replay/presentation_host.h"

using ProtocolPresentationHostBody = ProtocolPresentationHost;
using ProtocolEventRecordBody = ProtocolEvent;
using ProtocolControlAuthorityStateBody = ProtocolControlAuthorityState;
using ProtocolPanelControlBody = ProtocolPanelControl;
using ProtocolPanelSettingsFieldDestinationBody = ProtocolResidentAccessSettingsFieldEntry;
using ProtocolPanelStageAdapterSelectionDestinationBody = ProtocolResidentAccessStageAdapterSelectionEntry;
using ProtocolPanelFencedAuthorityOperationDestinationBody = ProtocolResidentAccessFencedAuthorityOperationEntry;
