// Not a test: writes tests/fixtures/package-digests.txt, the digests of every
// package of DigestCases.h as this build's converter makes them, with the
// versions of the packages they depend on. Run it only when pages are meant
// to change, or after FreeType or the fonts were upgraded and the new pages
// were checked; the commit that records them says why.
#include "DigestRecord.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace glyphkiln;

int main()
{
    const std::string fixtures = GLYPHKILN_FIXTURES;
    const std::vector<test::DigestCase> cases = test::digestCases("", fixtures);
    const std::string path = fixtures + "/" + test::digestFixtureName;
    const std::string staged = path + ".new";
    {
        std::ofstream out(staged);
        out << "# SHA-256 of every file of the packages in tests/support/DigestCases.h, as the\n"
               "# converter wrote them, and the versions of FreeType and of the fonts they were\n"
               "# made with. Written by build/tests/record_digests; why each was recorded is\n"
               "# in the history of this file. Lines: " << test::madeWithKey << " <package> <version>, ...;\n"
               "# <case> <digest>  <path in the package>.\n"
            << test::madeWithKey << " " << test::installedVersions(cases) << "\n";
        for (const test::DigestCase& c : cases) {
            test::TemporaryDirectory work;
            const test::RunResult result = test::runDigestCase(c, work.path());
            std::vector<std::string> digests;
            if (result.exitStatus != 0 || !test::packageDigests(work.path(), digests)) {
                std::fprintf(stderr, "Error: the case %s did not make a package: %s", c.label.c_str(), result.err.c_str());
                std::filesystem::remove(staged);
                return 1;
            }
            for (const std::string& digest : digests)
                out << c.label << " " << digest << "\n";
        }
        if (!out.flush()) {
            std::fprintf(stderr, "Error: could not write %s\n", staged.c_str());
            return 1;
        }
    }
    std::filesystem::rename(staged, path);
    std::printf("Wrote %s\n", path.c_str());
    return 0;
}
