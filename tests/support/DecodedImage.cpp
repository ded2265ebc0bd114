#include "DecodedImage.h"

#include "output/Image.h"
#include "TestSupport.h"

namespace glyphkiln::test {

DecodedImage decodeImage(const std::string& path)
{
    startImages();
    DecodedImage decoded;
    Image image;
    image.bind();
    if (ilLoadImage(path.c_str()) != IL_TRUE)
        return decoded;
    // Rows are read in the order the file stores them after the library has
    // applied the file's own origin: upper-left origin, row 0 the top.
    if (ilGetInteger(IL_IMAGE_ORIGIN) == IL_ORIGIN_LOWER_LEFT)
        image.flip();
    image.convert(IL_RGBA);
    decoded.loaded = true;
    decoded.width = image.width();
    decoded.height = image.height();
    const uint8_t* data = image.data();
    decoded.rgba.assign(data, data + size_t(decoded.width) * decoded.height * 4);
    return decoded;
}

} // namespace glyphkiln::test
