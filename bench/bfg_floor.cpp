// The least work a Doom 3 BFG font needs, as a yardstick for `glyphkiln
// -target bfg`: open the face, choose the same characters (the default set or
// a -chars list, with "*" and the space, those the font maps), and load and
// render each at 48 points with the converter's load flags, on one thread.
// Nothing is packed or written.
//
// bfg-floor <font> [-chars <list>]

#include "charset/CharacterSelection.h"
#include "glyph/GlyphBitmap.h"

#include <cstdio>
#include <set>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "-chars")) {
        std::fprintf(stderr, "Usage: bfg-floor <font> [-chars <list>]\n");
        return 2;
    }
    glyphkiln::CharacterRequest request = glyphkiln::defaultCharacters();
    std::string problem;
    if (argc == 4 && !glyphkiln::parseCharacterList(argv[3], request, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return 2;
    }
    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Char_Size(face, 48 * 64, 0, 0, 0) != 0)
        return 1;
    std::set<FT_ULong> chosen = {' ', '*'};
    FT_UInt index = 0;
    for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index))
        for (const glyphkiln::CodePointRange& range : request.ranges)
            if (request.all || (code >= range.first && code <= range.second))
                chosen.insert(code);
    if (request.all)
        for (FT_ULong code = FT_Get_First_Char(face, &index); index != 0; code = FT_Get_Next_Char(face, code, &index))
            chosen.insert(code);
    const FT_Int32 flags = glyphkiln::glyphLoadFlags(face);
    size_t pixels = 0;
    for (FT_ULong code : chosen) {
        const FT_UInt glyph = FT_Get_Char_Index(face, code);
        if (glyph != 0 && FT_Load_Glyph(face, glyph, flags) == 0)
            pixels += size_t(face->glyph->bitmap.width) * face->glyph->bitmap.rows;
    }
    std::printf("%zu characters, %zu pixels\n", chosen.size(), pixels);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
