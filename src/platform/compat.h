#pragma once
// The few C++20 library pieces that the browser build's compiler (clang 14
// with its libc++) does not have yet, each taken from the standard library
// where it is there. Number text is in platform/format.h.
#include <cstdint>
#include <type_traits>
#include <version>
#if __has_include(<source_location>)
#include <source_location>
#endif
#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace gf {

#if defined(__cpp_lib_source_location)
using SourceLocation = std::source_location;
#else
// Where a call was written, as the compiler's builtins say (the same ones
// std::source_location is made of).
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(), const char* function = __builtin_FUNCTION(),
                                          std::uint_least32_t line = __builtin_LINE()) noexcept {
    SourceLocation at;
    at.file_ = file;
    at.function_ = function;
    at.line_ = line;
    return at;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr const char* function_name() const noexcept { return function_; }
  constexpr std::uint_least32_t line() const noexcept { return line_; }
  constexpr std::uint_least32_t column() const noexcept { return 0; }

 private:
  const char* file_ = "";
  const char* function_ = "";
  std::uint_least32_t line_ = 0;
};
#endif

template <class To, class From>
  requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>)
constexpr To bitCast(const From& from) noexcept {
#if defined(__cpp_lib_bit_cast)
  return std::bit_cast<To>(from);
#else
  return __builtin_bit_cast(To, from);
#endif
}

}  // namespace gf
