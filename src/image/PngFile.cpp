/*
 * Reads and writes 8-bit RGBA PNG files through libpng's simplified interface; each call keeps its
 * png_image in a PngImage, which frees it on every return. Writing sets the size and format, then
 * flushes the stream so that a late buffered failure is reported. Reading parses the header alone
 * and refuses oversize images. It then has libpng convert the file to RGBA into a buffer of the
 * declared size.
 */
#include "PngFile.h"

#include <png.h>

namespace glyphkiln {

namespace {

// libpng's simplified interface reports errors through the image and never
// jumps out of the caller; this frees what it holds on every path.
struct PngImage {
    png_image image{};
    // libpng requires the version to be set in a zeroed image before any call.
    PngImage() { image.version = PNG_IMAGE_VERSION; }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { png_image_free(&image); }
};

} // namespace

bool PngFile::write(const PixelBuffer& pixels, std::FILE* stream)
{
    if (pixels.width() <= 0 || pixels.height() <= 0)
        return false;
    PngImage png;
    png.image.width = png_uint_32(pixels.width());
    png.image.height = png_uint_32(pixels.height());
    png.image.format = PNG_FORMAT_RGBA;
    // RGBA packs four bytes per pixel, so a row 3 pixels wide is 12 bytes.
    const png_int_32 stride = png_int_32(PNG_IMAGE_ROW_STRIDE(png.image));
    return png_image_write_to_stdio(&png.image, stream, 0, pixels.data(), stride, nullptr) != 0 &&
           std::fflush(stream) == 0;
}

std::unique_ptr<PixelBuffer> PngFile::read(const std::string& path, int32_t largestSide, bool& hadAlpha,
                                           std::string& problem)
{
    PngImage png;
    if (png_image_begin_read_from_file(&png.image, path.c_str()) == 0) {
        problem = png.image.message;
        return nullptr;
    }
    if (png.image.width > png_uint_32(largestSide) || png.image.height > png_uint_32(largestSide)) {
        problem = "declares " + std::to_string(png.image.width) + " x " + std::to_string(png.image.height) +
                  " pixels, more than " + std::to_string(largestSide) + " in a direction";
        return nullptr;
    }
    // Read before the next line replaces the file's own format with the RGBA output wanted.
    hadAlpha = (png.image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.image.format = PNG_FORMAT_RGBA;
    auto pixels = std::make_unique<PixelBuffer>(int32_t(png.image.width), int32_t(png.image.height));
    const png_int_32 stride = png_int_32(PNG_IMAGE_ROW_STRIDE(png.image));
    if (png_image_finish_read(&png.image, nullptr, pixels->data(), stride, nullptr) == 0) {
        problem = png.image.message;
        return nullptr;
    }
    return pixels;
}

} // namespace glyphkiln
