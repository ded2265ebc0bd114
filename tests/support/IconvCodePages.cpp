#include "IconvCodePages.h"

#include <cerrno>
#include <cstdio>
#include <memory>

#include <iconv.h>

namespace glyphkiln::test {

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

    bool opened() const { return descriptor != reinterpret_cast<iconv_t>(-1); }

    // Converts one byte on its own, from the initial shift state: 1 with the
    // code point, 0 for a byte the encoding leaves undefined, -1 for a byte
    // that does not stand alone.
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
        const auto* bytes = reinterpret_cast<const uint8_t*>(output);
        codePoint = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
        return 1;
    }

private:
    iconv_t descriptor;
};

struct PipeCloser {
    void operator()(std::FILE* pipe) const { pclose(pipe); }
};

} // namespace

// `iconv -l` prints the names separated by commas, spaces and line breaks,
// each ending in "//".
std::vector<std::string> iconvEncodingNames()
{
    std::vector<std::string> names;
    std::unique_ptr<std::FILE, PipeCloser> listing(popen("LC_ALL=C iconv -l", "r"));
    if (!listing)
        return names;
    std::string name;
    for (int c = std::fgetc(listing.get());; c = std::fgetc(listing.get())) {
        if (c == EOF || c == ',' || c == ' ' || c == '\n') {
            while (!name.empty() && name.back() == '/')
                name.pop_back();
            if (!name.empty())
                names.push_back(name);
            name.clear();
            if (c == EOF)
                break;
        } else {
            name += char(c);
        }
    }
    return names;
}

bool iconvSingleByteTable(const std::string& name, std::array<uint32_t, 256>& codePoints)
{
    if (name.empty())
        return false;
    Converter converter(name);
    if (!converter.opened())
        return false;
    for (int code = 0; code < 256; ++code) {
        uint32_t codePoint = 0xFFFFFFFF;
        const int made = converter.convert(uint8_t(code), codePoint);
        if (made < 0)
            return false;
        codePoints[size_t(code)] = made == 1 ? codePoint : 0xFFFFFFFF;
    }
    return true;
}

} // namespace glyphkiln::test
