#include "ImageFile.h"

#include "DdsWriter.h"
#include "Pixels.h"
#include "TgaWriter.h"

#include <IL/ilu.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace glyphkiln {

namespace {

ILenum typeFromPath(const std::string& path)
{
    return ilTypeFromExt(path.c_str());
}

// The path's extension in lower case; empty when its file name has none.
std::string extensionOf(const std::string& path)
{
    const size_t dot = path.find_last_of("./");
    if (dot == std::string::npos || path[dot] != '.')
        return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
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

// Turns `height` rows of `stride` bytes upside down in place.
void flipRows(uint8_t* pixels, size_t stride, int32_t height)
{
    std::vector<uint8_t> row(stride);
    for (int32_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        uint8_t* upper = pixels + size_t(top) * stride;
        uint8_t* lower = pixels + size_t(bottom) * stride;
        std::memcpy(row.data(), upper, stride);
        std::memcpy(upper, lower, stride);
        std::memcpy(lower, row.data(), stride);
    }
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

// Writes an image that is already upside down through the image library in
// the format `type`.
bool writeThroughLibrary(const Image& flipped, ILenum type, std::FILE* stream)
{
    flipped.bind();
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

// Writes RGBA pixels, row 0 first, in the format the final path's extension
// names. TGA, and DDS of a page size, are the tool's own writers; any other
// format gets the pixels upside down in a library image.
bool saveRgba(const uint8_t* pixels, int32_t width, int32_t height, bool greyscale, StagedFile& file)
{
    const std::string extension = extensionOf(file.finalPath());
    if (extension == "tga")
        return writeStaged(file, [&](std::FILE* stream) { return writeTga(pixels, width, height, greyscale, stream); });
    if (extension == "dds" && isDdsPageSize(width, height))
        return writeStaged(file, [&](std::FILE* stream) { return writeDds(pixels, width, stream); });
    const ILenum type = typeFromPath(file.finalPath());
    if (type == IL_TYPE_UNKNOWN)
        return false;
    Image flipped;
    if (!flipped.defineRgba(uint32_t(width), uint32_t(height)) || flipped.data() == nullptr)
        return false;
    const size_t stride = size_t(width) * 4;
    uint8_t* out = flipped.data();
    for (int32_t row = height - 1; row >= 0; --row, out += stride)
        std::memcpy(out, pixels + size_t(row) * stride, stride);
    return writeStaged(file, [&](std::FILE* stream) { return writeThroughLibrary(flipped, type, stream); });
}

} // namespace

bool canWriteImageFormat(const std::string& extension)
{
    const std::string lower = extensionOf("page." + extension);
    if (lower == "tga" || lower == "dds")
        return true;
    const ILenum type = typeFromPath("page." + extension);
    if (type == IL_TYPE_UNKNOWN)
        return false;
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr)
        return false;
    auto probe = createBlankImage(4, 4);
    const bool written = writeThroughLibrary(*probe, type, scratch);
    std::fclose(scratch);
    while (ilGetError() != IL_NO_ERROR) {
    }
    return written;
}

bool saveImageFile(const Image& image, StagedFile& file)
{
    if (isRgba8(image))
        return saveRgba(image.data(), image.width(), image.height(), false, file);
    const ILenum type = typeFromPath(file.finalPath());
    if (type == IL_TYPE_UNKNOWN)
        return false;
    Image flipped(image);
    if (flipped.data() == nullptr)
        return false;
    flipRows(flipped.data(), size_t(flipped.width()) * flipped.bytesPerPixel(), flipped.height());
    return writeStaged(file, [&](std::FILE* stream) { return writeThroughLibrary(flipped, type, stream); });
}

bool saveImageFile(const PixelBuffer& pixels, StagedFile& file)
{
    return saveRgba(pixels.data(), pixels.width(), pixels.height(), pixels.isGreyscale(), file);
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
