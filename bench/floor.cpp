// The least work a conversion needs, as a yardstick for the converter: open the
// face, render each distinct glyph of each size once with the converter's load
// flags, copy its coverage into 256 × 256 RGBA pages (or -pageSize; shelf packing) and
// write as many bytes as the converter writes: 20548 per font-data file, and
// per page and format a file of the converter's size for that format. No image
// library, no x-offset survey, no checks beyond what keeps it from crashing.
//
// floor <font> [-size N]... [-textureFormat tga|dds]... [-pages N]... [-supersample N] [-pageSize N]
// Files go to ./floor/. The converter's best-area packing may need more pages
// than the shelves here; the n-th -pages gives the converter's page count of
// the n-th size (sizes in ascending order) and is written, blank pages added.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

namespace {

int page = 256;
const size_t tgaFooter = 532;     // the extension area and footer the converter's TGA files carry
const size_t ddsBytes = 87536;    // a 256 × 256 DXT5 file with its mipmaps
std::vector<unsigned char> pixels;
int pageIndex = 0;

void writeFile(const std::string& path, const unsigned char* head, size_t headBytes, const unsigned char* body,
               size_t bodyBytes, size_t tailBytes)
{
    static const std::vector<unsigned char> zeros(4096);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return;
    std::fwrite(head, 1, headBytes, file);
    if (bodyBytes > 0)
        std::fwrite(body, 1, bodyBytes, file);
    std::fwrite(zeros.data(), 1, tailBytes, file);
    std::fclose(file);
}

void writePage(int size, const std::vector<std::string>& formats)
{
    const std::string base = "floor/page_" + std::to_string(pageIndex++) + "_" + std::to_string(size) + ".";
    for (const std::string& format : formats) {
        if (format == "tga") {
            const unsigned char low = page & 255, high = page >> 8;
            const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, low, high, low, high, 32, 0};
            writeFile(base + format, header, sizeof header, pixels.data(), pixels.size(), tgaFooter);
        } else {
            const unsigned char header[128] = {'D', 'D', 'S', ' '};
            writeFile(base + format, header, sizeof header, pixels.data(), ddsBytes - sizeof header, 0);
        }
    }
    std::fill(pixels.begin(), pixels.end(), 0);
}

} // namespace

int main(int argc, char** argv)
{
    std::string font;
    std::vector<int> sizes, pages;
    std::vector<std::string> formats;
    int supersample = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-size" && i + 1 < argc)
            sizes.push_back(std::atoi(argv[++i]));
        else if (argument == "-textureFormat" && i + 1 < argc)
            formats.push_back(argv[++i]);
        else if (argument == "-pages" && i + 1 < argc)
            pages.push_back(std::atoi(argv[++i]));
        else if (argument == "-supersample" && i + 1 < argc)
            supersample = std::atoi(argv[++i]);
        else if (argument == "-pageSize" && i + 1 < argc)
            page = std::atoi(argv[++i]);
        else
            font = argument;
    }
    if (sizes.empty())
        sizes = {12, 24, 48};
    if (formats.empty())
        formats = {"tga"};
    std::sort(sizes.begin(), sizes.end());
    pixels.assign(size_t(page) * size_t(page) * 4, 0);

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font.c_str(), 0, &face) != 0)
        return 1;
    const char* format = FT_Get_Font_Format(face);
    const FT_Int32 flags =
        format != nullptr && std::strcmp(format, "TrueType") == 0 ? FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT : FT_LOAD_RENDER;
    mkdir("floor", 0777);

    for (size_t s = 0; s < sizes.size(); ++s) {
        const int size = sizes[s];
        if (FT_Set_Char_Size(face, FT_F26Dot6(size) * supersample * 64, 0, 0, 0) != 0)
            return 1;
        std::vector<unsigned char> fontData(20548);
        std::vector<FT_UInt> done;
        int x = 0, y = 0, shelf = 0;
        pageIndex = 0;
        for (FT_ULong code = 0; code < 256; ++code) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (std::find(done.begin(), done.end(), index) != done.end())
                continue;
            done.push_back(index);
            if (FT_Load_Glyph(face, index, flags) != 0)
                return 1;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int w = int(bitmap.width), h = int(bitmap.rows);
            if (w + 5 > page || h + 5 > page)
                continue;
            if (x + w + 5 > page) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            if (y + h + 5 > page) {
                writePage(size, formats);
                x = y = shelf = 0;
            }
            for (int r = 0; r < h; ++r) {
                unsigned char* out = &pixels[(size_t(y + r) * page + size_t(x)) * 4];
                for (int c = 0; c < w; ++c, out += 4) {
                    out[0] = out[1] = out[2] = 255;
                    out[3] = bitmap.buffer[r * bitmap.pitch + c];
                }
            }
            std::memcpy(&fontData[code * 80], &x, 4);
            std::memcpy(&fontData[code * 80 + 4], &y, 4);
            x += w + 5;
            shelf = std::max(shelf, h + 5);
        }
        writePage(size, formats);
        while (s < pages.size() && pageIndex < pages[s])
            writePage(size, formats);
        const std::string data = "floor/fontImage_" + std::to_string(size) + ".dat";
        writeFile(data, fontData.data(), fontData.size(), nullptr, 0, 0);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
