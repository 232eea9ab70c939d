#include "log/block_codec.h"

#ifdef ONP_HAVE_ZSTD
#include <zstd.h>

namespace {
// The steps of a run repeat each other closely: a fast level finds nearly all of it.
constexpr int kLevel = 3;
// Inputs up to this size (a block of steps) share one context and one room for their output,
// kept from one to the next; a larger one (a whole screen) gets its own, let go after it.
constexpr std::size_t kSharedInput = 256 * 1024;
}  // namespace

std::optional<std::string> packBlock(std::string_view raw) {
  // Making a context and room for each block would cost more than a block's compression.
  static ZSTD_CCtx* const context = ZSTD_createCCtx();
  static std::string sharedRoom;
  const bool shared = raw.size() <= kSharedInput;
  std::string ownRoom;
  std::string& room = shared ? sharedRoom : ownRoom;
  const std::size_t bound = ZSTD_compressBound(raw.size());
  if (room.size() < bound) room.resize(bound);
  const std::size_t size =
      shared ? ZSTD_compressCCtx(context, room.data(), room.size(), raw.data(), raw.size(), kLevel)
             : ZSTD_compress(room.data(), room.size(), raw.data(), raw.size(), kLevel);
  if (ZSTD_isError(size) || size >= raw.size()) return std::nullopt;
  return std::string(room.data(), size);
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
