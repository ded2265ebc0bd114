#include "DecodedImage.h"
#include "format/Pixels.h"
#include "image/Image.h"
#include "image/ImageFile.h"
#include "TestSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { test::startImages(); }

    // A 256 × 256 page with an opaque bar in rows 0 to 9 and a soft ramp below it.
    static std::unique_ptr<PixelBuffer> page()
    {
        auto image = std::make_unique<PixelBuffer>(256, 256);
        fillRect(*image, Rect{0, 0, 40, 10}, Color{255, 255, 255, 255});
        for (int32_t x = 0; x < 64; ++x)
            fillRect(*image, Rect{100 + x, 100, 1, 20}, Color{255, 255, 255, uint8_t(x * 4)});
        return image;
    }

    static std::vector<uint8_t> bytes(const PixelBuffer& image)
    {
        return std::vector<uint8_t>(image.data(), image.data() + 256 * 256 * 4);
    }

    test::TemporaryDirectory directory;
};

TEST_F(ImageFileTest, TgaHoldsThePageFlippedForTheWriterAndDecodesToIt)
{
    auto image = page();
    const std::vector<uint8_t> before = bytes(*image);
    StagedFile file(directory / "page.tga");
    ASSERT_TRUE(saveImageFile(*image, file));
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(bytes(*image), before) << "saving leaves the page unchanged";

    // The file stores rows bottom-up: its first stored row is the page's last row,
    // so the bar of rows 0 to 9 is in the last ten stored rows.
    const std::vector<uint8_t> raw = test::readFile(directory / "page.tga");
    ASSERT_GE(raw.size(), 18u + 256 * 256 * 4);
    EXPECT_EQ(raw[17] & 0x20, 0) << "bottom-left origin";
    EXPECT_EQ(std::vector<uint8_t>(raw.begin() + 8, raw.begin() + 12), std::vector<uint8_t>(4, 0))
        << "x and y origin are 0, not whatever memory held";
    const size_t pixelStart = 18 + raw[0];
    auto storedAlpha = [&](int row, int column) { return raw[pixelStart + (size_t(row) * 256 + column) * 4 + 3]; };
    EXPECT_EQ(storedAlpha(246, 0), 255);
    EXPECT_EQ(storedAlpha(255, 39), 255);
    EXPECT_EQ(storedAlpha(245, 0), 0);
    EXPECT_EQ(storedAlpha(0, 0), 0);

    const test::DecodedImage decoded = test::decodeImage(directory / "page.tga");
    ASSERT_TRUE(decoded.loaded);
    EXPECT_EQ(decoded.width, 256);
    EXPECT_EQ(decoded.height, 256);
    EXPECT_EQ(decoded.rgba, before);
}

