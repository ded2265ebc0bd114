#include "ImageFile.h"

#include "DdsWriter.h"
#include "Image.h"
#include "ImageHeader.h"
#include "PngFile.h"
#include "TgaWriter.h"
#include "../charset/CharacterText.h"

#include <IL/ilu.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace glyphkiln {

namespace {

ILenum typeFromPath(const std::string& path)
{
    return ilTypeFromExt(path.c_str());
}

// The format the path's extension names; that of an empty extension when its
// file name has none.
PageFormat formatOf(const std::string& path)
{
    size_t dot = path.size();
    while (dot > 0 && path[dot - 1] != '.' && path[dot - 1] != '/')
        --dot;
    if (dot == 0 || path[dot - 1] != '.')
        return PageFormat(std::string_view());
    return PageFormat(std::string_view(path).substr(dot));
}

// Creates the staged file and fills it through `write`, which is given the
// file; a failed write leaves no file behind.
template <typename Write>
bool writeStaged(StagedFile& file, Write write)
{
    errno = 0;
    if (!file.create())
        return false;
    if (!write(file)) {
        // Removing the staged file must not hide why writing it failed.
        const int reason = errno;
        file.discard();
        errno = reason;
        return false;
    }
    return file.finish();
}

// As above, for a writer that writes to a stream.
template <typename Write>
bool writeStagedStream(StagedFile& file, Write write)
{
    return writeStaged(file, [&](StagedFile& staged) {
        std::FILE* stream = staged.stream();
        return stream != nullptr && write(stream);
    });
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

// Copies the pixels upside down into `image`, the row order the library's
// writers expect. The library counts an image's bytes in 32 bits, so larger
// pictures are refused, and a library image of any other size is never written.
bool copyFlipped(const PixelBuffer& pixels, Image& image)
{
    if (pixels.width() > largestImageSide || pixels.height() > largestImageSide ||
        uint64_t(pixels.width()) * uint64_t(pixels.height()) * 4 > UINT32_MAX)
        return false;
    if (!image.defineRgba(uint32_t(pixels.width()), uint32_t(pixels.height())) || image.data() == nullptr ||
        image.width() != pixels.width() || image.height() != pixels.height())
        return false;
    const size_t stride = size_t(pixels.width()) * 4;
    uint8_t* out = image.data();
    for (int32_t row = pixels.height() - 1; row >= 0; --row, out += stride)
        std::memcpy(out, pixels.data() + size_t(row) * stride, stride);
    return true;
}

} // namespace

size_t pageFileBytes(const PageFormat& format, int32_t side)
{
    return format.kind() == PageFormat::dds ? ddsFileBytes(side) : tgaFileBytes(side);
}

bool canWriteImageFormat(const PageFormat& format)
{
    if (format.kind() != PageFormat::other)
        return true;
    const ILenum type = typeFromPath("page." + format.extension());
    if (type == IL_TYPE_UNKNOWN)
        return false;
    std::FILE* scratch = std::tmpfile();
    if (scratch == nullptr)
        return false;
    Image probe;
    const bool written = copyFlipped(PixelBuffer(4, 4), probe) && writeThroughLibrary(probe, type, scratch);
    std::fclose(scratch);
    while (ilGetError() != IL_NO_ERROR) {
    }
    return written;
}

bool saveImageFile(const PixelBuffer& pixels, StagedFile& file)
{
    const PageFormat::Kind kind = formatOf(file.finalPath()).kind();
    const int32_t width = pixels.width();
    const int32_t height = pixels.height();
    if (kind == PageFormat::tga)
        return writeStaged(file, [&](StagedFile& staged) { return writeTga(pixels, staged.descriptor()); });
    if (kind == PageFormat::dds && isDdsPageSize(width, height))
        return writeStagedStream(file, [&](std::FILE* stream) { return writeDds(pixels.data(), width, stream); });
    if (kind == PageFormat::png)
        return writeStagedStream(file, [&](std::FILE* stream) { return PngFile::write(pixels, stream); });
    const ILenum type = typeFromPath(file.finalPath());
    if (type == IL_TYPE_UNKNOWN)
        return false;
    Image flipped;
    if (!copyFlipped(pixels, flipped))
        return false;
    return writeStagedStream(file, [&](std::FILE* stream) { return writeThroughLibrary(flipped, type, stream); });
}

namespace {

// A TGA or DDS file through the image library, once its header has shown
// that it fits `largestSide` and the file's length.
std::unique_ptr<PixelBuffer> loadThroughLibrary(const std::string& path, bool dds, int32_t largestSide,
                                                bool* fileHadAlpha, std::string& problem)
{
    struct stat status;
    if (stat(path.c_str(), &status) != 0) {
        problem.clear(); // missing, which callers say in their own words
        return nullptr;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = "is not a regular file";
        return nullptr;
    }
    ImageHeader header;
    if (!checkImageHeader(path, dds, uint64_t(status.st_size), largestSide, header, problem))
        return nullptr;
    Image image;
    if (ilLoadImage(path.c_str()) != IL_TRUE) {
        while (ilGetError() != IL_NO_ERROR) {
        }
        problem = "is damaged: the image library cannot decode it";
        return nullptr;
    }
    // A file stored bottom row first (TGA's usual origin) arrives that way;
    // turning it over makes row 0 the top row, where texture coordinate t is 0.
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT && !image.flip()) {
        problem = "is damaged: the image library cannot decode it";
        return nullptr;
    }
    if (fileHadAlpha != nullptr) {
        const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
        *fileHadAlpha = format == IL_RGBA || format == IL_BGRA || format == IL_LUMINANCE_ALPHA;
    }
    if (!image.convert(IL_RGBA) || image.data() == nullptr || image.width() != header.width ||
        image.height() != header.height) {
        problem = "is damaged: the image library cannot decode it";
        return nullptr;
    }
    auto pixels = std::make_unique<PixelBuffer>(header.width, header.height);
    std::memcpy(pixels->data(), image.data(), size_t(header.width) * size_t(header.height) * 4);
    return pixels;
}

} // namespace

std::unique_ptr<PixelBuffer> loadImageFile(const std::string& path, bool* fileHadAlpha, std::string* problem,
                                           int32_t largestSide)
{
    std::string reason;
    std::unique_ptr<PixelBuffer> pixels;
    const PageFormat::Kind kind = formatOf(path).kind();
    bool hadAlpha = false;
    if (kind == PageFormat::png) {
        pixels = PngFile::read(path, largestSide, hadAlpha, reason);
        if (pixels && fileHadAlpha != nullptr)
            *fileHadAlpha = hadAlpha;
    } else if (kind == PageFormat::tga || kind == PageFormat::dds) {
        pixels = loadThroughLibrary(path, kind == PageFormat::dds, largestSide, fileHadAlpha, reason);
    } else {
        reason = "is not a TGA, DDS or PNG file";
    }
    if (!pixels && problem != nullptr)
        *problem = reason;
    return pixels;
}

} // namespace glyphkiln
