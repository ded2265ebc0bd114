#include "ImageHeader.h"

#include "../format/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace glyphkiln {

namespace {

const size_t tgaHeaderBytes = 18;
const size_t ddsHeaderBytes = 128;
// The DDS header's flags telling that it declares a mipmap count and a depth
// (a volume texture), and its pixel format's flags for a four-character code
// and for RGB pixels.
const uint32_t ddsMipmapCountFlag = 0x20000;
// The flags telling that the header declares a row pitch or the first level's size.
const uint32_t ddsPitchFlag = 0x8;
const uint32_t ddsLinearSizeFlag = 0x80000;
const uint32_t ddsDepthFlag = 0x800000;
const uint32_t ddsFourCcFlag = 0x4;
const uint32_t ddsRgbFlag = 0x40;
// The second capabilities word's flags of a cube map and a volume texture.
const uint32_t ddsCubeMapFlag = 0x200;
const uint32_t ddsVolumeFlag = 0x200000;

// True when the red, green, blue and alpha masks of 32-bit DDS pixels (alpha
// may be absent) each pick a different whole byte.
bool hasByteMasks(const uint8_t* masks)
{
    uint32_t seen = 0;
    for (int channel = 0; channel < 4; ++channel) {
        const uint32_t mask = readLittleEndian32(masks + 4 * channel);
        const bool wholeByte = mask == 0xFFu || mask == 0xFF00u || mask == 0xFF0000u || mask == 0xFF000000u;
        if ((channel == 3 && mask == 0) || (wholeByte && (seen & mask) == 0))
            seen |= mask;
        else
            return false;
    }
    return true;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool readStart(const std::string& path, uint8_t* bytes, size_t count)
{
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    return file && std::fread(bytes, 1, count, file.get()) == count;
}

// TGA: 18 bytes, an image id, then the pixels, raw or run-length coded; one
// RLE packet holds up to 128 pixels in one pixel value. Pages are true colour
// (types 2 and 10, 24 or 32 bits) or grey (type 3, 8 bits), the kinds the
// engine loads; colour-mapped files are refused.
bool readTga(const std::string& path, ImageHeader& header, std::string& problem)
{
    uint8_t bytes[tgaHeaderBytes];
    if (!readStart(path, bytes, sizeof bytes)) {
        problem = "is shorter than a TGA header";
        return false;
    }
    const uint8_t idLength = bytes[0];
    const uint8_t imageType = bytes[2];
    const uint8_t bits = bytes[16];
    const bool trueColour = (imageType == 2 || imageType == 10) && (bits == 24 || bits == 32);
    const bool grey = imageType == 3 && bits == 8;
    if (bytes[1] != 0 || !(trueColour || grey)) {
        problem = "is a kind of TGA image (type " + std::to_string(imageType) + ", " + std::to_string(bits) +
                  " bits) the engine does not load; pages are true colour or grey";
        return false;
    }
    header.width = readLittleEndian16(bytes + 12);
    header.height = readLittleEndian16(bytes + 14);
    const uint64_t pixelBytes = bits / 8u;
    const uint64_t pixels = uint64_t(header.width) * uint64_t(header.height);
    const uint64_t data = imageType == 10 ? (pixels + 127) / 128 * (1 + pixelBytes) : pixels * pixelBytes;
    header.smallestFileBytes = tgaHeaderBytes + idLength + data;
    return true;
}

// DDS: "DDS ", a 124-byte header, then every level it declares, each half the
// size of the one before. Pages are DXT1, DXT3 or DXT5 blocks or 32-bit
// pixels; other formats are refused.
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
    const uint32_t declaredLevels = (flags & ddsMipmapCountFlag) != 0 ? readLittleEndian32(bytes + 28) : 1;
    const uint32_t formatFlags = readLittleEndian32(bytes + 80);
    const uint32_t fourCc = readLittleEndian32(bytes + 84);
    if (((flags & ddsDepthFlag) != 0 && readLittleEndian32(bytes + 24) > 1) ||
        (readLittleEndian32(bytes + 112) & (ddsCubeMapFlag | ddsVolumeFlag)) != 0) {
        problem = "is a cube map or a volume texture, not a page";
        return false;
    }
    if (width > 0xFFFFu || height > 0xFFFFu) {
        problem = "declares " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    uint64_t blockBytes = 0;
    if ((formatFlags & ddsFourCcFlag) != 0 && fourCc == 0x31545844u) // "DXT1"
        blockBytes = 8;
    else if ((formatFlags & ddsFourCcFlag) != 0 && (fourCc == 0x33545844u || fourCc == 0x35545844u)) // DXT3, DXT5
        blockBytes = 16;
    else if ((formatFlags & ddsFourCcFlag) != 0 || (formatFlags & ddsRgbFlag) == 0 ||
             readLittleEndian32(bytes + 88) != 32 || !hasByteMasks(bytes + 92)) {
        problem = "is in a DDS format pages are never written in (not DXT1, DXT3, DXT5 or 32-bit pixels)";
        return false;
    }
    uint32_t levels = 1;
    while ((width >> levels) > 0 || (height >> levels) > 0)
        ++levels;
    if (declaredLevels > levels) {
        problem = "declares " + std::to_string(declaredLevels) + " mipmap levels; its size has " +
                  std::to_string(levels);
        return false;
    }
    // The image library sizes its buffer by the pitch or linear size the
    // header declares, not by the image: a value beyond the first level's row
    // or bytes would have it take gigabytes for a few bytes of file.
    const uint64_t rowBytes = blockBytes != 0 ? (uint64_t(width) + 3) / 4 * blockBytes : uint64_t(width) * 4;
    const uint64_t firstLevelBytes = blockBytes != 0 ? rowBytes * ((uint64_t(height) + 3) / 4) : rowBytes * height;
    const uint64_t pitchOrSize = readLittleEndian32(bytes + 20);
    if (((flags & ddsPitchFlag) != 0 && pitchOrSize > rowBytes) ||
        ((flags & ddsLinearSizeFlag) != 0 && pitchOrSize > firstLevelBytes)) {
        problem = "declares " + std::to_string(pitchOrSize) + " bytes for its first level, which holds " +
                  std::to_string(firstLevelBytes);
        return false;
    }
    header.width = int32_t(width);
    header.height = int32_t(height);
    header.smallestFileBytes = ddsHeaderBytes;
    for (uint32_t level = 0; level < std::max(declaredLevels, 1u); ++level) {
        const uint64_t w = std::max(width >> level, 1u);
        const uint64_t h = std::max(height >> level, 1u);
        header.smallestFileBytes += blockBytes != 0 ? (w + 3) / 4 * ((h + 3) / 4) * blockBytes : w * h * 4;
    }
    return true;
}

} // namespace

uint64_t largestImageFileBytes(bool dds, int32_t largestSide)
{
    const uint64_t pixels = uint64_t(largestSide) * uint64_t(largestSide);
    // TGA: header, id, the pixels, and room for its extension area and footer.
    if (!dds)
        return tgaHeaderBytes + 255 + pixels * 5 + 4096;
    // DDS: header, the DX10 extension, and the levels (at most a third more
    // than the top level).
    return ddsHeaderBytes + 20 + pixels * 4 * 4 / 3 + 4096;
}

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
