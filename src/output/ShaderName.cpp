/*
 * Checks a proposed shader name against the engine's rules and returns the first rule it breaks as
 * a phrase, or an empty string when it passes. It tests length, prefix and extension, then each
 * byte between them.
 */
#include "ShaderName.h"

#include "FontDataLayout.h"

#include <cstdio>

namespace glyphkiln {

namespace {

bool isNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '/';
}

// A byte as a message shows it: itself when printable ASCII, else as \xNN.
std::string describeByte(char c)
{
    // Space, control bytes and every byte from 0x7F up fail this test whatever char's signedness,
    // so a space shows as \x20.
    if (c > ' ' && c < 0x7F)
        return std::string("\"") + c + "\"";
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
    return text;
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

std::string shaderNameProblem(const std::string& shaderName)
{
    const std::string prefix = shaderNamePrefix;
    const std::string extension = shaderNameExtension;
    if (shaderName.size() > shaderNameBytes)
        return "is " + std::to_string(shaderName.size()) + " bytes long, but the field holds " +
               std::to_string(shaderNameBytes);
    if (shaderName.compare(0, prefix.size(), prefix) != 0)
        return "does not begin with \"" + prefix + "\"";
    // With prefix "fonts/" and extension ".tga", the name "fonts/.tga" ends correctly but has no
    // page name between them.
    if (!endsWith(shaderName, extension) || shaderName.size() == prefix.size() + extension.size())
        return "is not a page name followed by \"" + extension + "\"";
    // Only the bytes between the prefix and the extension are checked.
    for (size_t at = prefix.size(); at + extension.size() < shaderName.size(); ++at)
        if (!isNameCharacter(shaderName[at]))
            return "holds " + describeByte(shaderName[at]) + ", but the engine ends a name at anything other than " +
                   "letters, digits, \"_\", \"/\" and the \"" + extension + "\" extension";
    return std::string();
}

} // namespace glyphkiln
