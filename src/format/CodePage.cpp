#include "CodePage.h"

#include "CharacterMap.h"
#include "LittleEndian.h"

#include <cerrno>

#include <iconv.h>

namespace glyphkiln {

namespace {

// An iconv conversion descriptor from one encoding to UTF-32LE, closed on destruction.
class Converter {
public:
    explicit Converter(const std::string& from) : descriptor(iconv_open("UTF-32LE", from.c_str())) {}
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    ~Converter()
    {
        if (opened())
            iconv_close(descriptor);
    }

    bool opened() const { return descriptor != invalid(); }

    // Converts one byte on its own, from the initial shift state. Returns the
    // number of code points it made (stored in `codePoint` when there is one),
    // 0 for a byte the encoding leaves undefined, and -1 for a byte that does
    // not stand alone: the start of a longer sequence, a shift sequence, or a
    // byte that yields several characters.
    int convert(uint8_t byte, uint32_t& codePoint)
    {
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        char input[1] = {char(byte)};
        char* in = input;
        size_t inLeft = sizeof input;
        // Room for several code points, so that a byte making more than one is
        // seen rather than cut off.
        char output[64];
        char* out = output;
        size_t outLeft = sizeof output;
        if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == size_t(-1))
            return errno == EILSEQ ? 0 : -1;
        // Some decoders hold a character back to combine it with what follows.
        if (iconv(descriptor, nullptr, nullptr, &out, &outLeft) == size_t(-1))
            return -1;
        if (sizeof output - outLeft != 4)
            return -1;
        codePoint = readLittleEndian32(reinterpret_cast<const uint8_t*>(output));
        return 1;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }

    iconv_t descriptor;
};

} // namespace

std::unique_ptr<CodePage> CodePage::open(const std::string& name)
{
    // iconv reads an empty name as the locale's encoding, which nobody asked for.
    if (name.empty())
        return nullptr;
    Converter converter(name);
    if (!converter.opened())
        return nullptr;
    std::unique_ptr<CodePage> codePage(new CodePage());
    codePage->name = name;
    for (int32_t code = 0; code < 256; ++code) {
        uint32_t codePoint = undefined;
        const int made = converter.convert(uint8_t(code), codePoint);
        if (made < 0)
            return nullptr;
        codePage->codePoints[size_t(code)] = made == 1 ? codePoint : undefined;
    }
    return codePage;
}

void CodePage::place(const CharacterMap& map)
{
    for (int32_t code = 0; code < 256; ++code)
        if (map.codePoint(code) != CharacterMap::unplaced)
            codePoints[size_t(code)] = map.codePoint(code);
    name += " with " + map.getFileName();
}

uint32_t CodePage::codePoint(int32_t code) const
{
    if (code < 0 || code > 255)
        return undefined;
    return codePoints[size_t(code)];
}

int32_t CodePage::code(uint32_t codePoint) const
{
    if (codePoint == undefined)
        return -1;
    for (size_t code = 0; code < codePoints.size(); ++code)
        if (codePoints[code] == codePoint)
            return int32_t(code);
    return -1;
}

} // namespace glyphkiln
