#include "Text.h"

namespace glyphkiln {

const char* const programName = "Glyphkiln";
const char* const programVersion = GLYPHKILN_VERSION;

std::string toDecimal(int32_t value)
{
    return std::to_string(value);
}

std::string toLower(const std::string& text)
{
    std::string result = text;
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return result;
}

} // namespace glyphkiln
