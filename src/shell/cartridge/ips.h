// Patches in the IPS format.
#pragma once

#include "base/types.h"

namespace tavro {

enum class IpsResult { notAPatch, patched, corrupt };

// `headerSize` is the length of a copier header that the patch's offsets count and `image` no longer has. Bytes
// that fall outside the image are dropped. A corrupt patch is applied up to the damage.
[[nodiscard]] IpsResult applyIpsPatch(ByteView patch, ByteSpan image, std::size_t headerSize);

} // namespace tavro
