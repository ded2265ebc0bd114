// libFuzzer entry points for one input kind, chosen when the target is built
// (GLYPHKILN_FUZZ_INPUT): a font taken through the whole conversion
// (FontInput.h) or a file for one of the readers (ReaderInput.h), each run in
// a scratch directory of its own.
#include "FontInput.h"
#include "ReaderInput.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string scratch;

void removeScratch()
{
    std::error_code ignored;
    if (!scratch.empty())
        std::filesystem::remove_all(scratch, ignored);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/glyphkiln-fuzz-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr)
        std::abort();
    scratch = buffer.data();
    std::atexit(removeScratch);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    glyphkiln::fuzz::GLYPHKILN_FUZZ_INPUT(scratch, data, size);
    return 0;
}
