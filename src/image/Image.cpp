/*
 * Wraps one image-library image. The constructor creates and binds it, and the destructor frees
 * it. Every accessor and operation binds it first, because the library acts on whichever image is
 * currently bound. With a zero name, each method returns an empty or failing result without
 * calling the library.
 */
#include "Image.h"

#include <IL/ilu.h>

namespace glyphkiln {

Image::Image()
{
    ilGenImages(1, &name);
    ilBindImage(name);
}

Image::~Image()
{
    if (name != 0) {
        ilDeleteImages(1, &name);
        // A zero name makes any later call report no image.
        name = 0;
    }
}

void Image::bind() const
{
    if (name != 0)
        ilBindImage(name);
}

int32_t Image::width() const
{
    if (name == 0)
        return 0;
    bind();
    return ilGetInteger(IL_IMAGE_WIDTH);
}

int32_t Image::height() const
{
    if (name == 0)
        return 0;
    bind();
    return ilGetInteger(IL_IMAGE_HEIGHT);
}

uint8_t* Image::data() const
{
    if (name == 0)
        return nullptr;
    bind();
    return ilGetData();
}

bool Image::defineRgba(uint32_t width, uint32_t height)
{
    if (name == 0)
        return false;
    bind();
    return ilTexImage(width, height, 1, 4, IL_RGBA, IL_UNSIGNED_BYTE, nullptr) == IL_TRUE;
}

bool Image::convert(ILenum format)
{
    if (name == 0)
        return false;
    bind();
    return ilConvertImage(format, IL_UNSIGNED_BYTE) == IL_TRUE;
}

bool Image::flip()
{
    if (name == 0)
        return false;
    bind();
    return iluFlipImage() == IL_TRUE;
}

} // namespace glyphkiln
