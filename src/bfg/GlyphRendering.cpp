#include "GlyphRendering.h"

#include "../glyph/FontEngine.h"
#include "../glyph/GlyphBitmap.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

namespace glyphkiln {

namespace {

// Characters taken by a thread at a time: few enough to share the work out
// evenly, many enough that taking them costs nothing.
const size_t batch = 64;

// What all threads share: the next character to take, and the first failure.
struct SharedWork {
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    std::mutex problemLock;
    std::string problem;

    void fail(const std::string& why)
    {
        std::lock_guard<std::mutex> hold(problemLock);
        if (!failed.exchange(true))
            problem = why;
    }
};

// Bytes of a coverage block; the largest glyph rendered, 255 × 255, fits many
// times, and filling blocks wastes less than growing one buffer.
const size_t blockBytes = size_t(1) << 22;

// Coverage blocks of one thread, filled one after the other.
class BlockStore {
public:
    explicit BlockStore(std::vector<std::unique_ptr<uint8_t[]>>& heldBlocks) : blocks(heldBlocks) {}

    uint8_t* take(size_t bytes)
    {
        if (blocks.empty() || used + bytes > blockBytes) {
            blocks.emplace_back(new uint8_t[std::max(bytes, blockBytes)]);
            used = 0;
        }
        uint8_t* start = blocks.back().get() + used;
        used += bytes;
        return start;
    }

private:
    std::vector<std::unique_ptr<uint8_t[]>>& blocks;
    size_t used = 0;
};

void renderOne(FontFace& face, int32_t largestSide, RenderedCharacter& character, BlockStore& store)
{
    const std::shared_ptr<const GlyphBitmap> bitmap =
        GlyphBitmap::load(face.handle(), face.getGlyphIndex(int32_t(character.codePoint)), largestSide);
    if (bitmap->error != 0)
        return;
    character.width = bitmap->width;
    character.height = bitmap->rows;
    character.top = bitmap->top;
    character.left = bitmap->left;
    character.xSkip = int32_t((bitmap->advance + 32) >> 6);
    // An empty glyph, or one too large to render, has its metrics alone.
    if (bitmap->width == 0 || bitmap->rows == 0 || !bitmap->hasCoverage) {
        character.loaded = true;
        return;
    }
    const GlyphBitmap::Coverage coverage(*bitmap);
    if (!coverage.ready())
        return;
    const size_t width = size_t(bitmap->width);
    uint8_t* levels = store.take(width * size_t(bitmap->rows));
    for (int32_t row = 0; row < bitmap->rows; ++row)
        std::memcpy(levels + size_t(row) * width, coverage.row(row), width);
    character.levels = levels;
    character.loaded = true;
}

// Renders batches of characters with `face` until none are left.
void renderBatches(FontFace& face, int32_t largestSide, uint32_t storeIndex, const std::function<bool()>& stopped,
                   SharedWork& work, CharacterRendering& rendering)
{
    BlockStore store(rendering.blocksByThread[storeIndex]);
    const size_t count = rendering.characters.size();
    while (!work.failed) {
        const size_t first = work.next.fetch_add(batch);
        if (first >= count)
            return;
        if (stopped()) {
            work.fail("");
            return;
        }
        for (size_t i = first; i < std::min(count, first + batch); ++i)
            renderOne(face, largestSide, rendering.characters[i], store);
    }
}

// A thread of its own: a face of its own, opened and sized as the first.
void renderShare(const std::string& fontPath, float pointSize, int32_t largestSide, uint32_t storeIndex,
                 const std::function<bool()>& stopped, SharedWork& work, CharacterRendering& rendering)
{
    FontEngine engine;
    const std::unique_ptr<FontFace> face = engine.openFace(fontPath);
    if (!face || !face->selectUnicode() || !face->setPointSize(pointSize)) {
        work.fail("Unable to load font " + fontPath + " on a rendering thread.");
        return;
    }
    renderBatches(*face, largestSide, storeIndex, stopped, work, rendering);
}

} // namespace

bool renderCharacters(FontFace& face, const std::string& fontPath, const std::vector<uint32_t>& codePoints,
                      float pointSize, int32_t largestSide, unsigned threads, const std::function<bool()>& stopped,
                      CharacterRendering& rendering, std::string& problem)
{
    threads = std::max(1u, threads);
    rendering.characters.assign(codePoints.size(), RenderedCharacter());
    for (size_t i = 0; i < codePoints.size(); ++i)
        rendering.characters[i].codePoint = codePoints[i];
    rendering.blocksByThread.clear();
    rendering.blocksByThread.resize(threads);
    SharedWork work;
    std::vector<std::thread> workers;
    for (unsigned t = 1; t < threads; ++t)
        workers.emplace_back(renderShare, std::cref(fontPath), pointSize, largestSide, t, std::cref(stopped),
                             std::ref(work), std::ref(rendering));
    renderBatches(face, largestSide, 0, stopped, work, rendering);
    for (std::thread& worker : workers)
        worker.join();
    problem = work.problem;
    return !work.failed;
}

} // namespace glyphkiln
