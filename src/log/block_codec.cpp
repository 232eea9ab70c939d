#include "log/block_codec.h"

#ifdef ONP_HAVE_ZSTD
#include <zstd.h>

namespace {
// The steps of a run repeat each other closely: a fast level finds nearly all of it.
constexpr int kLevel = 3;
}  // namespace

std::optional<std::string> packBlock(std::string_view raw) {
  // One context for every block: making one for each costs more than a block's compression.
  static ZSTD_CCtx* const context = ZSTD_createCCtx();
  std::string packed(ZSTD_compressBound(raw.size()), '\0');
  const std::size_t size =
      ZSTD_compressCCtx(context, packed.data(), packed.size(), raw.data(), raw.size(), kLevel);
  if (ZSTD_isError(size) || size >= raw.size()) return std::nullopt;
  packed.resize(size);
  packed.shrink_to_fit();
  return packed;
}

std::string unpackBlock(std::string_view packed, std::size_t rawSize) {
  static ZSTD_DCtx* const context = ZSTD_createDCtx();
  std::string raw(rawSize, '\0');
  const std::size_t size =
      ZSTD_decompressDCtx(context, raw.data(), raw.size(), packed.data(), packed.size());
  if (ZSTD_isError(size) || size != rawSize) raw.clear();
  return raw;
}

#else
std::optional<std::string> packBlock(std::string_view) {
  return std::nullopt;
}

std::string unpackBlock(std::string_view packed, std::size_t) {
  return std::string(packed);
}
#endif
