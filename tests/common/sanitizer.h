// Whether this test binary runs under AddressSanitizer, whose quarantine keeps freed memory
// resident: memory bounds are not measurable there. Set by gcc and by clang.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define PALVENOR_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PALVENOR_UNDER_ASAN 1
#endif
#endif
