// One-based tables, so that code reads like the formulas: A(n), S(n, k).
// Bounds are asserted in debug builds.
#pragma once

#include <cassert>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace mola {

namespace detail {
// A bool in a struct of its own, so that a table of flags is not a packed vector<bool> and
// an element can be referenced like any other.
struct FlagCell {
  bool value;
};
template <class T>
using Cell = std::conditional_t<std::is_same_v<T, bool>, FlagCell, T>;
inline bool& Ref(FlagCell& c) { return c.value; }
inline const bool& Ref(const FlagCell& c) { return c.value; }
template <class T>
T& Ref(T& c) {
  return c;
}
}  // namespace detail

template <class T>
class Array1 {
 public:
  Array1() = default;
  explicit Array1(int32_t n, const T& init = T()) { assign(n, init); }
  void assign(int32_t n, const T& init = T()) { v_.assign(static_cast<std::size_t>(n), Store{init}); }
  T& operator()(int32_t i) {
    assert(i >= 1 && static_cast<std::size_t>(i) <= v_.size());
    return detail::Ref(v_[static_cast<std::size_t>(i - 1)]);
  }
  const T& operator()(int32_t i) const {
    assert(i >= 1 && static_cast<std::size_t>(i) <= v_.size());
    return detail::Ref(v_[static_cast<std::size_t>(i - 1)]);
  }
  int32_t size() const { return static_cast<int32_t>(v_.size()); }
  // The storage, zero-based (not for flags).
  std::vector<T>& vec() requires(!std::is_same_v<T, bool>) { return v_; }
  const std::vector<T>& vec() const requires(!std::is_same_v<T, bool>) { return v_; }

 private:
  using Store = detail::Cell<T>;
  std::vector<Store> v_;
};

// Row-major: the columns of one row are contiguous.
template <class T>
class Array2 {
 public:
  Array2() = default;
  Array2(int32_t rows, int32_t cols, const T& init = T()) { assign(rows, cols, init); }
  void assign(int32_t rows, int32_t cols, const T& init = T()) {
    rows_ = rows;
    cols_ = cols;
    v_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols), init);
  }
  T& operator()(int32_t r, int32_t c) { return v_[index(r, c)]; }
  const T& operator()(int32_t r, int32_t c) const { return v_[index(r, c)]; }
  T* row(int32_t r) { return v_.data() + index(r, 1); }
  const T* row(int32_t r) const { return v_.data() + index(r, 1); }
  int32_t rows() const { return rows_; }
  int32_t cols() const { return cols_; }

 private:
  std::size_t index(int32_t r, int32_t c) const {
    assert(r >= 1 && r <= rows_ && c >= 1 && c <= cols_);
    return static_cast<std::size_t>(r - 1) * static_cast<std::size_t>(cols_) + static_cast<std::size_t>(c - 1);
  }
  int32_t rows_ = 0, cols_ = 0;
  std::vector<T> v_;
};

}  // namespace mola
