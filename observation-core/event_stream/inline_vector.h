#pragma once
// A short list kept inside its owner: event payloads and flag lists are
// usually a few bytes, and a recording holds a million events, so keeping
// the common case off the heap saves one allocation per decoded event.

#include <algorithm>
#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

template <class T, std::size_t N> class InlineVector {
public:
    InlineVector() = default;
    InlineVector(std::initializer_list<T> values) { assign(values.begin(), values.size()); }
    InlineVector(std::span<const T> values) { assign(values.data(), values.size()); }

    void assign(const T* p, std::size_t n) {
        if (n <= N) {
            std::copy(p, p + n, small_.begin());
            large_.clear();
        } else {
            large_.assign(p, p + n);
        }
        size_ = n;
    }
    void push_back(const T& v) {
        if (size_ < N) {
            small_[size_++] = v;
            return;
        }
        if (size_ == N) large_.assign(small_.begin(), small_.end());
        large_.push_back(v);
        ++size_;
    }
    void clear() {
        size_ = 0;
        large_.clear();
    }

    const T* data() const { return size_ > N ? large_.data() : small_.data(); }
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
    std::vector<T> large_;
};
