/*
 * Feeds one fuzz input to each file reader and throws the result away, so only a crash or
 * sanitizer fault counts. The page and archive readers write the bytes under a fixed name in the
 * caller's scratch directory, run the reader and then empty the directory with removeContents. The
 * font-data reader copies the bytes into all three size files of a package folder "x". That
 * folder's page images come from writePages on the first call and are reused afterwards; only the
 * data files are deleted. The JSON reader parses the bytes in memory and writes nothing.
 */
#include "ReaderInput.h"

#include "AtlasPicture.h"
#include "package/FontLocation.h"
#include "package/FontPackage.h"
#include "JsonReader.h"
#include "package/PackageCheck.h"
#include "PreviewPicture.h"
#include "format/FontDataLayout.h"
#include "format/PageLayout.h"
#include "image/ImageFile.h"
#include "storage/StagedFile.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <vector>

namespace glyphkiln::fuzz {

namespace {

// Returns true only when the open, the write and the close all succeed. With a size of zero,
// fwrite is skipped, so an empty input still gives an empty file.
bool writeBytes(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    // The result is kept, not returned, so that fclose still runs after a short write and the file
    // is not left open.
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

// Errors are ignored: a missing directory iterates as empty, and an entry that cannot be removed
// is skipped.
void removeContents(const std::string& directory)
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(directory, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// Writes the input as the named page and decodes it with the last entry of pageSizes as the size
// limit. The image, the alpha flag and the problem text are discarded. The directory is emptied
// even when the write failed.
void readPage(const std::string& directory, const std::string& name, const uint8_t* data, size_t size)
{
    const std::string path = directory + "/" + name;
    if (writeBytes(path, data, size)) {
        bool hadAlpha = false;
        std::string problem;
        loadImageFile(path, &hadAlpha, &problem, pageSizes[std::size(pageSizes) - 1]);
    }
    removeContents(directory);
}

// A 256 × 256 page with one inked square under the names of the seed
// packages' first pages and as "fonts/p.tga"; written once and kept.
void writePages(const std::string& directory)
{
    PixelBuffer page(defaultPageSize, defaultPageSize);
    // The square covers x 8 to 19 and y 8 to 23, 12 by 16 pixels, with all four bytes of each
    // pixel set to 255.
    for (int32_t y = 8; y < 24; ++y)
        for (int32_t x = 8; x < 20; ++x)
            std::fill_n(page.data() + (size_t(y) * defaultPageSize + size_t(x)) * 4, 4, uint8_t(255));
    for (const char* name : {"p", "x_0_12", "x_0_24", "x_0_48"}) {
        // A failure aborts the run rather than fuzzing against a package that lacks its page.
        StagedFile file(directory + "/" + name + ".tga");
        if (!saveImageFile(page, file) || !file.commit())
            std::abort();
    }
}

} // namespace

void readTgaInput(const std::string& directory, const uint8_t* data, size_t size)
{
    readPage(directory, "page.tga", data, size);
}

void readDdsInput(const std::string& directory, const uint8_t* data, size_t size)
{
    readPage(directory, "page.dds", data, size);
}

void readFontDataInput(const std::string& directory, const uint8_t* data, size_t size)
{
    // Takes at most fontDataBytes bytes. The resize then pads a shorter input with zero bytes; a
    // 10-byte input, for example, keeps its 10 bytes followed by zeros up to fontDataBytes.
    std::vector<uint8_t> bytes(data, data + std::min(size, fontDataBytes));
    bytes.resize(fontDataBytes);
    const std::string package = directory + "/x";
    // create_directory returns true only when it made the folder. So the pages are written on the
    // first call only, and later inputs reuse them.
    if (std::filesystem::create_directory(package))
        writePages(package);
    const char* const names[] = {"fontImage_12.dat", "fontImage_24.dat", "fontImage_48.dat"};
    // The same bytes go to all three sizes, so each size reads identical records.
    for (const char* name : names)
        writeBytes(package + "/" + name, bytes.data(), bytes.size());
    FontPackage fonts(package);
    std::ostringstream out, err;
    PackageCheck check(fonts);
    check.run();
    check.print(out);
    PreviewOptions options;
    // The text mixes letters, a caret, a space, a newline and two raw non-ASCII bytes, so the
    // preview meets more than plain printable text.
    options.text = "Ag^2 x\n\xff\x01";
    options.scales = {0.25f, 0.5f, 1.0f};
    // Pictures are drawn in full but not encoded (a path without ".png" is
    // refused only then): the PNG library is not what is being fuzzed.
    PreviewPicture(fonts, options).write(directory + "/preview", out, err);
    if (size > fontDataBytes)
        AtlasPicture(fonts).write(directory + "/atlas", out, err);
    // Only the data files are removed. Folder "x" and its pages stay, which is why the regression
    // test expects "x" to remain.
    for (const char* name : names)
        std::remove((package + "/" + name).c_str());
}

void readArchiveInput(const std::string& directory, const uint8_t* data, size_t size)
{
    // The package is built and checked only when locateFont finds font "x" with the label
    // "english" in the archive. Otherwise only the lookup itself is exercised.
    const std::string archive = directory + "/a.pk4";
    if (writeBytes(archive, data, size)) {
        std::ostringstream out, err;
        FontLocation location;
        if (locateFont(archive, "x", "english", location, err)) {
            FontPackage fonts(location.directory, location.ddsDirectory, location.label, location.files);
            PackageCheck check(fonts);
            check.run();
            check.print(out);
        }
    }
    removeContents(directory);
}

// The directory is unused because the parser takes the bytes as a string; the value and the error
// are dropped.
void readJsonInput(const std::string&, const uint8_t* data, size_t size)
{
    JsonValue value;
    std::string error;
    JsonReader::parse(std::string(reinterpret_cast<const char*>(data), size), value, error);
}

} // namespace glyphkiln::fuzz
