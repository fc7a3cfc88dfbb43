#pragma once
// A flat open-addressing table from a key to its position in a list that
// holds the key itself. A slot is a 32-bit hash and the position, eight
// bytes, so a million keys take 16 MB of contiguous slots instead of a
// million separately allocated nodes, each with its own copy of the key, and
// a lookup touches one or two cache lines of slots and then the list entry.
// Positions stay valid when the state is copied or the list moves, since
// they are indexes and not pointers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "protocol/codec/huge_pages.h"

class PositionIndex {
public:
    static constexpr std::uint32_t none = UINT32_MAX;

    static std::uint32_t hash_of(std::string_view key) {
        const std::size_t full = std::hash<std::string_view>{}(key);
        return static_cast<std::uint32_t>(full ^ (full >> 32));
    }

    // The position whose list entry `matches` accepts, among those recorded
    // under `hash`; none when there is no such entry.
    template <class Matches> std::uint32_t find(std::uint32_t hash, Matches&& matches) const {
        if (slots_.empty()) return none;
        for (std::size_t at = hash & mask_;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.position == empty) return none;
            if (slot.hash == hash && matches(slot.position)) return slot.position;
        }
    }

    // As find; when nothing matches, records `position` under `hash` and
    // gives none. The caller appends the entry at `position` to its list.
    template <class Matches>
    std::uint32_t find_or_insert(std::uint32_t hash, std::uint32_t position, Matches&& matches) {
        if ((size_ + 1) * 4 > slots_.size() * 3) grow(size_ + 1);
        std::size_t at = hash & mask_;
        for (;; at = (at + 1) & mask_) {
            const Slot& slot = slots_[at];
            if (slot.position == empty) break;
            if (slot.hash == hash && matches(slot.position)) return slot.position;
        }
        slots_[at] = Slot{hash, position};
        ++size_;
        return none;
    }

    // Asks the processor to start loading the first slot of `hash`, so that
    // a lookup issued a little later does not wait for memory.
    void prefetch(std::uint32_t hash) const {
        if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
    }

    // Room for `count` keys without growing again.
    void reserve(std::size_t count) {
        if (count * 4 > slots_.size() * 3) grow(count);
    }

    // Empty, with room for `count` keys. Slots whose number already suits
    // `count` are kept and merely emptied, so a table refilled again and
    // again stays in memory that is already mapped.
    void reset(std::size_t count) {
        if (slots_.size() == capacity_for(count)) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            size_ = 0;
            return;
        }
        *this = PositionIndex{};
        reserve(count);
    }

    std::size_t size() const { return size_; }

private:
    static constexpr std::uint32_t empty = UINT32_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = empty;
    };

    // Keeps the table at most three quarters full, where linear probing
    // still ends within a line or two of slots.
    static std::size_t capacity_for(std::size_t count) {
        std::size_t capacity = 16;
        while (capacity * 3 < count * 4) capacity *= 2;
        return capacity;
    }

    void grow(std::size_t count) {
        const std::size_t capacity = capacity_for(count);
        std::vector<Slot> old;
        old.reserve(capacity);
        prefer_huge_pages(old.data(), capacity * sizeof(Slot));
        old.resize(capacity);
        old.swap(slots_);
        mask_ = capacity - 1;
        for (const Slot& slot : old) {
            if (slot.position == empty) continue;
            std::size_t at = slot.hash & mask_;
            while (slots_[at].position != empty) at = (at + 1) & mask_;
            slots_[at] = slot;
        }
    }

    std::vector<Slot> slots_;
    std::size_t size_ = 0;
    std::size_t mask_ = 0;
};
