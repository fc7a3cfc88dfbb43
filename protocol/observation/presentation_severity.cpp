#include "protocol/observation/presentation_severity.h"

#include "protocol/codec/declare.h"

template <> struct codec::EnumSpec<ProtocolPresentationSeverity> {
    static constexpr std::string_view type_name = "ProtocolPresentationSeverity";
    static constexpr std::array<std::string_view, 4> names = {"info", "attention", "warning",
                                                              "error"};
};
template struct codec::Codec<ProtocolPresentationSeverity>;
