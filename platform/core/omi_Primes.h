#pragma once
// Sizes of open-addressing tables.
#include <cstdint>

// The smallest prime at or above n (2 for n below 2); trial division by odd
// numbers, a few microseconds for any 32-bit size. Above the largest
// 32-bit prime it gives that prime.
inline uint32_t omi_nextPrime(uint32_t n) {
  if (n <= 2) return 2;
  if (n > 4294967291u) return 4294967291u;
  for (uint32_t p = n | 1u;; p += 2) {
    bool prime = true;
    for (uint32_t d = 3; uint64_t(d) * d <= p; d += 2)
      if (p % d == 0) {
        prime = false;
        break;
      }
    if (prime) return p;
  }
}