// The TGA writer is the tool's own; its files must be those the image library
// writes for the flipped image, so that packages stay byte-identical. Colours
// that differ in every channel show a red-blue mix-up, odd sizes a row mix-up.
TEST_F(ImageFileTest, TgaIsByteForByteWhatTheLibraryWritesForTheFlippedImage)
{
    for (const auto& [w, h] : std::vector<std::pair<int32_t, int32_t>>{{256, 256}, {7, 5}, {1, 300}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto image = std::make_unique<PixelBuffer>(w, h);
        uint8_t* data = image->data();
        for (size_t i = 0; i < size_t(w) * size_t(h) * 4; ++i)
            data[i] = uint8_t(i * 7 + i / 4);
        const std::vector<uint8_t> before(data, data + size_t(w) * size_t(h) * 4);

        StagedFile file(directory / "own.tga");
        ASSERT_TRUE(saveImageFile(*image, file) && file.commit());
        EXPECT_EQ(std::vector<uint8_t>(image->data(), image->data() + before.size()), before);

        Image flipped;
        ASSERT_TRUE(flipped.defineRgba(uint32_t(w), uint32_t(h)));
        std::copy(before.begin(), before.end(), flipped.data());
        ASSERT_TRUE(flipped.flip());
        flipped.bind();
        const std::string libraryPath = directory / ("library" + std::to_string(w) + ".tga");
        ASSERT_EQ(ilSave(IL_TGA, libraryPath.c_str()), IL_TRUE);
        std::vector<uint8_t> expected = test::readFile(libraryPath);
        ASSERT_GE(expected.size(), 18u);
        std::fill(expected.begin() + 8, expected.begin() + 12, 0); // the origin the library leaves undefined
        EXPECT_EQ(test::readFile(directory / "own.tga"), expected);
    }
}

TEST_F(ImageFileTest, DdsIsDxt5WithEveryMipmapAndMatchesTheTgaAlpha)
{
    auto image = page();
    StagedFile tga(directory / "page.tga");
    StagedFile dds(directory / "page.dds");
    ASSERT_TRUE(saveImageFile(*image, tga) && tga.commit());
    ASSERT_TRUE(saveImageFile(*image, dds) && dds.commit());

    const std::vector<uint8_t> raw = test::readFile(directory / "page.dds");
    ASSERT_GE(raw.size(), 128u);
    auto word = [&](size_t offset) {
        return uint32_t(raw[offset]) | uint32_t(raw[offset + 1]) << 8 | uint32_t(raw[offset + 2]) << 16 |
               uint32_t(raw[offset + 3]) << 24;
    };
    EXPECT_EQ(std::string(raw.begin(), raw.begin() + 4), "DDS ");
    EXPECT_EQ(word(28), 9u) << "mipmap levels 256 down to 1";
    EXPECT_EQ(std::string(raw.begin() + 84, raw.begin() + 88), "DXT5");

    const test::DecodedImage fromTga = test::decodeImage(directory / "page.tga");
    const test::DecodedImage fromDds = test::decodeImage(directory / "page.dds");
    ASSERT_TRUE(fromTga.loaded && fromDds.loaded);
    ASSERT_EQ(fromDds.width, 256);
    ASSERT_EQ(fromDds.height, 256);
    int worst = 0;
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            worst = std::max(worst, std::abs(int(fromTga.alpha(x, y)) - int(fromDds.alpha(x, y))));
    // DXT5 keeps alpha with eight levels per 4 × 4 block; the image library,
    // which the package checker decodes pages with, reads the tool's files.
    EXPECT_LE(worst, 18);
    EXPECT_EQ(fromDds.alpha(5, 5), 255) << "the bar stays at the top";
    EXPECT_EQ(fromDds.alpha(5, 250), 0);
}

TEST_F(ImageFileTest, LoadingGivesBackThePageTopRowFirstInEveryFormat)
{
    auto image = page();
    const std::vector<uint8_t> before = bytes(*image);
    for (const std::string format : {"tga", "png", "dds"}) {
        StagedFile file(directory / ("page." + format));
        ASSERT_TRUE(saveImageFile(*image, file) && file.commit()) << format;
        bool hadAlpha = false;
        const std::unique_ptr<PixelBuffer> loaded = loadImageFile(directory / ("page." + format), &hadAlpha);
        ASSERT_TRUE(loaded) << format;
        EXPECT_TRUE(hadAlpha) << format;
        ASSERT_EQ(loaded->width(), 256);
        ASSERT_EQ(loaded->height(), 256);
        ASSERT_EQ(loaded->bytesPerPixel(), 4);
        const std::vector<uint8_t> after = bytes(*loaded);
        if (format != "dds") {
            EXPECT_EQ(after, before) << format;
        } else {
            EXPECT_EQ(after[(5 * 256 + 5) * 4 + 3], 255) << "the bar stays at the top";
            EXPECT_EQ(after[(250 * 256 + 5) * 4 + 3], 0);
        }
    }
    // An uncompressed 2 × 1 true-colour TGA without alpha.
    test::writeFile(directory / "rgb.tga", {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 0, 1, 2, 3, 4, 5, 6});
    bool hadAlpha = true;
    ASSERT_TRUE(loadImageFile(directory / "rgb.tga", &hadAlpha));
    EXPECT_FALSE(hadAlpha) << "a file without alpha is told apart after conversion";
    test::writeFile(directory / "broken.tga", {1, 2, 3});
    EXPECT_FALSE(loadImageFile(directory / "broken.tga"));
    EXPECT_FALSE(loadImageFile(directory / "missing.tga"));
}

// Pages are drawn into the tool's own pixel buffers; in every format, and
// whatever the case of the extension, the file is the one the same pixels
// give as a colour image under the lower-case extension, also when the buffer
// is written as greyscale, straight from its rows.
TEST_F(ImageFileTest, PixelBuffersAreWrittenLikeImagesOfTheSamePixels)
{
    auto image = page();
    PixelBuffer pixels(256, 256);
    std::copy(image->data(), image->data() + 256 * 256 * 4, pixels.data());
    for (const bool greyscale : {false, true}) {
        pixels.setGreyscale(greyscale);
        for (const std::string extension : {"tga", "TGA", "vda", "dds", "png"}) {
            SCOPED_TRACE(extension + (greyscale ? " greyscale" : ""));
            std::string lower = extension;
            std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower(c)); });
            StagedFile fromImage(directory / ("image." + lower));
            StagedFile fromPixels(directory / ("pixels." + extension));
            ASSERT_TRUE(saveImageFile(*image, fromImage) && fromImage.commit());
            ASSERT_TRUE(saveImageFile(pixels, fromPixels) && fromPixels.commit());
            const std::vector<uint8_t> expected = test::readFile(directory / ("image." + lower));
            EXPECT_GT(expected.size(), 100u);
            EXPECT_EQ(test::readFile(directory / ("pixels." + extension)), expected);
        }
    }
    // More rows than one system call takes pieces.
    PixelBuffer tall(3, 2000);
    for (size_t i = 0; i < 3 * 2000; ++i)
        std::fill_n(tall.data() + i * 4, 4, uint8_t(i * 13));
    for (const bool greyscale : {false, true}) {
        tall.setGreyscale(greyscale);
        StagedFile file(directory / (greyscale ? "grey.tga" : "colour.tga"));
        ASSERT_TRUE(saveImageFile(tall, file) && file.commit());
    }
    EXPECT_EQ(test::readFile(directory / "grey.tga"), test::readFile(directory / "colour.tga"));
    EXPECT_EQ(test::readFile(directory / "grey.tga").size(), 18u + 3 * 2000 * 4 + 532);
    StagedFile unknown(directory / "pixels.xyz");
    EXPECT_FALSE(saveImageFile(pixels, unknown));
    EXPECT_FALSE(test::exists(directory / "pixels.xyz"));
}

