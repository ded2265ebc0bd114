#include "FreeTypeStatus.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace glyphkiln {

namespace {

struct ErrorText {
    int code;
    const char* text;
};

// The engine's error list, expanded into a table of codes and texts: the
// library built without its error strings cannot give them itself.
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
const ErrorText errorTexts[] =
#include FT_ERRORS_H

} // namespace

std::string FreeTypeStatus::errorText() const
{
    for (const ErrorText* entry = errorTexts; entry->text != nullptr; ++entry)
        if (entry->code == error)
            return entry->text;
    return "error " + std::to_string(error);
}

} // namespace glyphkiln
