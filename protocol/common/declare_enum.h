#pragma once
// One line per unit enumeration of the stored records: its wire names in
// declaration order, and the instantiation of its codec.  Include after
// protocol/codec/declare.h, in a family's .cpp only.
#include <array>
#include <string_view>

#include "protocol/codec/declare.h"

#define PLORIMETH_STORED_ENUM(E, ...)                                                 \
    template <> struct codec::EnumSpec<E> {                                           \
        static constexpr std::string_view type_name = #E;                             \
        static constexpr auto names = std::to_array<std::string_view>({__VA_ARGS__}); \
    };                                                                                \
    template struct codec::Codec<E>
