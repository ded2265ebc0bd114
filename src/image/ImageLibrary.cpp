#include "ImageLibrary.h"

#include "../storage/Platform.h"

#include <IL/il.h>
#include <IL/ilu.h>

// The tool calls the image library through the functions below, which carry
// the library's own names and signatures: each finds the real function on its
// first call, loading the library then. Nothing links the library itself.

namespace glyphkiln {

namespace {

// Debian's DevIL packages; loading ILU brings IL along as its dependency, and
// symbols looked up through ILU's handle are found in either.
const char* const utilityLibrary = "libILU.so.1";

void* loadLibrary()
{
    void* handle = platform::openSharedLibrary(utilityLibrary);
    if (handle == nullptr)
        return nullptr;
    auto init = reinterpret_cast<decltype(&::ilInit)>(platform::sharedLibrarySymbol(handle, "ilInit"));
    auto setInteger = reinterpret_cast<decltype(&::ilSetInteger)>(platform::sharedLibrarySymbol(handle, "ilSetInteger"));
    if (init == nullptr || setInteger == nullptr)
        return nullptr;
    init();
    // DXT1 keeps one bit of alpha and would make anti-aliased glyph edges
    // jagged; DXT5 keeps smooth alpha.
    setInteger(IL_DXTC_FORMAT, IL_DXT5);
    return handle;
}

void* library()
{
    // Kept until the process ends, like the images the library holds.
    static void* const handle = loadLibrary();
    return handle;
}

template <typename Function>
Function findFunction(const char* symbol)
{
    void* handle = library();
    return handle == nullptr ? nullptr : reinterpret_cast<Function>(platform::sharedLibrarySymbol(handle, symbol));
}

} // namespace

bool startImageLibrary()
{
    return library() != nullptr;
}

} // namespace glyphkiln

using glyphkiln::findFunction;

// Each function resolves its twin once. Without the library every call does
// nothing and reports failure: no image, no data, no file.
#define GLYPHKILN_REAL(name) static const auto real = findFunction<decltype(&::name)>(#name)

extern "C" {

void ILAPIENTRY ilBindImage(ILuint image)
{
    GLYPHKILN_REAL(ilBindImage);
    if (real != nullptr)
        real(image);
}

ILboolean ILAPIENTRY ilConvertImage(ILenum format, ILenum type)
{
    GLYPHKILN_REAL(ilConvertImage);
    return real != nullptr ? real(format, type) : IL_FALSE;
}

void ILAPIENTRY ilDeleteImages(ILsizei count, const ILuint* images)
{
    GLYPHKILN_REAL(ilDeleteImages);
    if (real != nullptr)
        real(count, images);
}

void ILAPIENTRY ilGenImages(ILsizei count, ILuint* images)
{
    GLYPHKILN_REAL(ilGenImages);
    if (real != nullptr)
        real(count, images);
}

ILubyte* ILAPIENTRY ilGetData()
{
    GLYPHKILN_REAL(ilGetData);
    return real != nullptr ? real() : nullptr;
}

ILenum ILAPIENTRY ilGetError()
{
    GLYPHKILN_REAL(ilGetError);
    return real != nullptr ? real() : IL_NO_ERROR;
}

ILint ILAPIENTRY ilGetInteger(ILenum mode)
{
    GLYPHKILN_REAL(ilGetInteger);
    return real != nullptr ? real(mode) : 0;
}

ILboolean ILAPIENTRY ilIsImage(ILuint image)
{
    GLYPHKILN_REAL(ilIsImage);
    return real != nullptr ? real(image) : IL_FALSE;
}

ILboolean ILAPIENTRY ilLoadImage(ILconst_string fileName)
{
    GLYPHKILN_REAL(ilLoadImage);
    return real != nullptr ? real(fileName) : IL_FALSE;
}

ILboolean ILAPIENTRY ilSave(ILenum type, ILconst_string fileName)
{
    GLYPHKILN_REAL(ilSave);
    return real != nullptr ? real(type, fileName) : IL_FALSE;
}

ILuint ILAPIENTRY ilSaveF(ILenum type, ILHANDLE file)
{
    GLYPHKILN_REAL(ilSaveF);
    return real != nullptr ? real(type, file) : 0;
}


ILboolean ILAPIENTRY ilTexImage(ILuint width, ILuint height, ILuint depth, ILubyte channels, ILenum format,
                                ILenum type, void* data)
{
    GLYPHKILN_REAL(ilTexImage);
    return real != nullptr ? real(width, height, depth, channels, format, type, data) : IL_FALSE;
}

ILenum ILAPIENTRY ilTypeFromExt(ILconst_string fileName)
{
    GLYPHKILN_REAL(ilTypeFromExt);
    return real != nullptr ? real(fileName) : ILenum(IL_TYPE_UNKNOWN);
}

ILboolean ILAPIENTRY iluBuildMipmaps()
{
    GLYPHKILN_REAL(iluBuildMipmaps);
    return real != nullptr ? real() : IL_FALSE;
}

ILboolean ILAPIENTRY iluFlipImage()
{
    GLYPHKILN_REAL(iluFlipImage);
    return real != nullptr ? real() : IL_FALSE;
}


} // extern "C"
