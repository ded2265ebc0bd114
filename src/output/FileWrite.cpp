/*
 * Writes lists of byte ranges with writev and tells whether standard error is a terminal. The
 * stream form flushes stdio's buffer first, so bytes already queued on the stream land before the
 * pieces.
 */
#include "FileWrite.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <unistd.h>

namespace glyphkiln {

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
        // writev accepts at most IOV_MAX pieces per call, so a longer list goes in batches.
        const int batch = int(std::min(count - first, size_t(IOV_MAX)));
        const ssize_t written = writev(descriptor, &pieces[first], batch);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        // A short write, as on a disk about to fill, goes on from where it stopped.
        size_t done = size_t(written);
        // Whole pieces that were written are skipped, and a partly written one is advanced in
        // place: with pieces of 10 and 20 bytes and 15 written, 15 bytes of the second remain.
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
