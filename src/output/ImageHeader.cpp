/*
 * Reads only the leading bytes of a TGA or DDS file to learn its declared size and the fewest
 * bytes its pixel data could take. checkImageHeader picks the reader. It then refuses an empty
 * image, one wider or taller than `largestSide`, or one whose file is shorter than that smallest
 * size, and sets `problem` to a phrase about the file.
 */
#include "ImageHeader.h"

#include "../format/LittleEndian.h"

#include <cstdio>
#include <memory>

namespace glyphkiln {

namespace {

const size_t tgaHeaderBytes = 18;
// Four magic bytes plus the 124-byte header.
const size_t ddsHeaderBytes = 128;
// The DDS header's flag telling that it declares a depth (a volume texture).
const uint32_t ddsDepthFlag = 0x800000;

uint16_t read16(const uint8_t* bytes)
{
    return uint16_t(bytes[0] | (bytes[1] << 8));
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool readStart(const std::string& path, uint8_t* bytes, size_t count)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    // False when the file cannot be opened or holds fewer than `count` bytes; the deleter closes
    // the file on both paths.
    return file && std::fread(bytes, 1, count, file.get()) == count;
}

// TGA: 18 bytes, an image id, a palette, then the pixels, raw or run-length
// coded; one RLE packet holds up to 128 pixels in one pixel value.
bool readTga(const std::string& path, ImageHeader& header, std::string& problem)
{
    uint8_t bytes[tgaHeaderBytes];
    if (!readStart(path, bytes, sizeof bytes)) {
        problem = "is shorter than a TGA header";
        return false;
    }
    const uint8_t idLength = bytes[0];
    const uint8_t imageType = bytes[2];
    // Byte 1 marks a palette. Its entry count sits at byte 5 and its entry size in bits at byte 7,
    // rounded up to bytes: 256 entries of 24 bits take 768 bytes.
    const uint64_t paletteBytes = bytes[1] != 0 ? uint64_t(read16(bytes + 5)) * ((bytes[7] + 7u) / 8u) : 0;
    header.width = read16(bytes + 12);
    header.height = read16(bytes + 14);
    // Bits per pixel rounded up to whole bytes: 32 gives 4, 15 gives 2, and 0 gives 0, which is
    // refused below.
    const uint64_t pixelBytes = (bytes[16] + 7u) / 8u;
    const bool runLength = imageType >= 9 && imageType <= 11;
    if (!(runLength || (imageType >= 1 && imageType <= 3)) || pixelBytes == 0) {
        problem = "is not a TGA image of a kind pages are written in";
        return false;
    }
    const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
    // RLE at its most compact spends one count byte and one pixel value per 128 pixels. At 256 ×
    // 256 and 4 bytes a pixel, that gives 512 packets and 2,560 bytes, against 262,144 bytes raw.
    const uint64_t data = runLength ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    header.smallestFileBytes = tgaHeaderBytes + idLength + paletteBytes + data;
    return true;
}

// DDS: "DDS ", a 124-byte header, then the levels; the top level takes at
// least DXT1's 8 bytes per 4 × 4 block.
bool readDds(const std::string& path, ImageHeader& header, std::string& problem)
{
    uint8_t bytes[ddsHeaderBytes];
    if (!readStart(path, bytes, sizeof bytes) || readLittleEndian32(bytes) != 0x20534444u ||
        readLittleEndian32(bytes + 4) != 124) {
        problem = "is not a DDS file";
        return false;
    }
    const uint32_t flags = readLittleEndian32(bytes + 8);
    const uint32_t height = readLittleEndian32(bytes + 12);
    const uint32_t width = readLittleEndian32(bytes + 16);
    // A declared depth of 1 or less counts as flat.
    if ((flags & ddsDepthFlag) != 0 && readLittleEndian32(bytes + 24) > 1) {
        problem = "is a volume texture, not a page";
        return false;
    }
    // Sides over 65535 are refused, which also keeps the int32_t conversion below in range.
    if (width > 0xFFFFu || height > 0xFFFFu) {
        problem = "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    header.width = int32_t(width);
    header.height = int32_t(height);
    // Whole 4 × 4 blocks, rounded up, at 8 bytes each: 256 × 256 takes 64 × 64 blocks, which is
    // 32,768 bytes, plus the 128-byte header.
    header.smallestFileBytes = ddsHeaderBytes + uint64_t((width + 3) / 4) * uint64_t((height + 3) / 4) * 8;
    return true;
}

} // namespace

bool checkImageHeader(const std::string& path, bool dds, uint64_t bytes, int32_t largestSide, ImageHeader& header,
                      std::string& problem)
{
    if (!(dds ? readDds(path, header, problem) : readTga(path, header, problem)))
        return false;
    const std::string declared = std::to_string(header.width) + " x " + std::to_string(header.height);
    if (header.width <= 0 || header.height <= 0) {
        problem = "declares an empty image (" + declared + ")";
        return false;
    }
    if (header.width > largestSide || header.height > largestSide) {
        problem = "declares " + declared + " pixels, more than " + std::to_string(largestSide) + " in a direction";
        return false;
    }
    if (bytes < header.smallestFileBytes) {
        problem = "declares " + declared + " pixels, which take at least " +
                  std::to_string(header.smallestFileBytes) + " bytes, but the file has " + std::to_string(bytes);
        return false;
    }
    return true;
}

} // namespace glyphkiln
