#include "TestSupport.h"

#include <gtest/gtest.h>

namespace glyphkiln::test {
namespace {

// Where a run puts its package, and how the inspector is pointed at it.
enum class Placement { folder, modDir, pk4 };

struct OptionSet {
    const char* what;
    Placement placement;
    std::vector<std::string> options;
    /// An earlier run into the same place, made first; empty for none.
    std::vector<std::string> earlier = {};
};

std::vector<std::string> placed(const OptionSet& set, const std::vector<std::string>& options, const std::string& name)
{
    std::vector<std::string> arguments = {dejaVuSans, "-name", name, "-noXOffsetWarnings"};
    if (set.placement == Placement::modDir)
        arguments.insert(arguments.end(), {"-modDir", "mod"});
    if (set.placement == Placement::pk4)
        arguments.insert(arguments.end(), {"-pk4", "zz_mod.pk4"});
    arguments.insert(arguments.end(), options.begin(), options.end());
    return arguments;
}

std::vector<std::string> inspected(const OptionSet& set, const std::string& name, const std::string& language)
{
    switch (set.placement) {
    case Placement::modDir:
        return {"mod", "--font", name, "--language", language};
    case Placement::pk4:
        return {"zz_mod.pk4", "--font", name, "--language", language};
    default:
        return {name};
    }
}

const std::vector<std::string> tga = {"-textureFormat", "tga"};
const std::vector<std::string> dds = {"-textureFormat", "dds"};
const std::vector<std::string> both = {"-textureFormat", "tga", "-textureFormat", "dds"};

// Every package the converter reports as exported is one the inspector finds
// nothing wrong with, over the option sets people use: each format set in
// each placement, code pages, supersampling, and a dds-only run over an
// earlier tga + dds package. (png pages are left out here: their writer is
// tested on its own.)
TEST(ExportCheckTest, EveryExportedPackagePassesTheCheck)
{
    const std::vector<OptionSet> sets = {
        {"the demo's mod folder", Placement::modDir, both},
        {"the demo's archive", Placement::pk4, both},
        {"defaults", Placement::folder, {}},
        {"tga", Placement::folder, tga},
        {"dds", Placement::folder, dds},
        {"tga + dds", Placement::folder, both},
        {"dds + tga", Placement::folder, {"-textureFormat", "dds", "-textureFormat", "tga"}},
        {"mod folder, tga", Placement::modDir, tga},
        {"mod folder, dds", Placement::modDir, dds},
        {"archive, tga", Placement::pk4, tga},
        {"archive, dds", Placement::pk4, dds},
        {"mod folder, dds over tga + dds", Placement::modDir, dds, both},
        {"archive, dds over tga + dds", Placement::pk4, dds, both},
        {"mod folder, tga over tga + dds", Placement::modDir, tga, both},
        {"CP1251", Placement::folder, {"-codePage", "CP1251"}},
        {"mod folder, CP1250 in polish", Placement::modDir, {"-codePage", "CP1250", "-language", "polish"}},
        {"archive, KOI8-R, dds", Placement::pk4, {"-codePage", "KOI8-R", "-textureFormat", "dds"}},
        {"supersample 2", Placement::folder, {"-supersample", "2", "-pageSize", "512"}},
        {"mod folder, supersample 4", Placement::modDir, {"-supersample", "4", "-pageSize", "1024", "-textureFormat",
                                                          "tga", "-textureFormat", "dds"}},
        {"glyph fix", Placement::folder, {"-xOffsetFix", "glyph"}},
        {"no fix", Placement::folder, {"-xOffsetFix", "none"}},
    };
    for (const OptionSet& set : sets) {
        SCOPED_TRACE(set.what);
        TemporaryDirectory work;
        const std::string name = "p";
        if (!set.earlier.empty()) {
            const RunResult earlier = runConverter(placed(set, set.earlier, name), work.path());
            ASSERT_EQ(earlier.exitStatus, 0) << earlier.err;
        }
        const RunResult run = runConverter(placed(set, set.options, name), work.path());
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        ASSERT_NE(run.out.find("Font exported successfully."), std::string::npos);
        const std::string language = set.what == std::string("mod folder, CP1250 in polish") ? "polish" : "english";
        const RunResult check = runProgram(GLYPHKILN_INSPECT_BINARY, inspected(set, name, language), work.path());
        EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("No problems found."), std::string::npos) << check.out;
        EXPECT_EQ(check.out.find("Problem"), std::string::npos) << check.out;
    }
}

} // namespace
} // namespace glyphkiln::test
