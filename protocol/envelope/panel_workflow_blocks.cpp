/*
 * Ties the members of the workflow-block and stage-adapter structs to the keys they travel under.
 * The records nest: a catalog holds entries, and an entry may hold a preparation, while the
 * selected and suspended blocks stand apart. Absent optionals and most empty lists leave no key,
 * so a receiver has to take a missing key as "none".
 */
#include "protocol/envelope/panel_workflow_blocks.h"

#include "protocol/codec/declare.h"

// A block with no schema, examples, chosen configuration or missing requirements is written as
// three keys: workflow_block_id, display_name and selection_kind.
PLORIMETH_RECORD(ProtocolPanelWorkflowBlock, required("workflow_block_id", &T::workflow_block_id),
                 required("display_name", &T::display_name), required("selection_kind", &T::selection_kind),
                 optional("config_schema_ref", &T::config_schema_ref, WriteRule::omit_absent),
                 defaulted("example_refs", &T::example_refs, WriteRule::omit_empty),
                 optional("selected_config_ref", &T::selected_config_ref, WriteRule::omit_absent),
                 defaulted("missing_config_requirements", &T::missing_config_requirements, WriteRule::omit_empty));

// There are no optional keys here. A severity left unset goes out as info and a selection_kind as
// fixed, so the producer has to set both.
PLORIMETH_RECORD(ProtocolPanelSuspendedWorkflowBlock, required("workflow_block_id", &T::workflow_block_id),
                 required("display_name", &T::display_name), required("selection_kind", &T::selection_kind),
                 required("presentation", &T::presentation), required("severity", &T::severity));

PLORIMETH_RECORD(ProtocolPanelStageAdapterPreparation, optional("control_id", &T::control_id, WriteRule::omit_absent),
                 required("chosen", &T::chosen), required("chosen_label", &T::chosen_label),
                 required("summary", &T::summary), optional("next_step", &T::next_step, WriteRule::omit_absent),
                 required("help", &T::help));

// The two availability flags are written even when false, and nothing here ties them to the reason
// or explanation: the producer keeps them in step. With no optional data, seven of the seventeen
// keys remain.
PLORIMETH_RECORD(ProtocolPanelStageAdapterEntry, required("adapter_id", &T::adapter_id),
                 required("workflow_block_id", &T::workflow_block_id), required("display_name", &T::display_name),
                 optional("description", &T::description, WriteRule::omit_absent),
                 required("selection_kind", &T::selection_kind),
                 optional("config_schema_ref", &T::config_schema_ref, WriteRule::omit_absent),
                 defaulted("example_refs", &T::example_refs, WriteRule::omit_empty),
                 defaulted("configuration_requirements", &T::configuration_requirements, WriteRule::omit_empty),
                 defaulted("missing_config_requirements", &T::missing_config_requirements, WriteRule::omit_empty),
                 optional("configure_handle", &T::configure_handle, WriteRule::omit_absent),
                 optional("preparation", &T::preparation, WriteRule::omit_absent),
                 required("structurally_available", &T::structurally_available), required("selectable", &T::selectable),
                 optional("non_selectable_reason", &T::non_selectable_reason, WriteRule::omit_absent),
                 optional("non_selectable_explanation", &T::non_selectable_explanation, WriteRule::omit_absent),
                 optional("compatibility", &T::compatibility, WriteRule::omit_absent),
                 required("compatibility_assessment", &T::compatibility_assessment));

// Unlike the lists inside an entry, entries is required, so an empty catalog still writes it.
PLORIMETH_RECORD(ProtocolPanelStageAdapterCatalog, required("handle", &T::handle), required("stage_id", &T::stage_id),
                 required("stage_kind", &T::stage_kind),
                 optional("effective_selected_adapter_id", &T::effective_selected_adapter_id, WriteRule::omit_absent),
                 required("entries", &T::entries));
