/*
 * Checks that an Image's library image exists while the Image lives and is gone once it is
 * destroyed, and that a later Image can still define a 3 × 3 RGBA buffer with data.
 */
#include "image/Image.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

namespace glyphkiln {
namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override { test::startImages(); }
};

TEST_F(ImageTest, DestroyingDeletesTheLibraryImageOnce)
{
    ILuint name = 0;
    {
        Image image;
        name = image.imageName();
        EXPECT_NE(name, 0u);
        EXPECT_EQ(ilIsImage(name), IL_TRUE);
    }
    EXPECT_EQ(ilIsImage(name), IL_FALSE);
    Image next;
    ASSERT_TRUE(next.defineRgba(3, 3));
    EXPECT_EQ(next.width(), 3);
    EXPECT_EQ(next.height(), 3);
    EXPECT_NE(next.data(), nullptr);
}

} // namespace
} // namespace glyphkiln
