#include "DigestRecord.h"

#include <gtest/gtest.h>

namespace glyphkiln {
namespace {

// Every page of these packages is what the converter wrote before its export was
// reworked for speed: glyphs rendered once per size, pages drawn when saved and
// TGA files written without the image library must not change a single file.
// Pages depend on FreeType and on the fonts too: when those packages are not the
// versions the digests were made with, a difference fails with one line naming
// both, not with the digests.
TEST(DigestTest, PackagesAreByteIdenticalToTheRecordedOnes)
{
    const std::vector<test::DigestCase> cases = test::digestCases("", GLYPHKILN_FIXTURES);
    const auto recorded = test::recordedDigests(GLYPHKILN_FIXTURES);
    const std::string recordedVersions = test::recordedVersions(GLYPHKILN_FIXTURES);
    const std::string versions = test::installedVersions(cases);
    ASSERT_EQ(recorded.size(), cases.size());
    std::string differing;
    for (const test::DigestCase& c : cases) {
        SCOPED_TRACE(c.label);
        test::TemporaryDirectory work;
        const test::RunResult result = test::runDigestCase(c, work.path());
        ASSERT_EQ(result.exitStatus, 0) << result.err;
        ASSERT_TRUE(recorded.count(c.label));
        std::vector<std::string> digests;
        ASSERT_TRUE(test::packageDigests(work.path(), digests));
        if (versions == recordedVersions)
            EXPECT_EQ(digests, recorded.at(c.label));
        else if (digests != recorded.at(c.label))
            differing += (differing.empty() ? "" : ", ") + c.label;
    }
    if (!differing.empty())
        ADD_FAILURE() << "The packages " << differing << " differ from the recorded digests, made with "
                      << recordedVersions << "; this machine has " << versions
                      << " (if its pages are right, run build/tests/record_digests to record them again).";
}

} // namespace
} // namespace glyphkiln
