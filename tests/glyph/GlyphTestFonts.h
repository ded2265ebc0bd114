#pragma once

#include "TestSupport.h"
#include "glyph/FontEngine.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

namespace glyphkiln::test {

/// An engine and a face opened on a font, for tests that drive the face directly.
struct OpenFont {
    FontEngine engine;
    std::unique_ptr<FontFace> face;

    explicit OpenFont(const std::string& path, float size = 0)
    {
        startImages();
        face = engine.openFace(path);
        if (face && size > 0) {
            EXPECT_TRUE(face->setPointSize(size)) << path;
        }
    }
};

/// The tiny BDF fixture with its family name replaced; written into `directory`.
inline std::string bdfWithFamily(const TemporaryDirectory& directory, const std::string& family,
                                 const std::string& fileName = "family.bdf")
{
    std::ifstream in(tinyBdf());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "FAMILY_NAME \"Tiny Test\"";
    text.replace(text.find(key), key.size(), "FAMILY_NAME \"" + family + "\"");
    const std::string path = directory / fileName;
    writeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path;
}

} // namespace glyphkiln::test
