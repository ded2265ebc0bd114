#include "FontConverter.h"
#include "Text.h"

#include <climits>
#include <cstdlib>

namespace glyphkiln {

namespace {

// The leading integer of a value, as atoi reads it, kept inside the int range.
int32_t leadingInteger(const std::string& text)
{
    const long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return int32_t(value);
}

} // namespace

void FontConverter::printUsage()
{
    err << "Usage: " << programName << " "
        << "<font file name> "
        << "[-size <point size>] "
        << "[-xOffsetFix <fix type>] "
        << "[-textureFormat <format>] "
        << "[-noXOffsetWarnings] "
        << "[-name <name>] "
        << "[-codePage <code page>] " << std::endl;
}

bool FontConverter::parseArguments(int argc, const char* const* argv)
{
    bool accepted = true;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        // An empty argument has no first byte to tell an option from a file name.
        if (argument.empty())
            continue;
        if (argument[0] != '-' && argument[0] != '/') {
            if (!fontFileName.empty()) {
                err << "Error: Unknown argument - \"" << argument << "\"." << std::endl;
                accepted = false;
                break;
            }
            fontFileName = argument;
            continue;
        }

        const std::string option = toLower(argument.substr(1));
        const bool hasValue = i + 1 < argc;
        if (option == toLower("size")) {
            if (!hasValue) {
                err << "Error: no size specified after -size argument.  Integer expected." << std::endl;
                continue;
            }
            sizes.push_back(leadingInteger(argv[++i]));
        } else if (option == toLower("xOffsetFix") || option == toLower("xOffsetFixType")) {
            // xOffsetFixType is the name the x-offset warnings advise.
            if (!hasValue) {
                err << "Error: no fix type specified after -xOffsetFix argument.  Expected: none, glyph, or font."
                    << std::endl;
                continue;
            }
            const std::string value = toLower(argv[++i]);
            if (value == "none")
                xOffsetFix = XOffsetFix::none;
            else if (value == "glyph")
                xOffsetFix = XOffsetFix::glyph;
            else if (value == "font")
                xOffsetFix = XOffsetFix::font;
            else
                err << "Error: unrecognised fix type specified after -xOffsetFix argument.  "
                       "Expected: none, glyph, or font."
                    << std::endl;
        } else if (option == toLower("textureFormat")) {
            if (!hasValue) {
                err << "Error: no format specified after -textureFormat argument.  String expected." << std::endl;
                continue;
            }
            const std::string value = toLower(argv[++i]);
            if (value != "tga" && value != "dds")
                err << "Warning: non-standard or unrecognised texture format \"" << value
                    << "\". Expected formats are \"tga\" and \"dds\"." << std::endl;
            textureFormats.push_back(value);
        } else if (option == toLower("noXOffsetWarnings")) {
            noXOffsetWarnings = true;
        } else if (option == toLower("name")) {
            if (!hasValue) {
                err << "Error: no name specified after -name argument.  String expected." << std::endl;
                continue;
            }
            name = toLower(argv[++i]);
        } else if (option == toLower("codePage")) {
            if (!hasValue) {
                err << "Error: no code page specified after -codePage argument.  String expected." << std::endl;
                continue;
            }
            codePageName = argv[++i];
        } else if (option == "?") {
            printUsage();
            return false;
        }
    }

    if (fontFileName.empty()) {
        err << "Error: No font file name specified." << std::endl;
        printUsage();
        return false;
    }
    if (!accepted) {
        printUsage();
        return false;
    }
    if (sizes.empty())
        sizes = {12, 24, 48};
    if (textureFormats.empty())
        textureFormats.push_back("tga");
    return true;
}

} // namespace glyphkiln
