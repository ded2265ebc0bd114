#include "FontInput.h"

#include "app/FontConverter.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace glyphkiln::fuzz {

namespace {

const char* const inputName = "input.font";

// One converter run: the options besides the font file.
struct Variant {
    std::vector<std::string> options;
};

// Every fix type once; the first keeps the font's own name, so the name taken
// from the font file is exercised too, and the others add a code page and the
// DDS writer.
const Variant variants[] = {
    {{"-xOffsetFix", "none"}},
    {{"-xOffsetFix", "glyph", "-name", "fz", "-codePage", "CP1252", "-textureFormat", "dds"}},
    {{"-xOffsetFix", "font", "-name", "fz"}},
};

// Small sizes keep each input quick; 8 and 13 are the sizes of the bitmap fonts
// among the seeds.
const int32_t sizes[] = {8, 13, 24};

bool writeInput(const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(inputName, "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

void removeEverything()
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(".", ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

void convertVariant(const Variant& variant)
{
    std::ostringstream out, err;
    FontConverter converter(out, err);
    std::vector<const char*> argv = {"glyphkiln", inputName};
    for (const std::string& option : variant.options)
        argv.push_back(option.c_str());
    if (!converter.init(int(argv.size()), argv.data()))
        return;
    // Each size on its own rather than through run(), which stops at the first
    // size a bitmap font lacks.
    for (int32_t size : sizes)
        converter.exportSize(size, float(sizes[2]) / float(size));
}

} // namespace

void convertFontInput(const std::string& directory, const uint8_t* data, size_t size)
{
    // The converter writes below the working directory.
    const int previous = open(".", O_RDONLY | O_DIRECTORY);
    if (previous < 0 || chdir(directory.c_str()) != 0)
        std::abort();
    if (writeInput(data, size))
        for (const Variant& variant : variants)
            convertVariant(variant);
    removeEverything();
    if (fchdir(previous) != 0)
        std::abort();
    close(previous);
}

} // namespace glyphkiln::fuzz
