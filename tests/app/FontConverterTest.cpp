/*
 * Runs FontConverter::init against in-memory streams to check what is printed when the font cannot
 * be opened, how the package name is chosen, and that an unwritable texture format stops init
 * before any font is opened.
 */
#include "TestSupport.h"
#include "app/FontConverter.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sstream>

namespace glyphkiln {
namespace {

TEST(FontConverterTest, BannerThenNothingElseWhenTheFontCannotBeOpened)
{
    std::ostringstream out, err;
    FontConverter converter(out, err);
    const char* argv[] = {"glyphkiln", "missing.ttf"};
    EXPECT_FALSE(converter.init(2, argv));
    EXPECT_EQ(out.str(), "Glyphkiln v1.02.\nConverts fonts into bitmap fonts for the Doom 3 engine.\n");
    // The error names the file as given; a second line carries FreeType's own message.
    EXPECT_EQ(err.str(), "Error: Unable to load font missing.ttf\nNote: FreeType says: cannot open resource.\n");
}

TEST(FontConverterTest, NameComesFromTheFaceUnlessGiven)
{
    // The font is named by a relative path: an argument beginning with "/" reads as an option.
    std::ostringstream out, err;
    FontConverter converter(out, err);
    const std::string relative = test::relativePath(test::dejaVuSans, std::filesystem::current_path().string());
    const char* argv[] = {"glyphkiln", relative.c_str()};
    ASSERT_TRUE(converter.init(2, argv)) << err.str();
    // With no -name the name is taken from the face; a given name is lowercased, as the second run
    // shows.
    EXPECT_EQ(converter.options->name, "dejavu_sans");

    std::ostringstream out2, err2;
    FontConverter named(out2, err2);
    const char* argv2[] = {"glyphkiln", relative.c_str(), "-name", "Given_Name"};
    ASSERT_TRUE(named.init(4, argv2));
    EXPECT_EQ(named.options->name, "given_name");
}

TEST(FontConverterTest, UnwritableTextureFormatsStopBeforeAnythingIsOpened)
{
    std::ostringstream out, err;
    FontConverter converter(out, err);
    const char* argv[] = {"glyphkiln", "missing.ttf", "-textureFormat", "tga", "-textureFormat", "xyz"};
    EXPECT_FALSE(converter.init(6, argv));
    EXPECT_EQ(err.str(), "Warning: non-standard or unrecognised texture format \"xyz\". Expected formats are "
                         "\"tga\" and \"dds\".\nError: Unable to write texture pages in the format \"xyz\".\n");
    // A null fontFace and the absence of a load error show init stopped before opening the font.
    EXPECT_EQ(converter.fontFace, nullptr);
}

} // namespace
} // namespace glyphkiln
