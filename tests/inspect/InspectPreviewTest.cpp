#include "InspectFixture.h"
#include "PreviewPicture.h"
#include "image/ImageFile.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace glyphkiln::test {
namespace {

using InspectPreviewTest = InspectFixture;

struct Picture {
    std::unique_ptr<PixelBuffer> image;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* pixel(int32_t x, int32_t y) const { return image->data() + (size_t(y) * size_t(width) + x) * 4; }
};

Picture loadPicture(const std::string& path)
{
    Picture picture;
    picture.image = loadImageFile(path);
    if (picture.image) {
        picture.width = picture.image->width();
        picture.height = picture.image->height();
    }
    return picture;
}

int32_t maximumHeight(const FontData& data)
{
    int32_t height = 0;
    for (size_t code = 0; code < 255; ++code)
        height = std::max(height, data.glyphs[code].height);
    return height;
}

// At scale 0.25 the 12 file is drawn with useScale 4 × 0.25 = 1: each glyph
// must be its page region, blended over black, at the pen position, and the
// pen must move on by xSkip. A colour code between the glyphs draws nothing
// and turns the second glyph cyan.
TEST_F(InspectPreviewTest, AtUseScaleOneAGlyphIsItsPageRegionPixelForPixel)
{
    const FontData data = fontData(12);
    const GlyphRecord& h = data.glyphs['H'];
    ASSERT_GT(h.imageWidth, 0);
    ASSERT_LE(h.imageWidth, h.xSkip) << "the two quads must not overlap for this comparison";
    const Picture page = loadPicture(package + "/dejavu_sans_0_12.tga");
    ASSERT_TRUE(page.image);

    const RunResult result = inspect({"--preview", "p.png", "--scale", "0.25", "--text", "H^5H", "--color", "ffffff",
                                      "--background", "000000", "dejavu_sans"});
    ASSERT_EQ(result.exitStatus, 0) << result.out << result.err;
    EXPECT_NE(result.out.find("uses fontImage_12.dat, useScale 1,"), std::string::npos) << result.out;
    const Picture preview = loadPicture(work / "p.png");
    ASSERT_TRUE(preview.image);

    const int32_t margin = PreviewPicture::margin;
    const int32_t top = margin + maximumHeight(data) - h.top;
    const int32_t lefts[2] = {margin, margin + h.xSkip};
    const int tints[2][3] = {{255, 255, 255}, {0, 255, 255}};
    const int32_t pageX = int32_t(std::lround(h.s * 256));
    const int32_t pageY = int32_t(std::lround(h.t * 256));
    ASSERT_GE(preview.width, lefts[1] + h.imageWidth);
    ASSERT_GE(preview.height, top + h.imageHeight);

    int mismatches = 0;
    std::string first;
    for (int32_t y = 0; y < preview.height; ++y) {
        for (int32_t x = 0; x < preview.width; ++x) {
            uint8_t expected[4] = {0, 0, 0, 255};
            for (int copy = 0; copy < 2; ++copy) {
                const int32_t left = lefts[copy];
                if (x >= left && x < left + h.imageWidth && y >= top && y < top + h.imageHeight) {
                    const uint8_t* texel = page.pixel(pageX + x - left, pageY + y - top);
                    for (int channel = 0; channel < 3; ++channel)
                        expected[channel] =
                            uint8_t(std::lround(texel[channel] * texel[3] / 255.0 * tints[copy][channel] / 255.0));
                }
            }
            const uint8_t* actual = preview.pixel(x, y);
            if (std::memcmp(actual, expected, 4) != 0 && mismatches++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(actual[0]) +
                        " instead of " + std::to_string(expected[0]);
        }
    }
    EXPECT_EQ(mismatches, 0) << first;

    // The region is not blank, so the comparison above saw the glyph itself.
    int inked = 0;
    for (int32_t y = 0; y < h.imageHeight; ++y)
        for (int32_t x = 0; x < h.imageWidth; ++x)
            inked += page.pixel(pageX + x, pageY + y)[3] > 0;
    EXPECT_GT(inked, h.imageWidth);
}

// Each escape ^1 to ^9 switches what follows to the engine's table colour and
// ^0 back to the text colour: at useScale 1 a fully covered texel of each "H"
// shows exactly the colour it was drawn in.
TEST_F(InspectPreviewTest, ColourEscapesColourTheFollowingText)
{
    const FontData data = fontData(12);
    const GlyphRecord& h = data.glyphs['H'];
    ASSERT_LE(h.imageWidth, h.xSkip);
    const Picture page = loadPicture(package + "/dejavu_sans_0_12.tga");
    ASSERT_TRUE(page.image);
    const int32_t pageX = int32_t(std::lround(h.s * 256));
    const int32_t pageY = int32_t(std::lround(h.t * 256));
    int32_t solidX = -1, solidY = -1;
    for (int32_t y = 0; y < h.imageHeight && solidX < 0; ++y)
        for (int32_t x = 0; x < h.imageWidth && solidX < 0; ++x)
            if (page.pixel(pageX + x, pageY + y)[0] == 255 && page.pixel(pageX + x, pageY + y)[3] == 255)
                solidX = x, solidY = y;
    ASSERT_GE(solidX, 0) << "a 12-point H has fully covered stem texels";

    const RunResult result = inspect({"--preview", "p.png", "--scale", "0.25", "--text",
                                      "H^1H^2H^3H^4H^5H^6H^7H^8H^9H^0H", "--color", "40c0ff", "--background", "000000",
                                      "dejavu_sans"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    const Picture preview = loadPicture(work / "p.png");
    ASSERT_TRUE(preview.image);
    const Color expected[] = {{0x40, 0xc0, 0xff, 255}, {255, 0, 0, 255},     {0, 255, 0, 255},     {255, 255, 0, 255},
                              {0, 0, 255, 255},        {0, 255, 255, 255},   {255, 0, 255, 255},   {255, 255, 255, 255},
                              {128, 128, 128, 255},    {0, 0, 0, 255},       {0x40, 0xc0, 0xff, 255}};
    const int32_t top = PreviewPicture::margin + maximumHeight(data) - h.top;
    for (int32_t copy = 0; copy < 11; ++copy) {
        const uint8_t* drawn = preview.pixel(PreviewPicture::margin + copy * h.xSkip + solidX, top + solidY);
        EXPECT_EQ(drawn[0], expected[copy].r) << "H number " << copy;
        EXPECT_EQ(drawn[1], expected[copy].g) << "H number " << copy;
        EXPECT_EQ(drawn[2], expected[copy].b) << "H number " << copy;
    }
}

// The preview text is typed in UTF-8 and reaches the glyphs through the
// package's code page: "Привет" under CP1251 is drawn with the codes CP1251
// gives those letters, which Latin-1 gives "Ïðèâåò". A character the code
// page has no code for is refused, naming it, before anything is written.
TEST_F(InspectPreviewTest, PreviewTextGoesThroughTheCodePage)
{
    const std::vector<std::string> common = {"--preview", "p.png", "--scale", "0.5", "dejavu_sans"};
    auto preview = [&](std::vector<std::string> arguments, const std::string& file) {
        arguments.insert(arguments.end(), common.begin(), common.end());
        arguments[arguments.size() - 4] = file;
        return inspect(arguments);
    };
    const RunResult cyrillic = preview({"--text", "Привет", "--code-page", "CP1251"}, "cyrillic.png");
    ASSERT_EQ(cyrillic.exitStatus, 0) << cyrillic.err;
    const RunResult latin = preview({"--text", "Ïðèâåò"}, "latin.png");
    ASSERT_EQ(latin.exitStatus, 0) << latin.err;
    const Picture cyrillicPicture = loadPicture(work / "cyrillic.png");
    const Picture latinPicture = loadPicture(work / "latin.png");
    ASSERT_TRUE(cyrillicPicture.image && latinPicture.image);
    ASSERT_EQ(cyrillicPicture.width, latinPicture.width);
    ASSERT_EQ(cyrillicPicture.height, latinPicture.height);
    const size_t bytes = size_t(latinPicture.width) * size_t(latinPicture.height) * 4;
    EXPECT_EQ(std::memcmp(cyrillicPicture.image->data(), latinPicture.image->data(), bytes), 0);
    int inked = 0;
    for (int32_t y = 0; y < latinPicture.height; ++y)
        for (int32_t x = 0; x < latinPicture.width; ++x)
            inked += latinPicture.pixel(x, y)[0] > 100;
    EXPECT_GT(inked, 50) << "six glyphs were drawn";

    struct Refusal {
        std::vector<std::string> options;
        std::string error;
    };
    const std::vector<Refusal> refusals = {
        {{"--text", "Привет"},
         "Error: The character \"П\" (U+041F) of the preview text has no code in Latin-1; name the package's code "
         "page with --code-page."},
        {{"--text", "Où?", "--code-page", "CP1251"},
         "Error: The character \"ù\" (U+00F9) of the preview text has no code in CP1251."},
        {{"--text", "caf\xE9"}, "Error: The preview text is not valid UTF-8."},
    };
    for (const Refusal& refusal : refusals) {
        const RunResult result = preview(refusal.options, "refused.png");
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(result.err, refusal.error + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(exists(work / "refused.png"));
    }
}

// With a character map "я" is drawn with the code the map gives it, 0xB6,
// which holds "¶" in plain Windows-1251.
TEST_F(InspectPreviewTest, PreviewTextGoesThroughTheCharacterMap)
{
    const std::string map = "0xB6 U+044F\n";
    writeFile(work / "ru.map", std::vector<uint8_t>(map.begin(), map.end()));
    const RunResult mapped = inspect({"--code-page", "CP1251", "--char-map", "ru.map", "--text", "\xD1\x8F",
                                      "--scale", "1", "--preview", "mapped.png", "dejavu_sans"});
    ASSERT_EQ(mapped.exitStatus, 0) << mapped.err;
    const RunResult pilcrow = inspect(
        {"--code-page", "CP1251", "--text", "\xC2\xB6", "--scale", "1", "--preview", "pilcrow.png", "dejavu_sans"});
    ASSERT_EQ(pilcrow.exitStatus, 0) << pilcrow.err;
    EXPECT_TRUE(readFile(work / "mapped.png") == readFile(work / "pilcrow.png"));

    const RunResult refused = inspect({"--char-map", "missing.map", "--text", "x", "--preview", "refused.png",
                                       "dejavu_sans"});
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err, "Error: Unable to read the character map \"missing.map\".\n");
    EXPECT_FALSE(exists(work / "refused.png"));
}

// At useScale 2 (the 48 file at scale 2) the glyph is magnified bilinearly:
// nothing lands outside its doubled quad, every texel deep inside a stroke
// becomes a solid 2 × 2 block at its doubled place, and the edges only lose
// coverage (transparent texels are black, so filtering darkens the rim).
TEST_F(InspectPreviewTest, MagnifiedGlyphFillsItsScaledQuad)
{
    const FontData data = fontData(48);
    const GlyphRecord& h = data.glyphs['H'];
    const Picture page = loadPicture(package + "/" + h.shaderName.substr(6, h.shaderName.size() - 10) + ".tga");
    ASSERT_TRUE(page.image) << h.shaderName;
    const RunResult result =
        inspect({"--preview", "p.png", "--scale", "2", "--text", "H", "--background", "000000", "dejavu_sans"});
    ASSERT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_NE(result.out.find("uses fontImage_48.dat, useScale 2,"), std::string::npos) << result.out;
    const Picture preview = loadPicture(work / "p.png");
    ASSERT_TRUE(preview.image);

    const int32_t left = PreviewPicture::margin;
    const int32_t top = PreviewPicture::margin + 2 * (maximumHeight(data) - h.top);
    double drawn = 0;
    int outside = 0;
    for (int32_t y = 0; y < preview.height; ++y) {
        for (int32_t x = 0; x < preview.width; ++x) {
            const uint8_t value = preview.pixel(x, y)[0];
            const bool inQuad = x >= left && x < left + 2 * h.imageWidth && y >= top && y < top + 2 * h.imageHeight;
            if (inQuad)
                drawn += value;
            else
                outside += value != 0;
        }
    }
    EXPECT_EQ(outside, 0);

    const int32_t pageX = int32_t(std::lround(h.s * 256));
    const int32_t pageY = int32_t(std::lround(h.t * 256));
    auto solid = [&](int32_t x, int32_t y) {
        const uint8_t* texel = page.pixel(pageX + x, pageY + y);
        return texel[0] == 255 && texel[3] == 255;
    };
    double source = 0;
    int interior = 0, wrong = 0;
    for (int32_t y = 0; y < h.imageHeight; ++y) {
        for (int32_t x = 0; x < h.imageWidth; ++x) {
            source += page.pixel(pageX + x, pageY + y)[3];
            bool deep = true;
            for (int32_t dy = -1; dy <= 1; ++dy)
                for (int32_t dx = -1; dx <= 1; ++dx)
                    deep = deep && solid(x + dx, y + dy);
            if (!deep)
                continue;
            ++interior;
            for (int32_t dy = 0; dy < 2; ++dy)
                for (int32_t dx = 0; dx < 2; ++dx)
                    wrong += preview.pixel(left + 2 * x + dx, top + 2 * y + dy)[0] != 255;
        }
    }
    EXPECT_GT(interior, 20) << "the stems of a 48-point H are several texels wide";
    EXPECT_EQ(wrong, 0);
    ASSERT_GT(source, 0);
    EXPECT_LE(drawn / source, 4.0 + 1e-6);
    EXPECT_GE(drawn / source, 3.0);
}

// Ink of a preview drawn white on black: its bounding box, the pixels caught
// between background and full coverage (the blur of the edges), and the
// squared differences of neighbouring pixels (how steep the edges are).
struct Ink {
    int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    int midTones = 0;
    double edgeEnergy = 0;
};

Ink inkOf(const Picture& picture)
{
    Ink ink;
    for (int32_t y = 0; y < picture.height; ++y) {
        for (int32_t x = 0; x < picture.width; ++x) {
            const int value = picture.pixel(x, y)[0];
            if (value > 0) {
                ink.left = std::min(ink.left, x);
                ink.top = std::min(ink.top, y);
                ink.right = std::max(ink.right, x);
                ink.bottom = std::max(ink.bottom, y);
            }
            ink.midTones += value > 32 && value < 224;
            if (x + 1 < picture.width) {
                const int step = int(picture.pixel(x + 1, y)[0]) - value;
                ink.edgeEnergy += double(step * step);
            }
        }
    }
    return ink;
}

// A package rendered twice as large with half the glyph scale draws the same
// line in the same place; magnified as a 1080p screen shows the 640 x 480 GUI
// (scale 2.25), its edges are steeper and less blurred than the plain package's.
TEST_F(InspectPreviewTest, ASupersampledPackageDrawsTheSameTextWithSharperEdges)
{
    const RunResult converted =
        runConverter({dejaVuSans, "-name", "sharp", "-supersample", "2", "-pageSize", "512"}, work.path());
    ASSERT_EQ(converted.exitStatus, 0) << converted.err;

    auto preview = [&](const std::string& directory, const char* scale) {
        const std::string path = directory + "_" + scale + ".png";
        const RunResult result = inspect({"--preview", path, "--scale", scale, "--text", "Hamburgefonts Quiz",
                                          "--color", "ffffff", "--background", "000000", "--width", "1200",
                                          directory});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        const Picture picture = loadPicture(work / path);
        EXPECT_TRUE(picture.image) << path;
        return picture.image ? inkOf(picture) : Ink{};
    };

    const Ink plain = preview("dejavu_sans", "1");
    const Ink sharp = preview("sharp", "1");
    ASSERT_GE(plain.right, 0);
    EXPECT_GT(plain.right - plain.left, 300) << "the whole line is drawn";
    EXPECT_NEAR(sharp.left, plain.left, 2);
    EXPECT_NEAR(sharp.top, plain.top, 2);
    EXPECT_NEAR(sharp.right, plain.right, 2);
    EXPECT_NEAR(sharp.bottom, plain.bottom, 2);

    const Ink plainMagnified = preview("dejavu_sans", "2.25");
    const Ink sharpMagnified = preview("sharp", "2.25");
    EXPECT_LT(sharpMagnified.midTones, plainMagnified.midTones * 7 / 10);
    EXPECT_GT(sharpMagnified.edgeEnergy, plainMagnified.edgeEnergy * 1.3);
}

// The file is chosen by scale: up to the small limit the 12 file, up to the
// medium limit the 24 file, above it the 48 file.
TEST_F(InspectPreviewTest, TheFileFollowsTheScaleLimits)
{
    struct Case {
        std::vector<std::string> options;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {{"--scale", "0.3"}, "uses fontImage_12.dat, useScale 1.2,"},
        {{"--scale", "0.31"}, "uses fontImage_24.dat, useScale 0.62,"},
        {{"--scale", "0.6"}, "uses fontImage_24.dat, useScale 1.2,"},
        {{"--scale", "0.61"}, "uses fontImage_48.dat, useScale 0.61,"},
        {{"--scale", "0.25", "--small-limit", "0.2"}, "uses fontImage_24.dat, useScale 0.5,"},
        {{"--scale", "0.5", "--medium-limit", "0.4"}, "uses fontImage_48.dat, useScale 0.5,"},
        // The Dark Mod switches at 0.15 and 0.3; limits given still win.
        {{"--engine", "tdm", "--scale", "0.15"}, "uses fontImage_12.dat, useScale 0.6,"},
        {{"--engine", "tdm", "--scale", "0.16"}, "uses fontImage_24.dat, useScale 0.32,"},
        {{"--engine", "tdm", "--scale", "0.31"}, "uses fontImage_48.dat, useScale 0.31,"},
        {{"--engine", "tdm", "--scale", "0.25", "--small-limit", "0.3"}, "uses fontImage_12.dat, useScale 1,"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = c.options;
        arguments.insert(arguments.end(), {"--preview", "p.png", "--text", "x", "dejavu_sans"});
        const RunResult result = inspect(arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_NE(result.out.find(c.expected), std::string::npos) << c.expected << "\n" << result.out;
    }
}

} // namespace
} // namespace glyphkiln::test
