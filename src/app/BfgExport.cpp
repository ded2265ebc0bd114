/*
 * Exports a Doom 3 BFG font: run drives chooseCharacters, render, build, stage and commit in that
 * order, each returning an Outcome, and stops at the first one that fails, printing it to the
 * error stream. The steps pass their results through members: render fills rendering,
 * keptCharacters filters it for build, build sets package, and stage writes package's font data
 * and atlas. stage writes both files under temporary names and commit places them together, also
 * removing a texture of another format left by an earlier run. Stop signals are checked between
 * steps, so a stop ends the run before anything is placed.
 */
#include "BfgExport.h"

#include "CommitPause.h"
#include "OutputPlace.h"
#include "StopCheck.h"
#include "StopSignals.h"
#include "../charset/CharacterSelection.h"
#include "../charset/CharacterText.h"
#include "../format/PixelBuffer.h"
#include "../image/CoverageTga.h"
#include "../image/ImageFile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <iostream>
#include <set>
#include <thread>

namespace glyphkiln {

namespace {

// Characters a warning names before it only counts.
const size_t namedInWarning = 8;

} // namespace

BfgExport::BfgExport(const ConverterOptions& runOptions, FontFace& fontFace, Destination& place,
                     std::ostream& outStream, std::ostream& errStream)
    : options(runOptions), face(fontFace), destination(place), out(outStream), err(errStream)
{
}

// A step runs only when the one before succeeded; the order matters because keptCharacters reads
// what render stored and stage reads the package build made.
bool BfgExport::run()
{
    out << "Exporting " << options.name << " " << bfgLayout::pointSize << "pt for Doom 3 BFG." << std::endl;
    std::vector<uint32_t> codePoints;
    std::vector<StagedFile> staged;
    Outcome outcome = chooseCharacters(codePoints);
    if (outcome)
        outcome = render(codePoints);
    if (outcome)
        outcome = build(keptCharacters());
    if (outcome)
        outcome = stage(staged);
    if (outcome)
        outcome = commit(staged);
    if (!outcome) {
        outcome.print(err);
        return false;
    }
    // The "Wrote" lines go out only after commit succeeded, so a failed run never claims a file.
    std::string lines;
    for (const StagedFile& file : staged)
        lines.append("Wrote \"").append(destination.describe(file.finalPath())).append("\".\n");
    // fill is a fraction, so 0.734 prints as 73%.
    out << lines << package->font.glyphs.size() << " characters in a " << package->atlas.width << " x "
        << package->atlas.height << " texture, " << int(std::lround(package->atlas.fill * 100)) << "% filled."
        << std::endl
        << "Font exported successfully." << std::endl;
    return true;
}

// The characters the run asks for that the font maps, ascending: the default
// set, or the -chars list, with the characters of the -charsFrom files and
// always "*" and the space, which the engine draws for missing characters
// and between words.
Outcome BfgExport::chooseCharacters(std::vector<uint32_t>& codePoints)
{
    if (!face.selectUnicode())
        return Outcome::failed("Error: The font has no Unicode character map, which -target bfg needs.");
    CharacterRequest request = defaultCharacters();
    std::string problem;
    if (options.chars && !parseCharacterList(*options.chars, request, problem))
        return Outcome::failed("Error: " + problem);
    const std::vector<uint32_t> mapped = face.mappedCodePoints();
    std::set<uint32_t> chosen;
    std::vector<uint32_t> requested = {' ', '*'};
    // With "all", every mapped code point is chosen, while the space and "*" still go through the
    // check below with the rest of requested.
    if (request.all) {
        chosen.insert(mapped.begin(), mapped.end());
    } else {
        // Ranges from a -chars list go to requested so the characters the font lacks are warned
        // about; the default ranges silently take only what the font maps. E.g. -chars
        // U+0041-U+0043 on a font without C puts C in missing.
        for (const CodePointRange& range : request.ranges)
            for (uint32_t codePoint = range.first; codePoint <= range.second; ++codePoint)
                if (options.chars)
                    requested.push_back(codePoint);
                else if (std::binary_search(mapped.begin(), mapped.end(), codePoint))
                    chosen.insert(codePoint);
    }
    // The characters of -charsFrom files join requested, so those the font lacks are named in the
    // warning as well.
    if (Outcome read = addCharacterFiles(requested); !read)
        return read;
    // The space and "*" are in requested too, so a font that maps neither warns about them.
    std::vector<uint32_t> missing;
    for (uint32_t codePoint : requested) {
        if (std::binary_search(mapped.begin(), mapped.end(), codePoint))
            chosen.insert(codePoint);
        else
            missing.push_back(codePoint);
    }
    warnMissing(missing);
    codePoints.assign(chosen.begin(), chosen.end());
    // The limit applies after all sources are merged, duplicates removed.
    if (codePoints.size() > bfgLayout::largestGlyphCount)
        return Outcome::failed("Error: " + std::to_string(codePoints.size()) + " characters are more than the " +
                                   std::to_string(bfgLayout::largestGlyphCount) + " a BFG font holds.",
                               "Note: Choose fewer with -chars.");
    return Outcome::done();
}

// A set merges characters repeated across files; the first file that cannot be read fails the step
// and adds nothing to requested.
Outcome BfgExport::addCharacterFiles(std::vector<uint32_t>& requested) const
{
    std::set<uint32_t> fromFiles;
    for (const std::string& path : options.charsFrom) {
        std::string problem;
        if (!readCharactersFrom(path, fromFiles, problem))
            return Outcome::failed("Error: " + problem);
    }
    requested.insert(requested.end(), fromFiles.begin(), fromFiles.end());
    return Outcome::done();
}

// One line for all the characters asked for that the font lacks, naming the first few.
void BfgExport::warnMissing(const std::vector<uint32_t>& requestedMissing) const
{
    // requested can hold a code point twice (the space given again by -chars, say), so a set
    // removes duplicates and sorts before counting.
    std::set<uint32_t> missing(requestedMissing.begin(), requestedMissing.end());
    if (missing.empty())
        return;
    err << "Warning: The font lacks " << missing.size() << (missing.size() == 1 ? " character" : " characters")
        << " asked for, left out:";
    size_t named = 0;
    for (uint32_t codePoint : missing) {
        // named counts up before the test, so the ninth pass breaks and at most eight are named;
        // with ten missing the line ends in ", ...", with exactly eight in ".".
        if (named++ == namedInWarning)
            break;
        err << (named == 1 ? " " : ", ") << unicodeName(codePoint, true);
    }
    err << (missing.size() > namedInWarning ? ", ..." : ".") << std::endl;
}

Outcome BfgExport::render(const std::vector<uint32_t>& codePoints)
{
    if (!face.setPointSize(float(bfgLayout::pointSize)))
        return Outcome::failed("Error: Unable to set the font size.");
    // hardware_concurrency may report 0, so at least one thread is used.
    const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
    std::string problem;
    // The stop test polls StopSignals, letting rendering end early when a signal arrives.
    const bool rendered = renderCharacters(face, options.fontFileName, codePoints, float(bfgLayout::pointSize),
                                           bfgLayout::largestSide + 1, threads,
                                           [] { return StopSignals::received() != 0; }, rendering, problem);
    // The stop is checked before the render result, so an interrupted render is reported as a stop
    // rather than as a rendering error.
    if (Outcome going = stopCheck(); !going)
        return going;
    if (!rendered)
        return Outcome::failed("Error: " + problem);
    return Outcome::done();
}

// The characters whose glyphs loaded and fit the record's ranges; each other
// one is left out with a warning that names it.
std::vector<const RenderedCharacter*> BfgExport::keptCharacters() const
{
    std::vector<const RenderedCharacter*> kept;
    kept.reserve(rendering.characters.size());
    for (const RenderedCharacter& character : rendering.characters) {
        // A glyph that did not load is left out with its own reason; for a loaded one,
        // outsideBfgRanges gives an empty text when it fits.
        const std::string outside = character.loaded ? outsideBfgRanges(character) : "cannot be rendered";
        if (outside.empty()) {
            kept.push_back(&character);
            continue;
        }
        err << "Warning: Character " << unicodeName(character.codePoint, true) << " " << outside
            << " at 48 points, more than a BFG font holds; left out." << std::endl;
    }
    return kept;
}

Outcome BfgExport::build(const std::vector<const RenderedCharacter*>& kept)
{
    package = buildBfgPackage(kept, int16_t(face.scaledAscender()), int16_t(face.scaledDescender()));
    if (!package) {
        // The estimate adds each glyph's area with its gutter on every side and scales the count
        // by how much of that area the largest texture covers, less a tenth: 1000 characters
        // needing twice that area give 1000 × 0.5 × 0.9 = 450.
        int64_t area = 0;
        for (const RenderedCharacter* character : kept)
            area += int64_t(character->width + 2 * bfgGutter) * (character->height + 2 * bfgGutter);
        const double largestArea = double(largestBfgTextureSide) * largestBfgTextureSide;
        const int64_t fitting = int64_t(double(kept.size()) * std::min(1.0, largestArea / double(area)) * 0.9);
        return Outcome::failed("Error: The glyphs of " + std::to_string(kept.size()) +
                                   " characters do not fit a texture of " + std::to_string(largestBfgTextureSide) +
                                   " x " + std::to_string(largestBfgTextureSide) + " pixels; about " +
                                   std::to_string(fitting) + " of them would.",
                               "Note: Choose fewer with -chars.");
    }
    // Cleared once the package exists; stage and commit read only package.
    rendering.blocksByThread.clear();
    // A large texture is only warned about; the run still succeeds.
    if (std::max(package->atlas.width, package->atlas.height) > widelySupportedTextureSide)
        err << "Warning: The texture is " << package->atlas.width << " x " << package->atlas.height
            << " pixels; older graphics cards refuse sides above " << widelySupportedTextureSide << "." << std::endl;
    return Outcome::done();
}

// Writes 48.dat and the texture under temporary names in the font's folder.
Outcome BfgExport::stage(std::vector<StagedFile>& staged)
{
    if (Outcome opened = openDestination(destination, false, out); !opened)
        return opened;
    // staged[0] is the font data and staged[1] the texture; the code below relies on this order.
    staged.emplace_back(destination.filePath(bfgLayout::fontFileName));
    staged.emplace_back(destination.filePath(bfgTextureFileName(textureFormat().extension())));
    const auto unwritable = [&](const StagedFile& file) {
        return Outcome::failed("Error: Unable to write \"" + destination.describe(file.finalPath()) + "\".",
                               systemNote());
    };
    // errno is cleared before the writes, so whatever errno holds when one fails comes from this
    // step.
    errno = 0;
    const std::vector<uint8_t> bytes = encodeBfgFont(package->font);
    StagedFile& data = staged[0];
    // Creating, opening, a short write or finishing: any failure reports the font data file by its
    // final path.
    if (!data.create() || data.stream() == nullptr ||
        std::fwrite(bytes.data(), 1, bytes.size(), data.stream()) != bytes.size() || !data.finish())
        return unwritable(data);
    // A stop between the two files leaves both unplaced.
    if (Outcome going = stopCheck(); !going)
        return going;
    StagedFile& texture = staged[1];
    const CoverageAtlas& atlas = package->atlas;
    errno = 0;
    // TGA is written straight from the coverage levels through the file descriptor and needs no
    // RGBA copy.
    if (textureFormat() == PageFormat::tga) {
        if (!texture.create() || !writeCoverageTga(atlas.levels.get(), atlas.width, atlas.height, texture.descriptor()) ||
            !texture.finish())
            return unwritable(texture);
        return Outcome::done();
    }
    // Other formats go through the image library, which takes RGBA pixels.
    PixelBuffer pixels(atlas.width, atlas.height);
    const size_t count = size_t(atlas.width) * size_t(atlas.height);
    // Each pixel becomes white with the coverage as alpha: a level of 128 gives 255, 255, 255,
    // 128.
    for (size_t i = 0; i < count; ++i) {
        std::memset(pixels.data() + i * 4, 255, 3);
        pixels.data()[i * 4 + 3] = atlas.levels.get()[i];
    }
    pixels.setGreyscale(true);
    if (!saveImageFile(pixels, texture))
        return unwritable(texture);
    return Outcome::done();
}

// Puts both files in place together; a texture of the other format that an
// earlier run left goes, so the engine finds only the new one.
Outcome BfgExport::commit(std::vector<StagedFile>& staged)
{
    // The stop check follows the pause, so a signal that arrives during it still keeps the files
    // from being placed.
    pauseBeforeCommit();
    if (Outcome going = stopCheck(); !going)
        return going;
    errno = 0;
    std::vector<StagedFile*> files;
    for (StagedFile& file : staged)
        files.push_back(&file);
    const std::string texture = bfgTextureFileName(textureFormat().extension());
    // A name is stale when it is the texture name of some BFG format other than the one just
    // written, so only the new texture is left.
    const auto isStale = [&](std::string_view name) {
        for (const PageFormat& format : bfgLayout::textureFormats())
            if (name == bfgTextureFileName(format.extension()) && name != texture)
                return true;
        return false;
    };
    if (destination.commit(files, isStale))
        return Outcome::done();
    // The note is taken at once, before later calls can change errno.
    const std::string note = systemNote();
    // A failed removal of the stale texture gets its own message, apart from a file that could not
    // be written.
    if (destination.failedRemoval())
        return Outcome::failed("Error: Unable to remove the earlier texture \"" + destination.failedPath() + "\".",
                               note);
    return Outcome::failed("Error: Unable to write \"" + destination.failedPath() + "\".", note);
}

} // namespace glyphkiln
