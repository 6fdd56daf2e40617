#include "platform/rtl/System.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <typeinfo>

std::string TObject::ClassName() const {
  const char* mangled = typeid(*this).name();
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = (status == 0 && demangled) ? demangled.get() : mangled;
  // Drop namespaces and template arguments: the system prints bare class names.
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

void Abort() { throw EAbort("Operation aborted"); }

int64_t RoundHalfToEven(double Value) {
  if (std::isnan(Value)) return 0;
  // 2^63 is exact as a double; everything from it on lies past the largest int64.
  constexpr double kLimit = 9223372036854775808.0;
  if (Value >= kLimit) return INT64_MAX;
  if (Value <= -kLimit) return INT64_MIN;
  return static_cast<int64_t>(std::nearbyint(Value));
}
