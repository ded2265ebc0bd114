#pragma once

#include <cstdint>
#include <string>

namespace glyphkiln {

/// A character code as text for messages: `"A" (\65)`; unprintable codes show no character.
std::string describeCharacter(int32_t code);

} // namespace glyphkiln
