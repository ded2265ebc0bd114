#pragma once

#include "ArchiveFiles.h"
#include "../format/BfgFontFile.h"
#include "../format/PixelBuffer.h"

#include <memory>
#include <string>

namespace glyphkiln {

/// A Doom 3 BFG font folder as the engine loads it: `48.dat` and the texture
/// `48.tga` (or .png, .jpg).
class BfgFontPackage {
public:
    /// Reads the folder's font file and texture; `label` names it in reports
    /// (the folder when empty). With `archive`, the folder lies below its root
    /// and each file is copied out of the archive when it is read. Neither
    /// file is read beyond the largest size its format allows.
    explicit BfgFontPackage(std::string directory, std::string label = "",
                            std::shared_ptr<ArchiveFiles> archive = nullptr);

    /// True when a folder holds a BFG font file.
    static bool isBfgFolder(const std::string& directory);

    const std::string& directory() const { return root; }
    const std::string& label() const { return shownAs; }
    /// True when 48.dat was there and could be read.
    bool present() const { return filePresent; }
    /// True when 48.dat has the magic and the size its glyph count asks for.
    bool loaded() const { return fileLoaded; }
    /// Why it did not load, as a sentence.
    const std::string& loadProblem() const { return problem; }
    const BfgFont& font() const { return data; }
    /// The glyph of a code point; null when the font lacks it.
    const BfgGlyph* find(uint32_t codePoint) const;

    /// The texture's file name, empty when there is none.
    const std::string& textureName() const { return textureFile; }
    /// The decoded texture, row 0 at the top; null when missing or unreadable.
    const PixelBuffer* texture() const { return image.get(); }
    /// True when the texture file held an alpha channel.
    bool textureHadAlpha() const { return hadAlpha; }

private:
    bool fetch(const std::string& path, uint64_t largestBytes);
    void readFontFile();

    std::shared_ptr<ArchiveFiles> archive;
    std::string root;
    std::string shownAs;
    bool filePresent = false;
    bool fileLoaded = false;
    std::string problem;
    BfgFont data;
    std::string textureFile;
    std::unique_ptr<PixelBuffer> image;
    bool hadAlpha = false;
};

} // namespace glyphkiln
