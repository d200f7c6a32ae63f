/*
 * Turns run-time type information into readable class names, and converts doubles to Int64 through
 * one shared range check.
 */
#include "System.h"
#include "SysUtils.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <typeinfo>

String TObject::ClassNameOf(const std::type_info& type) {
  int status = 0;
  // The demangler returns a malloc'd buffer, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? String(name.get()) : String(type.name());
}

String TObject::ClassName() const { return ClassNameOf(typeid(*this)); }

namespace {

// 2^63: the first double beyond Int64.
constexpr double kInt64Limit = 9223372036854775808.0;

Int64 CheckedToInt64(double X) {
  // Negated so that NaN, which fails both comparisons, also throws.
  if (!(X >= -kInt64Limit && X < kInt64Limit)) throw EInvalidOp("Invalid floating point operation");
  return static_cast<Int64>(X);
}

}  // namespace

Int64 Trunc(double X) { return CheckedToInt64(std::trunc(X)); }

Int64 Round(double X) {
  double floor = std::floor(X), fraction = X - floor;
  // For -2.5, floor is -3 and fraction 0.5; -3 is odd, so the result is -2.
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) floor += 1.0;
  return CheckedToInt64(floor);
}
