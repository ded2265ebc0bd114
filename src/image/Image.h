#pragma once

#include <IL/il.h>
#include <cstdint>

namespace glyphkiln {

/// Owns one image of the image library, made only while a file is decoded or
/// written in a format the tool has no writer of its own for; the pixels live
/// in a PixelBuffer at all other times. The library keeps one bound image as
/// process-wide state, so every operation binds its own image before acting.
class Image {
public:
    /// Creates and binds a fresh library image.
    Image();
    /// Deletes the library image exactly once.
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    /// Binds this image, if it has a name.
    void bind() const;

    /// The library's name of the owned image; 0 when there is none.
    ILuint imageName() const { return name; }
    /// Width in pixels; 0 without an image.
    int32_t width() const;
    /// Height in pixels; 0 without an image.
    int32_t height() const;
    /// The pixel bytes, row 0 first; null without an image.
    uint8_t* data() const;

    /// Makes the image width × height RGBA pixels with 8-bit channels; their values are undefined.
    bool defineRgba(uint32_t width, uint32_t height);
    /// Converts the image to `format` with 8-bit channels.
    bool convert(ILenum format);
    /// Turns the image upside down.
    bool flip();

private:
    ILuint name = 0;
};

} // namespace glyphkiln
