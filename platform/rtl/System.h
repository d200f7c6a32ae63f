// Basic types of the run-time library: integer aliases, String, TObject, method-pointer events and
// enumeration sets.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

using Integer = int32_t;
using Cardinal = uint32_t;
using Int64 = int64_t;
using UInt64 = uint64_t;
using Byte = uint8_t;
using Word = uint16_t;
using LongWord = uint32_t;
using ShortInt = int8_t;
using SmallInt = int16_t;
using Boolean = bool;
using Pointer = void*;
using TDateTime = double;  // days since 30 December 1899
using String = std::string; // UTF-8

// The nearest integer, halves going to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), as the
// class library rounds; Trunc drops the fraction. NaN, infinities and values beyond Int64 raise
// EInvalidOp.
Int64 Round(double X);
Int64 Trunc(double X);

// Root of the class hierarchy. ClassName answers the C++ class name, which is the design's name.
class TObject {
public:
  virtual ~TObject() = default;
  String ClassName() const;
  static String ClassNameOf(const std::type_info& type);
};

// Frees an object the way the class library does: null-safe delete.
template <class T>
inline void FreeAndNil(T*& obj) {
  T* tmp = obj;
  obj = nullptr;
  delete tmp;
}

// Event<void(TObject*)>: a method pointer. It is bound to an object and one of its methods (then two
// events compare equal when both are the same), or to any callable (then it equals only itself and
// the unassigned event compares equal to nothing but another unassigned one).
template <class Sig>
class Event;

template <class R, class... A>
class Event<R(A...)> {
public:
  Event() = default;
  Event(std::nullptr_t) {}

  template <class C, class M>
    requires std::is_base_of_v<M, C>
  Event(C* obj, R (M::*method)(A...)) : FFunc([obj, method](A... a) -> R { return (obj->*method)(std::forward<A>(a)...); }),
                                        FData(static_cast<M*>(obj)) {
    static_assert(sizeof(method) <= sizeof(FCode));
    std::memcpy(FCode, &method, sizeof(method));
  }

  template <class F>
    requires(std::is_invocable_r_v<R, F&, A...> && !std::is_same_v<std::decay_t<F>, Event> &&
             !std::is_same_v<std::decay_t<F>, std::nullptr_t>)
  Event(F f) : FFunc(std::move(f)) {
    // A plain callable has no method identity: give it a unique one so it equals only its copies.
    static char tag;
    FData = &tag;
    FSerial = NextSerial();
  }

  bool Assigned() const { return static_cast<bool>(FFunc); }
  explicit operator bool() const { return Assigned(); }

  R operator()(A... a) const { return FFunc(std::forward<A>(a)...); }

  // The bound object (TMethod.Data); null for an unassigned event.
  void* Data() const { return FData; }

  friend bool operator==(const Event& x, const Event& y) {
    if (!x.Assigned() || !y.Assigned()) return x.Assigned() == y.Assigned();
    return x.FData == y.FData && x.FSerial == y.FSerial && std::memcmp(x.FCode, y.FCode, sizeof(FCode)) == 0;
  }

private:
  static uint64_t NextSerial() {
    static uint64_t serial = 0;
    return ++serial;
  }

  std::function<R(A...)> FFunc;
  void* FData = nullptr;
  uint64_t FSerial = 0;
  alignas(8) unsigned char FCode[16] = {};
};

// Set of an enumeration with values 0 .. N-1.
template <class E, unsigned N = 64>
class Set {
  static_assert(std::is_enum_v<E> || std::is_integral_v<E>);
  static constexpr unsigned Words = (N + 63) / 64;

public:
  constexpr Set() = default;
  constexpr Set(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }

  constexpr bool Contains(E e) const {
    unsigned i = Index(e);
    return i < N && (FBits[i / 64] >> (i % 64)) & 1u;
  }
  constexpr Set& Include(E e) {
    unsigned i = Index(e);
    if (i < N) FBits[i / 64] |= uint64_t(1) << (i % 64);
    return *this;
  }
  constexpr Set& Exclude(E e) {
    unsigned i = Index(e);
    if (i < N) FBits[i / 64] &= ~(uint64_t(1) << (i % 64));
    return *this;
  }
  constexpr bool Empty() const {
    for (unsigned w = 0; w < Words; ++w)
      if (FBits[w]) return false;
    return true;
  }
  constexpr Set& operator<<(E e) { return Include(e); }
  constexpr Set& operator>>(E e) { return Exclude(e); }

  constexpr friend Set operator+(Set a, const Set& b) {
    for (unsigned w = 0; w < Words; ++w) a.FBits[w] |= b.FBits[w];
    return a;
  }
  constexpr friend Set operator-(Set a, const Set& b) {
    for (unsigned w = 0; w < Words; ++w) a.FBits[w] &= ~b.FBits[w];
    return a;
  }
  constexpr friend Set operator*(Set a, const Set& b) {
    for (unsigned w = 0; w < Words; ++w) a.FBits[w] &= b.FBits[w];
    return a;
  }
  constexpr Set& operator+=(const Set& b) { return *this = *this + b; }
  constexpr Set& operator-=(const Set& b) { return *this = *this - b; }
  constexpr Set& operator*=(const Set& b) { return *this = *this * b; }
  constexpr friend bool operator==(const Set& a, const Set& b) {
    for (unsigned w = 0; w < Words; ++w)
      if (a.FBits[w] != b.FBits[w]) return false;
    return true;
  }
  // a <= b: every member of a is in b.
  constexpr friend bool operator<=(const Set& a, const Set& b) { return (a - b).Empty(); }

  // The raw bits of the first 64 members, as stored data holds a set.
  constexpr uint64_t ToBits() const { return FBits[0]; }
  static constexpr Set FromBits(uint64_t bits) {
    Set s;
    s.FBits[0] = N >= 64 ? bits : bits & ((uint64_t(1) << N) - 1);
    return s;
  }

private:
  static constexpr unsigned Index(E e) { return static_cast<unsigned>(e); }
  uint64_t FBits[Words] = {};
};
