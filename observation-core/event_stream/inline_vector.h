#pragma once
// A short list kept inside its owner: event payloads and flag lists are
// usually a few bytes, and a recording holds a million events, so keeping
// the common case off the heap saves one allocation per decoded event, and
// a narrow heap handle keeps each event small enough to scan quickly.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <vector>

template <class T, std::size_t N> class InlineVector {
public:
    InlineVector() = default;
    InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.size()); }
    InlineVector(std::span<const T> values) { assign(values.data(), values.size()); }
    InlineVector(const InlineVector& other) { assign(other.data(), other.size()); }
    InlineVector& operator=(const InlineVector& other) {
        if (this != &other) assign(other.data(), other.size());
        return *this;
    }
    InlineVector(InlineVector&&) noexcept = default;
    InlineVector& operator=(InlineVector&&) noexcept = default;

    void assign(const T* p, std::size_t n) {
        if (n <= N) {
            std::copy(p, p + n, small_.begin());
            large_.reset();
            capacity_ = 0;
        } else {
            large_ = std::make_unique<T[]>(n);
            capacity_ = n;
            std::copy(p, p + n, large_.get());
        }
        size_ = n;
    }
    void push_back(const T& v) {
        if (size_ < N) {
            small_[size_++] = v;
            return;
        }
        if (size_ >= capacity_) {
            const std::size_t grown = std::max<std::size_t>(2 * size_, N + 1);
            auto bigger = std::make_unique<T[]>(grown);
            std::copy(data(), data() + size_, bigger.get());
            large_ = std::move(bigger);
            capacity_ = grown;
        }
        large_[size_++] = v;
    }
    void clear() {
        size_ = 0;
        capacity_ = 0;
        large_.reset();
    }

    const T* data() const { return size_ > N ? large_.get() : small_.data(); }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + size_; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    std::span<const T> span() const { return {data(), size_}; }
    operator std::span<const T>() const { return span(); }
    std::vector<T> to_vector() const { return {begin(), end()}; }

    friend bool operator==(const InlineVector& a, const InlineVector& b) {
        return std::ranges::equal(a.span(), b.span());
    }

private:
    std::array<T, N> small_{};
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::unique_ptr<T[]> large_;
};
