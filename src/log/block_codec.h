// How the step log keeps its blocks: compressed with zstd where the build has it; as they are
// elsewhere, or where compressing gains nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// `raw` compressed; none when the build cannot compress or the result would not be smaller.
std::optional<std::string> packBlock(std::string_view raw);
// The `rawSize` raw bytes of a block that packBlock compressed.
std::string unpackBlock(std::string_view packed, std::size_t rawSize);