// Rows declared blank at the bottom go out in one piece; the file is the one
// the rows give one by one, however many rows are declared.
TEST_F(ImageFileTest, RowsDeclaredBlankGiveTheSameTgaFile)
{
    auto drawn = page(); // rows 0 to 119 hold pixels
    PixelBuffer blank(256, 256);
    for (PixelBuffer* pixels : {drawn.get(), &blank}) {
        pixels->setGreyscale(true);
        StagedFile reference(directory / "reference.tga");
        ASSERT_TRUE(saveImageFile(*pixels, reference) && reference.commit());
        const std::vector<uint8_t> expected = test::readFile(directory / "reference.tga");
        for (const int32_t from : {pixels == &blank ? -5 : 120, pixels == &blank ? 0 : 200, 256, 1000}) {
            SCOPED_TRACE((pixels == &blank ? "blank page, rows from " : "rows from ") + std::to_string(from));
            pixels->setBlankRowsFrom(from);
            EXPECT_EQ(pixels->blankRowsFrom(), std::clamp(from, 0, 256));
            StagedFile file(directory / "declared.tga");
            ASSERT_TRUE(saveImageFile(*pixels, file) && file.commit());
            EXPECT_EQ(test::readFile(directory / "declared.tga"), expected);
        }
    }
}

TEST_F(ImageFileTest, AnUnknownFormatWritesNothing)
{
    auto image = page();
    StagedFile file(directory / "page.xyz");
    EXPECT_FALSE(saveImageFile(*image, file));
    EXPECT_TRUE(test::listDirectory(directory.path()).empty());
}

TEST_F(ImageFileTest, FormatsTheLibraryCanWrite)
{
    const std::vector<std::pair<std::string, bool>> cases = {
        {"tga", true}, {"TGA", true}, {"dds", true}, {"png", true}, {"bmp", true}, {"xyz", false}, {"", false}, {"gif", false}};
    for (const auto& [format, writable] : cases)
        EXPECT_EQ(canWriteImageFormat(format), writable) << format;
}

} // namespace
} // namespace glyphkiln

