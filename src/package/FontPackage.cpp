/*
 * Reads a package's three font-data files when it is built, and decodes its texture pages only
 * when they are asked for. It works from a directory, or through an archive that copies entries
 * out on demand. Each font-data file is judged by its length first and parsed only at the exact
 * length the engine accepts. A page is found from a shader name and refused when the name leaves
 * the package. It is decoded within size limits. The .tga result is cached per shader name along
 * with any failure, while .dds pages are decoded fresh on each request.
 */
#include "FontPackage.h"

#include "../image/ImageFile.h"
#include "../image/ImageHeader.h"
#include "../format/EngineNames.h"
#include "../format/PageLayout.h"

#include <iterator>
#include <sys/stat.h>

namespace glyphkiln {


namespace {

// Only a regular file counts, and `bytes` is left untouched when the result is false.
bool fileSize(const std::string& path, size_t& bytes)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    bytes = size_t(info.st_size);
    return true;
}

// Pages are never larger than the largest page size a run can choose.
const int32_t largestPageSide = pageSizes[std::size(pageSizes) - 1];

} // namespace

FontPackage::FontPackage(std::string directory, std::string ddsDirectory, std::string label,
                         std::shared_ptr<ArchiveFiles> archiveFiles)
    : root(std::move(directory)), ddsRoot(std::move(ddsDirectory)), shownAs(std::move(label)),
      archive(std::move(archiveFiles))
{
    // Empty arguments fall back to the package directory, so .dds pages are then looked for beside
    // the .tga pages and ddsBeside reports true.
    if (ddsRoot.empty())
        ddsRoot = root;
    if (shownAs.empty())
        shownAs = root;
    // The three slots of `files` are filled in the order of engineFontSizes.
    for (size_t i = 0; i < engineFontSizes.size(); ++i) {
        PackageSize& file = files[i];
        file.size = engineFontSizes[i];
        file.fileName = fontDataFileName(file.size);
        readSize(file);
    }
}

// A font-data file is read only when it has the one length the engine
// accepts; an archive entry of another length is never inflated.
void FontPackage::readSize(PackageSize& file)
{
    const std::string path = root + "/" + file.fileName;
    if (!archive) {
        file.present = fileSize(path, file.bytes);
        // In a directory `problem` stays empty. A file of the wrong length is present but not
        // loaded, and checkers tell the cases apart through `bytes`.
        file.loaded = file.present && file.bytes == fontDataBytes && FontDataReader::read(path, file.data);
        return;
    }
    // A negative declared size means the archive holds no such entry.
    const int64_t declared = archive->declaredSize(path);
    file.present = declared >= 0;
    file.bytes = file.present ? size_t(declared) : 0;
    if (file.bytes != fontDataBytes)
        return;
    // fetch copies out at most fontDataBytes. If it or the parser fails without giving a reason, a
    // generic one is recorded, so a present file of the right length never fails without a reason.
    file.loaded = archive->fetch(path, fontDataBytes, file.problem) && FontDataReader::read(path, file.data);
    if (!file.loaded && file.problem.empty())
        file.problem = "cannot be read";
}

const PackageSize* FontPackage::find(int32_t size) const
{
    for (const PackageSize& file : files)
        if (file.size == size)
            return &file;
    return nullptr;
}

std::string FontPackage::pagePath(const std::string& shaderName, const PageFormat& format) const
{
    return root + "/" + pageNameOf(shaderName) + "." + format.extension();
}

std::string FontPackage::ddsPagePath(const std::string& shaderName) const
{
    return ddsRoot + "/" + pageNameOf(shaderName) + "." + PageFormat(PageFormat::dds).extension();
}

std::string FontPackage::shown(const std::string& path) const
{
    return archive ? archive->describe(path) : path;
}

bool FontPackage::staysInside(const std::string& shaderName)
{
    const std::string name = pageNameOf(shaderName);
    // Absolute names and backslashes are refused outright. Padding with slashes lets one search
    // find ".." or "." as a whole component at the start, middle or end: "../x" becomes "/../x/".
    // A name such as "a..b" is still allowed.
    if (name.empty() || name[0] == '/' || name.find('\\') != std::string::npos)
        return false;
    const std::string padded = "/" + name + "/";
    return padded.find("/../") == std::string::npos && padded.find("/./") == std::string::npos;
}

// A page is copied out of an archive only when its entry declares no more
// bytes than a page of the largest size can take, and decoded only when its
// header declares a size that fits the file and the largest page size.
std::unique_ptr<PixelBuffer> FontPackage::loadPage(const std::string& path, bool dds, bool& hadAlpha,
                                                   std::string& problem)
{
    // The byte limit depends on the format and the largest page side, and a failed fetch fills
    // `problem`. The decoder is given the same side limit.
    if (archive && !archive->fetch(path, largestImageFileBytes(dds, largestPageSide), problem))
        return nullptr;
    return loadImageFile(path, &hadAlpha, &problem, largestPageSide);
}

const FontPackage::PageFile& FontPackage::pageFile(const std::string& shaderName)
{
    // Failures are cached too, so a missing or bad page is tried once per shader name. A name with
    // no page part yields an entry with a null image and an empty problem, which pageProblem reads
    // as missing. The returned reference stays valid across later insertions into the std::map.
    auto found = pages.find(shaderName);
    if (found == pages.end()) {
        PageFile file;
        if (!pageNameOf(shaderName).empty()) {
            if (!staysInside(shaderName))
                file.problem = "lies outside the package";
            else
                file.image = loadPage(pagePath(shaderName, PageFormat::tga), false, file.hadAlpha, file.problem);
        }
        found = pages.emplace(shaderName, std::move(file)).first;
    }
    return found->second;
}

const std::string& FontPackage::pageProblem(const std::string& shaderName)
{
    return pageFile(shaderName).problem;
}

bool FontPackage::hasDdsPage(const std::string& shaderName) const
{
    // Tests only that the file exists, without decoding it. A name outside the package counts as
    // absent.
    return staysInside(shaderName) && holdsFile(ddsPagePath(shaderName));
}

bool FontPackage::hasTgaPage(const std::string& shaderName) const
{
    return staysInside(shaderName) && holdsFile(pagePath(shaderName, PageFormat::tga));
}

// An archive's entries are looked up without copying them out.
bool FontPackage::holdsFile(const std::string& path) const
{
    if (archive)
        return archive->declaredSize(path) >= 0;
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::unique_ptr<PixelBuffer> FontPackage::loadDdsPage(const std::string& shaderName, bool& hadAlpha,
                                                      std::string& problem)
{
    // Unlike a .tga page, the decoded image goes to the caller and is not kept, so each call
    // decodes it again.
    if (!staysInside(shaderName)) {
        problem = "lies outside the package";
        return nullptr;
    }
    return loadPage(ddsPagePath(shaderName), true, hadAlpha, problem);
}

const PixelBuffer* FontPackage::page(const std::string& shaderName)
{
    return pageFile(shaderName).image.get();
}

bool FontPackage::pageHadAlpha(const std::string& shaderName)
{
    const PageFile& file = pageFile(shaderName);
    // False when the page failed to decode, whatever the stored flag holds.
    return file.image && file.hadAlpha;
}

} // namespace glyphkiln
