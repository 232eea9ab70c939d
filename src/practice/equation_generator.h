// Fresh equations for practice and worksheets, by level, from a seed: the same seed gives the
// same equations everywhere. doc/guide.md says what each level holds.
#pragma once

#include <cstdint>
#include <string>

#include "practice/random_stream.h"

inline constexpr int kLowestLevel = 1;
inline constexpr int kHighestLevel = 4;
inline constexpr int kDefaultLevel = 2;

// The next equation of `level` (1 to 4) drawn from `stream`; the stream moves on past it, so
// that the equations drawn one after another from one seed are a worksheet's.
std::string generateEquation(int level, RandomStream& stream);

// A seed for a run that names none, from the clock and the system's random device.
std::uint64_t freshSeed();
