#include "protocol/envelope/panel_channel_cards.h"

#include "protocol/codec/declare.h"

PLORIMETH_RECORD(ProtocolPanelPresentation, required("presentation_id", &T::presentation_id),
                 defaulted("substitutions", &T::substitutions, WriteRule::omit_empty));

PLORIMETH_RECORD(ProtocolPanelChannelCardAction, required("action_code", &T::action_code),
                 required("presentation", &T::presentation), required("enabled", &T::enabled),
                 optional("control_id", &T::control_id));

PLORIMETH_RECORD(ProtocolPanelChannelCard, required("contract_version", &T::contract_version),
                 required("card_id", &T::card_id), optional("project_id", &T::project_id, WriteRule::omit_absent),
                 required("role_id", &T::role_id), required("channel_id", &T::channel_id),
                 required("state_code", &T::state_code), required("cause_code", &T::cause_code),
                 required("primary_presentation", &T::primary_presentation),
                 defaulted("secondary_presentations", &T::secondary_presentations, WriteRule::omit_empty),
                 defaulted("detail_presentations", &T::detail_presentations, WriteRule::omit_empty),
                 optional("next_action", &T::next_action, WriteRule::omit_absent));

PLORIMETH_RECORD(ProtocolPanelEffectiveConfigField, required("field_key", &T::field_key),
                 required("value_kind", &T::value_kind), required("value_summary", &T::value_summary),
                 required("source", &T::source), optional("item_count", &T::item_count, WriteRule::omit_absent),
                 defaulted("detail_keys", &T::detail_keys, WriteRule::omit_empty));

PLORIMETH_RECORD(ProtocolPanelEffectiveConfigSection, required("section_id", &T::section_id),
                 required("fields", &T::fields));

PLORIMETH_RECORD(ProtocolPanelEffectiveConfig, required("contract_version", &T::contract_version),
                 optional("config_path", &T::config_path, WriteRule::omit_absent), required("sections", &T::sections));
