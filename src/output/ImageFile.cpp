#include "ImageFile.h"

#include "Pixels.h"
#include "TgaWriter.h"

#include <IL/ilu.h>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace glyphkiln {

namespace {

ILenum typeFromPath(const std::string& path)
{
    return ilTypeFromExt(path.c_str());
}

// True when the path ends in ".tga" in any case, the extension the image
// library reads as TGA and the one the tool writes without it.
bool isTgaPath(const std::string& path)
{
    if (path.size() < 4 || path[path.size() - 4] != '.')
        return false;
    std::string extension = path.substr(path.size() - 3);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension == "tga";
}

// Creates the staged file and fills it through `write`; a failed write leaves
// no file behind.
template <typename Write>
bool writeStaged(StagedFile& file, Write write)
{
    if (!file.create())
        return false;
    if (!write(file.stream())) {
        file.discard();
        return false;
    }
    return file.finish();
}

bool isRgba8(const Image& image)
{
    image.bind();
    return image.imageName() != 0 && ilGetInteger(IL_IMAGE_FORMAT) == IL_RGBA &&
           ilGetInteger(IL_IMAGE_TYPE) == IL_UNSIGNED_BYTE;
}

// The image library leaves the high bytes of the TGA header's x and y origin
// uninitialised, so the same image would give different files from run to run.
// Both origins are 0.
bool clearTgaOrigin(std::FILE* stream)
{
    const unsigned char zeros[4] = {0, 0, 0, 0};
    const long end = std::ftell(stream);
    return end >= 18 && std::fseek(stream, 8, SEEK_SET) == 0 && std::fwrite(zeros, 1, 4, stream) == 4 &&
           std::fseek(stream, end, SEEK_SET) == 0;
}

// Writes the image upside down in the format `type`. RGBA images, every page
// the converter makes, go to TGA through the tool's own writer; anything else
// goes through the image library from a flipped copy.
bool writeTo(const Image& image, ILenum type, std::FILE* stream)
{
    if (type == IL_TGA && isRgba8(image))
        return writeTga(image.data(), image.width(), image.height(), false, stream);
    Image copy(image);
    if (!copy.flip())
        return false;
    if (type == IL_DDS) {
        // The engine samples mipmaps of GUI textures but uploads only the
        // levels a DDS file holds, so every level is written.
        if (iluBuildMipmaps() != IL_TRUE)
            return false;
    }
    if (ilSaveF(type, stream) == 0)
        return false;
    return type != IL_TGA || clearTgaOrigin(stream);
}

} // namespace

bool canWriteImageFormat(const std::string& extension)
{
    if (isTgaPath("page." + extension))
        return true;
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
    return writeStaged(file, [&](std::FILE* stream) { return writeTo(image, type, stream); });
}

bool saveImageFile(const PixelBuffer& pixels, StagedFile& file)
{
    if (isTgaPath(file.finalPath()))
        return writeStaged(file, [&](std::FILE* stream) {
            return writeTga(pixels.data(), pixels.width(), pixels.height(), pixels.isGreyscale(), stream);
        });
    Image image;
    if (!image.defineRgba(uint32_t(pixels.width()), uint32_t(pixels.height())) || image.data() == nullptr)
        return false;
    std::memcpy(image.data(), pixels.data(), size_t(pixels.width()) * size_t(pixels.height()) * 4);
    return saveImageFile(image, file);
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
