/*
 * Builds a TrueType file in memory from hand-written tables. `tables` writes each table big-endian
 * through `Bytes`, taking glyph outlines from `rectangle`. `hugeBoxFont` then places the tables
 * behind a directory with their checksums and offsets. The map keeps the tables sorted by tag,
 * which is the order the directory's records need.
 */
#include "HugeBoxFont.h"

#include <map>
#include <string>

namespace glyphkiln::test {

namespace {

// Big-endian writers for the font's tables.
struct Bytes {
    std::vector<uint8_t> data;
    Bytes& u16(uint32_t value)
    {
        data.push_back(uint8_t(value >> 8));
        data.push_back(uint8_t(value));
        return *this;
    }
    // Writes the high half first, which keeps the value big-endian.
    Bytes& u32(uint32_t value) { return u16(value >> 16).u16(value & 0xFFFF); }
    Bytes& zeros(size_t count)
    {
        data.insert(data.end(), count, 0);
        return *this;
    }
};

struct Box {
    int32_t xMin, yMin, xMax, yMax, advance;
};

// "A", "B", "C" in this order as glyphs 1 to 3; glyph 0 is empty.
const Box boxes[] = {
    {0, 0, hugeBoxSide, hugeBoxSide, hugeBoxSide},
    {-hugeBoxSide / 2, -hugeBoxSide / 4, hugeBoxSide / 2, hugeBoxSide * 3 / 4, hugeBoxSide / 2},
    {1, 0, 9, 10, 10},
};
const uint32_t glyphCount = 4;

// One closed rectangle of four on-curve points.
Bytes rectangle(const Box& box)
{
    Bytes glyph;
    // Writes one contour and then the box. A negative coordinate is stored as its 16-bit two's
    // complement, so -5000 becomes 60536.
    glyph.u16(1).u16(uint16_t(box.xMin)).u16(uint16_t(box.yMin)).u16(uint16_t(box.xMax)).u16(uint16_t(box.yMax));
    glyph.u16(3).u16(0);
    // Every point gets flag 0x01, meaning on-curve with full 16-bit coordinates.
    glyph.data.insert(glyph.data.end(), 4, 0x01);
    const int32_t xs[] = {box.xMin, box.xMax, box.xMax, box.xMin};
    const int32_t ys[] = {box.yMin, box.yMin, box.yMax, box.yMax};
    // Each coordinate is a delta from the previous point, starting from 0. For "C", the x values
    // 1, 9, 9, 1 are written as 1, 8, 0, -8.
    for (int32_t i = 0, previous = 0; i < 4; previous = xs[i++])
        glyph.u16(uint16_t(xs[i] - previous));
    for (int32_t i = 0, previous = 0; i < 4; previous = ys[i++])
        glyph.u16(uint16_t(ys[i] - previous));
    return glyph;
}

std::map<std::string, Bytes> tables()
{
    std::map<std::string, Bytes> t;
    t["head"].u32(0x10000).u32(0x10000).u32(0).u32(0x5F0F3CF5).u16(0x000B).u16(hugeBoxUnitsPerEm).zeros(16);
    t["head"].u16(uint16_t(-hugeBoxSide / 2)).u16(uint16_t(-hugeBoxSide / 4)).u16(hugeBoxSide).u16(hugeBoxSide);
    // indexToLocFormat 1 selects 32-bit `loca` offsets, which is why `loca` is written with u32.
    t["head"].u16(0).u16(8).u16(2).u16(1).u16(0);
    t["hhea"].u32(0x10000).u16(hugeBoxSide).u16(uint16_t(-hugeBoxSide / 4)).u16(0).u16(hugeBoxSide);
    t["hhea"].u16(uint16_t(-hugeBoxSide / 2)).u16(0).u16(hugeBoxSide).u16(1).u16(0).u16(0).zeros(8).u16(0);
    t["hhea"].u16(glyphCount);
    t["maxp"].u32(0x10000).u16(glyphCount).u16(4).u16(1).u16(0).u16(0).u16(2).zeros(16);
    t["hmtx"].u16(0).u16(0);
    Bytes& glyf = t["glyf"];
    Bytes& loca = t["loca"];
    // Glyph 0 starts and ends at offset 0. Each glyph then adds its end offset, so `loca` ends
    // with glyphCount + 1 entries.
    loca.u32(0).u32(0);
    for (const Box& box : boxes) {
        t["hmtx"].u16(uint16_t(box.advance)).u16(uint16_t(box.xMin));
        const Bytes glyph = rectangle(box);
        glyf.data.insert(glyf.data.end(), glyph.data.begin(), glyph.data.end());
        loca.u32(uint32_t(glyf.data.size()));
    }
    // Codes "A" to "C" map to glyphs 1 to 3 in one segment; the last segment ends the map.
    t["cmap"].u16(0).u16(1).u16(3).u16(1).u32(12);
    t["cmap"].u16(4).u16(32).u16(0).u16(4).u16(4).u16(1).u16(0);
    // With idDelta 1 - 'A', code 'B' (66) maps to 66 - 64 = glyph 2. The 0xFFFF segment maps to
    // glyph 0 modulo 65536.
    t["cmap"].u16('C').u16(0xFFFF).u16(0).u16('A').u16(0xFFFF).u16(uint16_t(1 - 'A')).u16(1).u16(0).u16(0);
    const std::string family = "Huge Boxes";
    t["name"].u16(0).u16(1).u16(18).u16(3).u16(1).u16(0x409).u16(1).u16(uint16_t(family.size() * 2)).u16(0);
    for (char c : family)
        t["name"].u16(uint8_t(c));
    t["post"].u32(0x30000).zeros(28);
    return t;
}

uint32_t checksum(const std::vector<uint8_t>& data)
{
    uint32_t sum = 0;
    // The data is summed as big-endian 32-bit words, with missing trailing bytes counting as zero.
    for (size_t i = 0; i < data.size(); ++i)
        sum += uint32_t(data[i]) << (24 - 8 * (i % 4));
    return sum;
}

} // namespace

std::vector<uint8_t> hugeBoxFont()
{
    std::map<std::string, Bytes> all = tables();
    const uint32_t count = uint32_t(all.size());
    Bytes file;
    // These search fields are valid only for 8 to 15 tables. With the nine tables here, rangeShift
    // is 144 - 128 = 16.
    file.u32(0x10000).u16(count).u16(128).u16(3).u16(count * 16 - 128);
    uint32_t offset = 12 + 16 * count;
    for (auto& [tag, table] : all) {
        for (char c : tag)
            file.data.push_back(uint8_t(c));
        file.u32(checksum(table.data)).u32(offset).u32(uint32_t(table.data.size()));
        // Padding happens after the checksum and length are recorded. The offsets advance by the
        // padded size, so every table starts on a four-byte boundary.
        table.data.resize((table.data.size() + 3) / 4 * 4, 0);
        offset += uint32_t(table.data.size());
    }
    for (const auto& [tag, table] : all)
        file.data.insert(file.data.end(), table.data.begin(), table.data.end());
    return file.data;
}

} // namespace glyphkiln::test
