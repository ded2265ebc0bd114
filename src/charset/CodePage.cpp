/*
 * Builds CodePage objects from generated tables instead of calling iconv at run time. open
 * normalises the name as lookupName does, binary-searches the sorted codePageNames, and copies the
 * 16 rows named by the matching CodePageTable into the 256 code points. place overwrites the codes
 * a CharacterMap places. codePoint and code look the table up in each direction.
 */
#include "CodePage.h"

#include "CharacterMap.h"
#include "CodePageTables.h"

#include <algorithm>
#include <cstring>

namespace glyphkiln {

namespace {

// The name as iconv looks it up: in upper case, without characters other than
// letters, digits and "_-.,:/".
std::string lookupName(const std::string& name)
{
    std::string key;
    for (const char c : name) {
        if (c >= 'a' && c <= 'z')
            key += char(c - 'a' + 'A');
        else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || std::strchr("_-.,:/", c) != nullptr)
            key += c;
    }
    return key;
}

const CodePageTable* findTable(const std::string& name)
{
    const std::string key = lookupName(name);
    const CodePageName* end = codePageNames + codePageNameCount;
    // lower_bound needs codePageNames sorted in strcmp byte order. It returns only the first entry
    // not below the key, so an exact match is still checked afterwards.
    const CodePageName* found = std::lower_bound(codePageNames, end, key, [](const CodePageName& entry, const std::string& k) {
        return std::strcmp(entry.name, k.c_str()) < 0;
    });
    if (found == end || key != found->name)
        return nullptr;
    return &codePageTables[found->table];
}

} // namespace

std::unique_ptr<CodePage> CodePage::open(const std::string& name)
{
    // An empty name would be the locale's encoding to iconv, which nobody asked for.
    const CodePageTable* table = name.empty() ? nullptr : findTable(name);
    if (table == nullptr)
        return nullptr;
    std::unique_ptr<CodePage> codePage(new CodePage());
    codePage->name = name;
    // Row r fills codes r × 16 to r × 16 + 15; row 2, for example, covers codes 0x20 to 0x2F. Rows
    // shared between pages are copied, so each CodePage owns its own array.
    for (size_t r = 0; r < codePageRowCount; ++r)
        std::copy_n(codePageRows[table->rows[r]], codePageRowLength, codePage->codePoints.begin() + r * codePageRowLength);
    return codePage;
}

void CodePage::place(const CharacterMap& map)
{
    for (int32_t code = 0; code < 256; ++code)
        if (map.codePoint(code) != CharacterMap::unplaced)
            codePoints[size_t(code)] = map.codePoint(code);
    name += " with " + map.getFileName();
}

uint32_t CodePage::codePoint(int32_t code) const
{
    if (code < 0 || code > 255)
        return undefined;
    return codePoints[size_t(code)];
}

int32_t CodePage::code(uint32_t codePoint) const
{
    if (codePoint == undefined)
        return -1;
    // The scan runs upward from code 0, so when several codes hold the same code point, the lowest
    // one is returned.
    for (size_t code = 0; code < codePoints.size(); ++code)
        if (codePoints[code] == codePoint)
            return int32_t(code);
    return -1;
}

} // namespace glyphkiln
