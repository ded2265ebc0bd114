/*
 * Prints a failed step's error line and its optional note, and builds the note that carries
 * errno's system message.
 */
#include "Outcome.h"

#include <cerrno>
#include <cstring>
#include <ostream>

namespace glyphkiln {

void Outcome::print(std::ostream& err) const
{
    err << line << std::endl;
    if (!note.empty())
        err << note << std::endl;
}

std::string systemNote()
{
    return errno == 0 ? std::string() : std::string("Note: The system says: ") + std::strerror(errno) + ".";
}

} // namespace glyphkiln
