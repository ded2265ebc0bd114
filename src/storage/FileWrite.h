#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

#ifdef _WIN32
// The system's description of one piece of a gathered write, as POSIX names it.
struct iovec {
    void* iov_base;
    size_t iov_len;
};
#else
#include <sys/uio.h>
#endif

namespace glyphkiln {

/// Writes the pieces in order to the open file with as few system calls as the
/// system allows; a short write goes on from where it stopped. False when a
/// write fails.
bool writePieces(int descriptor, iovec* pieces, size_t count);
/// As above, the pieces of a vector.
inline bool writePieces(int descriptor, std::vector<iovec>& pieces)
{
    return writePieces(descriptor, pieces.data(), pieces.size());
}
/// As above, to the stream's file, past the stream's buffer, which is emptied first.
bool writePieces(std::FILE* stream, std::vector<iovec>& pieces);

/// True when the process's standard error stream is a terminal, where a line
/// may be redrawn in place; false for a file or a pipe.
bool standardErrorIsTerminal();

} // namespace glyphkiln
