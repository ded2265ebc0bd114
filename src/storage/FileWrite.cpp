#include "FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <unistd.h>

namespace glyphkiln {

namespace {

#ifdef _WIN32
// Windows has no gathered write: the first piece that is not empty, a short
// write to the loop below. The descriptor is binary, so no byte is translated.
const size_t piecesPerCall = INT_MAX;

long gatheredWrite(int descriptor, const iovec* pieces, int count)
{
    for (int i = 0; i < count; ++i)
        if (pieces[i].iov_len > 0)
            return write(descriptor, pieces[i].iov_base, unsigned(std::min(pieces[i].iov_len, size_t(1) << 30)));
    return 0;
}
#else
const size_t piecesPerCall = IOV_MAX;

long gatheredWrite(int descriptor, const iovec* pieces, int count)
{
    return long(writev(descriptor, pieces, count));
}
#endif

} // namespace

bool standardErrorIsTerminal()
{
    return isatty(STDERR_FILENO) == 1;
}

bool writePieces(std::FILE* stream, std::vector<iovec>& pieces)
{
    return std::fflush(stream) == 0 && writePieces(fileno(stream), pieces);
}

bool writePieces(int descriptor, iovec* pieces, size_t count)
{
    size_t first = 0;
    while (first < count) {
        const int batch = int(std::min(count - first, piecesPerCall));
        const long written = gatheredWrite(descriptor, &pieces[first], batch);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A short write, as on a disk about to fill, goes on from where it stopped.
        size_t done = size_t(written);
        while (first < count && done >= pieces[first].iov_len)
            done -= pieces[first++].iov_len;
        if (done > 0) {
            pieces[first].iov_base = static_cast<uint8_t*>(pieces[first].iov_base) + done;
            pieces[first].iov_len -= done;
        }
    }
    return true;
}

} // namespace glyphkiln
