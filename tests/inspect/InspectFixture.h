#pragma once

#include "TestSupport.h"
#include "fontdata/FontDataReader.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphkiln::test {

/// A DejaVu Sans package made by the converter (pages as TGA and DDS) in a
/// temporary directory, and a way to run the inspector on it.
class InspectFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        startImages();
        const RunResult converted =
            runConverter({relativePath(dejaVuSans, work.path()), "-textureFormat", "tga", "-textureFormat", "dds"},
                         work.path());
        ASSERT_EQ(converted.exitStatus, 0) << converted.err;
        package = work / "dejavu_sans";
    }

    /// Runs glyphkiln-inspect in the work directory.
    RunResult inspect(const std::vector<std::string>& arguments) const
    {
        return runProgram(GLYPHKILN_INSPECT_BINARY, arguments, work.path());
    }

    /// A copy of the package under `name`, for damaging.
    std::string copyPackage(const std::string& name) const
    {
        const std::string copy = work / name;
        std::filesystem::copy(package, copy, std::filesystem::copy_options::recursive);
        return copy;
    }

    /// The parsed font-data file of a size.
    FontData fontData(int size) const
    {
        FontData data;
        EXPECT_TRUE(FontDataReader::read(package + "/fontImage_" + std::to_string(size) + ".dat", data));
        return data;
    }

    TemporaryDirectory work;
    std::string package;
};

} // namespace glyphkiln::test
