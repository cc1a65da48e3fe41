#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace quorne {

// A vector with its storage inline and a fixed capacity. The lists of a
// match (deck, hand, board, enchantments, graveyard) all have a hard upper
// bound, so keeping them inline makes a whole GameState copyable with a
// few memcpy-like copies and no allocation: the computer opponent clones
// states dozens of times per decision.
//
// Adding to a full FixedVec adds nothing and returns false; the rules never
// get there because they test the game's own limits first.
//
// The places beyond size() are left unconstructed, so that making a list
// (the legality queries make many) costs nothing up front. Copies copy the
// whole storage as bytes; nothing ever reads a place beyond size(), and
// equality compares only the elements.
template <class T, std::size_t N>
class FixedVec {
  static_assert(std::is_trivially_copyable_v<T>, "FixedVec holds plain records");

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = T*;
  using const_iterator = const T*;

  FixedVec() {}
  FixedVec(std::initializer_list<T> init) { assign(init.begin(), init.end()); }

  template <class It>
  void assign(It first, It last) {
    _size = 0;
    for (; first != last; ++first) push_back(*first);
  }
  void assign(const std::vector<T>& v) { assign(v.begin(), v.end()); }

  static constexpr size_type capacity() { return N; }
  size_type size() const { return _size; }
  bool empty() const { return _size == 0; }
  bool full() const { return _size == N; }
  void clear() { _size = 0; }

  T* data() { return _s.data; }
  const T* data() const { return _s.data; }
  iterator begin() { return _s.data; }
  iterator end() { return _s.data + _size; }
  const_iterator begin() const { return _s.data; }
  const_iterator end() const { return _s.data + _size; }

  // Unchecked, like std::vector: callers keep indices below size().
  T& operator[](size_type i) { return _s.data[i]; }
  const T& operator[](size_type i) const { return _s.data[i]; }
  T& front() { return _s.data[0]; }
  const T& front() const { return _s.data[0]; }
  T& back() { return _s.data[_size - 1]; }
  const T& back() const { return _s.data[_size - 1]; }

  bool push_back(const T& v) {
    if (_size == N) return false;
    std::construct_at(_s.data + _size, v);
    ++_size;
    return true;
  }
  void pop_back() {
    if (_size > 0) --_size;
  }
  // Inserts before position i (clamped to the end); false when full.
  bool insert_at(size_type i, const T& v) {
    if (_size == N) return false;
    if (i > _size) i = _size;
    if (i == _size) return push_back(v);
    std::construct_at(_s.data + _size, _s.data[_size - 1]);
    for (size_type k = _size - 1; k > i; --k) _s.data[k] = _s.data[k - 1];
    _s.data[i] = v;
    ++_size;
    return true;
  }
  // Removes the element at i, keeping the order of the others.
  void erase_at(size_type i) {
    if (i >= _size) return;
    for (size_type k = i; k + 1 < _size; ++k) _s.data[k] = _s.data[k + 1];
    --_size;
  }
  iterator erase(iterator it) {
    erase_at(size_type(it - _s.data));
    return it;
  }

  std::vector<T> to_vector() const { return std::vector<T>(begin(), end()); }

  friend bool operator==(const FixedVec& a, const FixedVec& b) {
    return a._size == b._size && std::equal(a.begin(), a.end(), b.begin());
  }

 private:
  // A union, so that the elements are constructed one by one as they are
  // added (T is trivially copyable and trivially destructible).
  union Storage {
    Storage() {}
    T data[N];
  };
  static_assert(std::is_trivially_destructible_v<T>);
  Storage _s;
  uint16_t _size = 0;
};

}  // namespace quorne
