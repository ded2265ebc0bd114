#pragma once

#include "DigestCases.h"
#include "TestSupport.h"

#include <string>
#include <vector>

namespace glyphkiln::test {

/// Runs the converter on one case of the recorded digests, in `directory`.
RunResult runDigestCase(const DigestCase& digestCase, const std::string& directory);

/// The sha256sum lines of every file below `directory`, sorted by path; false
/// when sha256sum fails.
bool packageDigests(const std::string& directory, std::vector<std::string>& digests);

/// The Debian packages whose files make the pages of the recorded digests, with
/// their installed versions: FreeType's library, and the packages that own the
/// cases' fonts (the project's own fixtures aside), e.g.
/// "libfreetype6 2.12.1+dfsg-5+deb12u4, fonts-dejavu-core 2.37-6".
std::string installedVersions(const std::vector<DigestCase>& cases);

} // namespace glyphkiln::test
