#include "PageFormat.h"

#include "../charset/CharacterText.h"

#include <cassert>
#include <iterator>

namespace glyphkiln {

namespace {

// The extensions of the tool's own formats, in the order of PageFormat::Kind.
const char* const ownExtensions[] = {"tga", "dds", "png"};

} // namespace

PageFormat::PageFormat(Kind kind) : which(kind)
{
    assert(kind != other && "another format is named by its extension");
    name = kind == other ? "" : ownExtensions[kind];
}

PageFormat::PageFormat(std::string_view extension) : which(other), name(toLower(extension))
{
    // "x.dds" makes files ending in ".dds": the last part decides how they are written.
    std::string_view last = name;
    const size_t cut = name.find_last_of("./");
    if (cut != std::string::npos)
        last = name[cut] == '.' ? last.substr(cut + 1) : std::string_view();
    for (size_t i = 0; i < std::size(ownExtensions); ++i)
        if (last == ownExtensions[i])
            which = Kind(i);
}

} // namespace glyphkiln
