#include "ImageFile.h"

#include "Pixels.h"
#include "TgaWriter.h"

#include <IL/ilu.h>
#include <cstdio>

namespace glyphkiln {

namespace {

ILenum typeFromPath(const std::string& path)
{
    return ilTypeFromExt(path.c_str());
}

// Writes the image upside down in the format `type`: TGA directly, other
// formats through the image library from a flipped copy.
bool writeTo(const Image& image, ILenum type, std::FILE* stream)
{
    if (type == IL_TGA)
        return writeTga(image, stream);
    Image copy(image);
    if (!copy.flip())
        return false;
    if (type == IL_DDS) {
        // The engine samples mipmaps of GUI textures but uploads only the
        // levels a DDS file holds, so every level is written.
        if (iluBuildMipmaps() != IL_TRUE)
            return false;
    }
    return ilSaveF(type, stream) != 0;
}

} // namespace

void startImageLibrary()
{
    ilInit();
    // DXT1 keeps one bit of alpha and would make anti-aliased glyph edges
    // jagged; DXT5 keeps smooth alpha.
    ilSetInteger(IL_DXTC_FORMAT, IL_DXT5);
}

bool canWriteImageFormat(const std::string& extension)
{
    const ILenum type = typeFromPath("page." + extension);
    if (type == IL_TYPE_UNKNOWN)
        return false;
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr)
        return false;
    auto probe = createBlankImage(4, 4);
    const bool written = writeTo(*probe, type, scratch);
    std::fclose(scratch);
    while (ilGetError() != IL_NO_ERROR) {
    }
    return written;
}

bool saveImageFile(const Image& image, StagedFile& file)
{
    const ILenum type = typeFromPath(file.finalPath());
    if (type == IL_TYPE_UNKNOWN)
        return false;
    if (!file.create())
        return false;
    if (!writeTo(image, type, file.stream())) {
        file.discard();
        return false;
    }
    return file.finish();
}

std::unique_ptr<Image> loadImageFile(const std::string& path, bool* fileHadAlpha)
{
    auto image = std::make_unique<Image>();
    image->bind();
    if (ilLoadImage(path.c_str()) != IL_TRUE) {
        while (ilGetError() != IL_NO_ERROR) {
        }
        return nullptr;
    }
    // A file stored bottom row first (TGA's usual origin) arrives that way;
    // turning it over makes row 0 the top row, where texture coordinate t is 0.
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT && !image->flip())
        return nullptr;
    if (fileHadAlpha != nullptr) {
        const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        *fileHadAlpha = format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA;
    }
    if (!image->convert(IL_RGBA))
        return nullptr;
    return image;
}

} // namespace glyphkiln
