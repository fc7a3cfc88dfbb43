#pragma once
// A short text held in place up to 31 bytes, twice what std::string keeps
// in place; longer texts go to the heap. Object ids of a journal commonly
// run a little past std::string's 15 bytes ("run-81967-stage-0"), and on a
// long journal one heap block per stored object is a cache miss when it is
// filled and another when it is freed; held in place, the id travels with
// its record. Same size as std::string.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>
#include <string_view>

class CompactText {
public:
    CompactText() noexcept = default;
    // Made from a view, a std::string or a literal, as a std::string would
    // be; compared with anything a view can be made from.
    CompactText(std::string_view text) { assign(text); }
    CompactText(const std::string& text) { assign(text); }
    CompactText(const char* text) { assign(text); }
    CompactText(const CompactText& other) { assign(other.view()); }
    CompactText(CompactText&& other) noexcept { take(other); }
    CompactText& operator=(const CompactText& other) {
        if (this != &other) {
            CompactText copy(other);
            release();
            take(copy);
        }
        return *this;
    }
    CompactText& operator=(CompactText&& other) noexcept {
        if (this != &other) {
            release();
            take(other);
        }
        return *this;
    }
    ~CompactText() { release(); }

    std::string_view view() const noexcept {
        if (tag_ != on_heap) return {bytes_, tag_};
        return {heap_data(), heap_size()};
    }
    operator std::string_view() const noexcept { return view(); }
    std::string str() const { return std::string(view()); }
    std::size_t size() const noexcept { return view().size(); }
    bool empty() const noexcept { return view().empty(); }

    friend bool operator==(const CompactText& a, std::string_view b) noexcept { return a.view() == b; }
    friend std::string operator+(std::string a, const CompactText& b) { return a.append(b.view()); }
    friend std::string operator+(const char* a, const CompactText& b) { return std::string(a).append(b.view()); }
    friend std::ostream& operator<<(std::ostream& out, const CompactText& text);

private:
    static constexpr std::size_t in_place = 31;
    static constexpr std::uint8_t on_heap = 0xff;

    char* heap_data() const noexcept {
        char* data;
        std::memcpy(&data, bytes_, sizeof data);
        return data;
    }
    std::size_t heap_size() const noexcept {
        std::size_t size;
        std::memcpy(&size, bytes_ + sizeof(char*), sizeof size);
        return size;
    }
    // Only on an empty or released text.
    void assign(std::string_view text) {
        if (text.size() <= in_place) {
            // An empty view may hold no pointer at all, which memcpy must not get.
            if (!text.empty()) std::memcpy(bytes_, text.data(), text.size());
            tag_ = static_cast<std::uint8_t>(text.size());
            return;
        }
        char* data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
        const std::size_t size = text.size();
        std::memcpy(bytes_, &data, sizeof data);
        std::memcpy(bytes_ + sizeof(char*), &size, sizeof size);
        tag_ = on_heap;
    }
    // The bytes are a pointer or the characters themselves, so moving is a
    // copy of the bytes; the source is left empty.
    void take(CompactText& other) noexcept {
        std::memcpy(bytes_, other.bytes_, sizeof bytes_);
        tag_ = other.tag_;
        other.tag_ = 0;
    }
    void release() noexcept {
        if (tag_ == on_heap) delete[] heap_data();
        tag_ = 0;
    }

    char bytes_[in_place] = {};
    std::uint8_t tag_ = 0;
};
