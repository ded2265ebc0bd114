#include "Package.h"

#include "glyph/FontEngine.h"

#include <cstring>

namespace glyphkiln::test {

namespace {

int32_t int32At(const std::vector<uint8_t>& b, size_t offset)
{
    return int32_t(uint32_t(b[offset]) | uint32_t(b[offset + 1]) << 8 | uint32_t(b[offset + 2]) << 16 |
                   uint32_t(b[offset + 3]) << 24);
}

float floatAt(const std::vector<uint8_t>& b, size_t offset)
{
    const int32_t bits = int32At(b, offset);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

std::string stringAt(const std::vector<uint8_t>& b, size_t offset, size_t width)
{
    std::string text(b.begin() + long(offset), b.begin() + long(offset + width));
    return text.substr(0, text.find('\0'));
}

uint32_t bigEndian(const std::vector<uint8_t>& b, size_t offset, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | b[offset + size_t(i)];
    return value;
}

} // namespace

std::vector<uint8_t> FontData::recordBytes(int32_t code) const
{
    return std::vector<uint8_t>(bytes.begin() + code * 80, bytes.begin() + code * 80 + 80);
}

FontData readFontData(const std::string& path)
{
    FontData data;
    data.bytes = readFile(path);
    data.complete = data.bytes.size() == 20548;
    if (!data.complete)
        return data;
    for (size_t code = 0; code < 256; ++code) {
        const size_t o = code * 80;
        GlyphRecord& r = data.records[code];
        r.height = int32At(data.bytes, o);
        r.top = int32At(data.bytes, o + 4);
        r.bottom = int32At(data.bytes, o + 8);
        r.pitch = int32At(data.bytes, o + 12);
        r.xSkip = int32At(data.bytes, o + 16);
        r.imageWidth = int32At(data.bytes, o + 20);
        r.imageHeight = int32At(data.bytes, o + 24);
        r.s = floatAt(data.bytes, o + 28);
        r.t = floatAt(data.bytes, o + 32);
        r.s2 = floatAt(data.bytes, o + 36);
        r.t2 = floatAt(data.bytes, o + 40);
        r.glyph = uint32_t(int32At(data.bytes, o + 44));
        r.shaderName = stringAt(data.bytes, o + 48, 32);
    }
    data.glyphScale = floatAt(data.bytes, 20480);
    data.name = stringAt(data.bytes, 20484, 64);
    return data;
}

std::string fontWithBrokenGlyph(const TemporaryDirectory& directory, char character)
{
    FontEngine engine;
    auto face = engine.openFace(dejaVuSans);
    const uint32_t glyph = face->getGlyphIndex(character);

    std::vector<uint8_t> font = readFile(dejaVuSans);
    size_t loca = 0, glyf = 0, head = 0;
    const uint32_t tables = bigEndian(font, 4, 2);
    for (uint32_t i = 0; i < tables; ++i) {
        const size_t entry = 12 + 16 * size_t(i);
        const std::string tag(font.begin() + long(entry), font.begin() + long(entry + 4));
        const size_t offset = bigEndian(font, entry + 8, 4);
        if (tag == "loca")
            loca = offset;
        if (tag == "glyf")
            glyf = offset;
        if (tag == "head")
            head = offset;
    }
    const bool longOffsets = bigEndian(font, head + 50, 2) == 1;
    const size_t start = longOffsets ? bigEndian(font, loca + 4 * glyph, 4) : 2 * bigEndian(font, loca + 2 * glyph, 2);
    // One contour whose last point lies far beyond the glyph's data: the engine
    // refuses to load that outline, and every other glyph stays intact.
    const size_t outline = glyf + start;
    font[outline] = 0;
    font[outline + 1] = 1;
    font[outline + 10] = 0x75;
    font[outline + 11] = 0x30;
    const std::string path = directory / "Broken.ttf";
    writeFile(path, font);
    return path;
}

} // namespace glyphkiln::test
