// Debian's emscripten 3.1.6 ships a libc++ without std::bit_cast, which the coil constants and
// the extended arithmetic use. The compiler's builtin is the same operation; put in only where
// the library lacks it (force-included by cmake/Web.cmake).
#pragma once

#ifdef __cplusplus
#include <version>
#if !defined(__cpp_lib_bit_cast)
#include <type_traits>
namespace std {
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
}  // namespace std
#endif
#endif
