#include "CharacterText.h"

namespace glyphkiln {

std::string describeCharacter(int32_t code)
{
    std::string text = "\"";
    // isprint in the "C" locale: exactly the codes 32 to 126.
    if (code >= 32 && code <= 126)
        text += char(code);
    text += "\" (\\";
    text += std::to_string(code);
    text += ")";
    return text;
}

} // namespace glyphkiln
