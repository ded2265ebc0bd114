#pragma once

#include <cstdint>

namespace glyphkiln {

/// Width and height of a texture page in pixels unless the run asks for
/// larger pages; texture coordinates are fractions of the page's size.
const int32_t defaultPageSize = 256;
/// The page sizes a run may choose; all are powers of two, so cells tile them.
const int32_t pageSizes[] = {256, 512, 1024, 2048};

/// True when `size` is one of `pageSizes`.
inline bool isPageSize(int32_t size)
{
    for (int32_t allowed : pageSizes)
        if (size == allowed)
            return true;
    return false;
}

} // namespace glyphkiln