namespace glyphkiln {
namespace {

// Pictures whose PNG file comes out at an exact multiple of 256 bytes, found
// by search over their contents, are written and read back pixel for pixel:
// the length of a file says nothing about whether writing it worked.
TEST_F(ImageFileTest, PngFilesOfEveryLengthAreWrittenAndReadBackExactly)
{
    uint32_t state = 12345;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    size_t multiples = 0;
    for (int attempt = 0; attempt < 4096 && multiples < 2; ++attempt) {
        // A glyph-like picture: a soft ramp with a few random pixels of every channel.
        PixelBuffer pixels(24 + attempt % 7, 16);
        for (int32_t i = 0; i < pixels.width() * pixels.height(); ++i) {
            uint8_t* p = pixels.data() + size_t(i) * 4;
            const bool noisy = next() % 8 == 0;
            for (int channel = 0; channel < 4; ++channel)
                p[channel] = noisy ? uint8_t(next() >> 24) : uint8_t(i * 3 + channel * 40);
        }
        const std::string path = directory / "picture.png";
        StagedFile file(path);
        ASSERT_TRUE(saveImageFile(pixels, file) && file.commit()) << "attempt " << attempt;
        const size_t length = test::readFile(path).size();
        if (length % 256 != 0)
            continue;
        ++multiples;
        SCOPED_TRACE("a PNG file of " + std::to_string(length) + " bytes");
        bool hadAlpha = false;
        std::string problem;
        const std::unique_ptr<PixelBuffer> loaded = loadImageFile(path, &hadAlpha, &problem);
        ASSERT_TRUE(loaded) << problem;
        EXPECT_TRUE(hadAlpha);
        ASSERT_EQ(loaded->width(), pixels.width());
        ASSERT_EQ(loaded->height(), pixels.height());
        EXPECT_TRUE(std::equal(pixels.data(), pixels.data() + size_t(pixels.width()) * pixels.height() * 4,
                               loaded->data()));
    }
    EXPECT_EQ(multiples, 2u) << "no picture gave a PNG file of a multiple of 256 bytes";
}

// Every file read is refused before its pixels are decoded when its header
// declares more than the limit or more than the file holds, with the reason.
TEST_F(ImageFileTest, ImagesDeclaringMoreThanTheyHoldOrTheLimitAreRefusedWithTheReason)
{
    const auto tga = [](uint8_t type, uint16_t width, uint16_t height, uint8_t bits, size_t dataBytes) {
        std::vector<uint8_t> bytes = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(width), uint8_t(width >> 8),
                                      uint8_t(height), uint8_t(height >> 8), bits, 8};
        bytes.resize(bytes.size() + dataBytes, 0x7f);
        return bytes;
    };
    const auto dds = [](uint32_t width, uint32_t height, const char* fourCc, uint32_t levels, size_t dataBytes) {
        std::vector<uint8_t> bytes(128 + dataBytes, 0);
        const auto put = [&bytes](size_t at, uint32_t value) {
            for (int i = 0; i < 4; ++i)
                bytes[at + size_t(i)] = uint8_t(value >> (8 * i));
        };
        std::copy_n("DDS ", 4, bytes.begin());
        put(4, 124);
        put(8, 0x1007 | (levels > 1 ? 0x20000 : 0));
        put(12, height);
        put(16, width);
        put(28, levels);
        put(76, 32);
        put(80, 4);
        std::copy_n(fourCc, 4, bytes.begin() + 84);
        return bytes;
    };
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        std::string problem; // empty: the file is read
    };
    const std::vector<Case> cases = {
        {"square.tga", tga(2, 4, 4, 32, 64), ""},
        {"header-only.tga", tga(2, 65535, 65535, 32, 0), "declares 65535 x 65535 pixels, more than 2048"},
        {"short.tga", tga(2, 64, 64, 32, 100), "take at least 16402 bytes, but the file has 118"},
        {"short-rle.tga", tga(10, 2048, 2048, 32, 100), "take at least 163858 bytes"},
        {"colour-mapped.tga", tga(1, 4, 4, 8, 16), "type 1, 8 bits"},
        {"empty.tga", tga(2, 0, 4, 32, 0), "declares an empty image (0 x 4)"},
        {"dxt5.dds", dds(8, 8, "DXT5", 4, 4 * 16 + 3 * 16), ""},
        {"huge.dds", dds(65535, 65535, "DXT5", 1, 0), "declares 65535 x 65535 pixels, more than 2048"},
        {"short-levels.dds", dds(8, 8, "DXT5", 4, 4 * 16 + 2 * 16), "take at least 240 bytes, but the file has 224"},
        {"too-many-levels.dds", dds(8, 8, "DXT5", 9, 4096), "declares 9 mipmap levels; its size has 4"},
        {"other-format.dds", dds(8, 8, "ATI2", 1, 4096), "a DDS format pages are never written in"},
        {"huge-linear-size.dds",
         [&] {
             std::vector<uint8_t> bytes = dds(8, 8, "DXT5", 1, 4 * 16);
             bytes[10] |= 0x08; // the linear-size flag, 0x80000
             std::fill_n(bytes.begin() + 20, 4, 0xff);
             return bytes;
         }(),
         "declares 4294967295 bytes for its first level, which holds 64"},
        {"not.dds", std::vector<uint8_t>(200, 0), "is not a DDS file"},
        {"page.bmp", std::vector<uint8_t>(200, 0), "is not a TGA, DDS or PNG file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(directory / c.name, c.bytes);
        std::string problem;
        const std::unique_ptr<PixelBuffer> loaded = loadImageFile(directory / c.name, nullptr, &problem, 2048);
        EXPECT_EQ(loaded != nullptr, c.problem.empty()) << problem;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    }
    std::string problem = "unchanged";
    EXPECT_FALSE(loadImageFile(directory / "missing.tga", nullptr, &problem));
    EXPECT_EQ(problem, "") << "a missing file is told by the caller";
}

} // namespace
} // namespace glyphkiln
