/*
 * Turns UTF-8 preview text into the package's single-byte codes. It checks validity and length
 * first, then maps each code point through the given code page, or through an ISO-8859-1 one
 * opened here.
 */
#include "PreviewText.h"

#include "charset/CharacterText.h"

#include <vector>

namespace glyphkiln {

bool encodePreviewText(const std::string& utf8, const CodePage* codePage, std::string& bytes, std::ostream& err)
{
    std::vector<uint32_t> codePoints;
    if (!fromUtf8(utf8, codePoints)) {
        err << "Error: The preview text is not valid UTF-8." << std::endl;
        return false;
    }
    if (codePoints.size() > largestPreviewText) {
        err << "Error: The preview text has " << codePoints.size() << " characters; the limit is "
            << largestPreviewText << "." << std::endl;
        return false;
    }
    // Without --code-page the package holds Latin-1, whose codes are the
    // first 256 code points.
    const bool inLatin1 = codePage == nullptr;
    std::unique_ptr<CodePage> latin1;
    if (inLatin1) {
        // If this open fails, `codePage` stays null, every character maps to -1, and the first one
        // is reported as having no Latin-1 code.
        latin1 = CodePage::open("ISO-8859-1");
        codePage = latin1.get();
    }
    // On an error, `bytes` may hold the codes of the characters before the failing one.
    bytes.clear();
    for (uint32_t codePoint : codePoints) {
        const int32_t code = codePage != nullptr ? codePage->code(codePoint) : -1;
        if (code < 0) {
            err << "Error: The character \"" << toUtf8(codePoint) << "\" (" << unicodeName(codePoint)
                << ") of the preview text has no code in "
                << (inLatin1 ? "Latin-1; name the package's code page with --code-page." : codePage->getName() + ".")
                << std::endl;
            return false;
        }
        bytes += char(code);
    }
    return true;
}

} // namespace glyphkiln
