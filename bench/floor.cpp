// The least work a conversion needs, as a yardstick for the converter: open the
// face, render each distinct glyph of each size (times -supersample) once with
// the converter's load flags, copy its coverage into 256 × 256 RGBA pages (or
// -pageSize; simple shelf packing) and write as many bytes as the converter
// writes: 20548 per font-data file, and per page and format a file of the
// converter's size for that format. Nothing the output does not need: no image
// library, no x-offset survey, one page buffer cleared only where glyphs were
// drawn, pixels drawn white in place (no colour swap), each file written with
// one system call, and DDS pages through the converter's own encoder with the
// same levels.
//
// floor <font> [-size N]... [-textureFormat tga|dds]... [-pages N]... [-supersample N] [-pageSize N] [-staged]
// Files go to ./floor/. The converter's best-area packing may need more pages
// than the shelves here; the n-th -pages gives the converter's page count of
// the n-th size (sizes in ascending order) and is written, blank pages added.

#include "glyph/GlyphBitmap.h"
#include "image/DdsWriter.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

int page = 256;
const size_t tgaFooter = 532; // the extension area and footer the converter's TGA files carry

struct Drawn {
    int x, y, w, h;
};

// Rows are kept bottom-up, the order a TGA file stores them, so a page goes
// out as one piece; white is the same in TGA's BGRA order. The buffer comes
// from calloc, zero from the system, and is never cleared as a whole.
unsigned char* pixels = nullptr;
size_t pixelBytes = 0;
std::vector<Drawn> drawn;
int pageIndex = 0;

unsigned char* pixel(int x, int y)
{
    return &pixels[(size_t(page - 1 - y) * page + size_t(x)) * 4];
}

// With -staged, each file goes where the converter puts it the way the
// converter does: written under a temporary name beside it, its mode set, then
// renamed into place. The difference to a run without shows what replacing
// the files whole costs apart from the conversion.
bool staged = false;

// Opens the file to write at `path`, or with -staged its temporary twin, whose
// name goes to `temporary` (room for 96 bytes).
int openOutput(const char* path, char* temporary)
{
    if (!staged)
        return open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::snprintf(temporary, 96, "floor/.%s.XXXXXX", path + std::strlen("floor/"));
    const int file = mkstemp(temporary);
    if (file >= 0)
        fchmod(file, 0644);
    return file;
}

// Puts a temporary twin in its place; nothing without -staged.
void placeOutput(const char* path, const char* temporary)
{
    if (staged && std::rename(temporary, path) != 0)
        std::perror("rename");
}

void writeFile(const char* path, const iovec* pieces, int count)
{
    char temporary[96];
    const int file = openOutput(path, temporary);
    if (file < 0)
        return;
    if (writev(file, pieces, count) < 0)
        std::perror("writev");
    close(file);
    placeOutput(path, temporary);
}

// File names are built in place: `number` in decimal at `end`, and the new end.
char* appendNumber(char* end, int number)
{
    return std::to_chars(end, end + 12, number).ptr;
}

void writePage(int size, const std::vector<std::string>& formats)
{
    static unsigned char footer[tgaFooter];
    static const unsigned char low = page & 255, high = page >> 8;
    static unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, low, high, low, high, 32, 0};
    char path[64] = "floor/page_";
    char* end = appendNumber(path + std::strlen(path), pageIndex++);
    *end++ = '_';
    end = appendNumber(end, size);
    *end++ = '.';
    for (const std::string& format : formats) {
        std::strcpy(end, format.c_str());
        if (format == "tga") {
            const iovec pieces[] = {{header, sizeof header}, {pixels, pixelBytes}, {footer, tgaFooter}};
            writeFile(path, pieces, 3);
        } else {
            // The encoder reads the rows as they lie, so this page is upside
            // down; the work is the same as for the page the right way up.
            char temporary[96];
            const int descriptor = openOutput(path, temporary);
            std::FILE* file = descriptor < 0 ? nullptr : fdopen(descriptor, "wb");
            if (file != nullptr) {
                glyphkiln::writeDds(pixels, page, file);
                std::fclose(file);
                placeOutput(path, temporary);
            }
        }
    }
    for (const Drawn& d : drawn)
        for (int r = 0; r < d.h; ++r)
            std::memset(pixel(d.x, d.y + r), 0, size_t(d.w) * 4);
    drawn.clear();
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
        else if (argument == "-staged")
            staged = true;
        else
            font = argument;
    }
    if (sizes.empty())
        sizes = {12, 24, 48};
    if (formats.empty())
        formats = {"tga"};
    std::sort(sizes.begin(), sizes.end());
    pixelBytes = size_t(page) * size_t(page) * 4;
    pixels = static_cast<unsigned char*>(std::calloc(pixelBytes, 1));
    if (pixels == nullptr)
        return 1;

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, font.c_str(), 0, &face) != 0)
        return 1;
    const FT_Int32 flags = glyphkiln::glyphLoadFlags(face);
    mkdir("floor", 0777);

    for (size_t s = 0; s < sizes.size(); ++s) {
        const int size = sizes[s];
        if (FT_Set_Char_Size(face, FT_F26Dot6(size) * supersample * 64, 0, 0, 0) != 0)
            return 1;
        std::vector<unsigned char> fontData(20548);
        std::vector<bool> done(size_t(face->num_glyphs) + 1);
        int x = 0, y = 0, shelf = 0;
        pageIndex = 0;
        for (FT_ULong code = 0; code < 256; ++code) {
            const FT_UInt index = FT_Get_Char_Index(face, code);
            if (index < done.size() && done[index])
                continue;
            if (index < done.size())
                done[index] = true;
            // Loading presets the box rendering would give; a glyph larger
            // than a page is never drawn, so it is never rendered either.
            if (FT_Load_Glyph(face, index, flags & ~FT_LOAD_RENDER) != 0)
                return 1;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            const int w = int(bitmap.width), h = int(bitmap.rows);
            if (w + 5 > page || h + 5 > page)
                continue;
            if (face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
                return 1;
            if (x + w + 5 > page) {
                x = 0;
                y += shelf;
                shelf = 0;
            }
            if (y + h + 5 > page) {
                writePage(size, formats);
                x = y = shelf = 0;
            }
            // White with the coverage as alpha, one 32-bit store a pixel
            // (R, G, B, A in memory on a little-endian host).
            for (int r = 0; r < h; ++r) {
                unsigned char* out = pixel(x, y + r);
                const unsigned char* in = bitmap.buffer + r * bitmap.pitch;
                for (int c = 0; c < w; ++c) {
                    const uint32_t value = 0x00FFFFFFu | uint32_t(in[c]) << 24;
                    std::memcpy(out + size_t(c) * 4, &value, 4);
                }
            }
            if (w > 0 && h > 0)
                drawn.push_back({x, y, w, h});
            std::memcpy(&fontData[code * 80], &x, 4);
            std::memcpy(&fontData[code * 80 + 4], &y, 4);
            x += w + 5;
            shelf = std::max(shelf, h + 5);
        }
        writePage(size, formats);
        while (s < pages.size() && pageIndex < pages[s])
            writePage(size, formats);
        char path[64] = "floor/fontImage_";
        std::strcpy(appendNumber(path + std::strlen(path), size), ".dat");
        const iovec piece = {fontData.data(), fontData.size()};
        writeFile(path, &piece, 1);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    std::free(pixels);
    return 0;
}
