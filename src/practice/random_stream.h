// The random numbers of generated equations: SplitMix64, written out here so that a seed makes
// the same numbers on every machine, compiler and library (the standard distributions differ
// between libraries). doc/guide.md defines it in words.
#pragma once

#include <cstdint>

struct RandomStream {
  std::uint64_t state = 0;

  // The next 64 bits of the stream.
  std::uint64_t next() {
    state += 0x9E3779B97F4A7C15ULL;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // A number from 0 to n - 1: the next number modulo n (n >= 1).
  int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // True once in `n` draws, on average.
  bool oneIn(int n) { return below(n) == 0; }
};
