/*
 * Loads an image file through the project's loader and copies width × height × 4 RGBA bytes into a
 * DecodedImage. When loading fails, the result stays unloaded and empty.
 */
#include "DecodedImage.h"

#include "image/ImageFile.h"
#include "TestSupport.h"

namespace glyphkiln::test {

DecodedImage decodeImage(const std::string& path)
{
    startImages();
    DecodedImage decoded;
    const std::unique_ptr<PixelBuffer> image = loadImageFile(path);
    if (!image)
        return decoded;
    decoded.loaded = true;
    decoded.width = image->width();
    decoded.height = image->height();
    const uint8_t* data = image->data();
    decoded.rgba.assign(data, data + size_t(decoded.width) * decoded.height * 4);
    return decoded;
}

} // namespace glyphkiln::test
