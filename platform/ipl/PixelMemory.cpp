#include "platform/ipl/PixelMemory.h"

#include "platform/ipl/IplRegion.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace {

// Blocks from this size are kept; smaller ones come cheaply from the heap anyway.
constexpr std::size_t kKeptFrom = std::size_t(1) << 20;
// Enough for the photo, its working image, the frame on the print and the print of two print-job threads.
constexpr std::size_t kKeptBlocks = 8;
constexpr std::size_t kKeptBytes = std::size_t(320) << 20;
// Zeroed in slices of this size, on the image library's threads.
constexpr std::size_t kZeroSlice = std::size_t(1) << 20;

struct Block
{
    unsigned char* data;
    std::size_t bytes;
};

struct Kept
{
    std::mutex mutex;
    std::deque<Block> blocks; // the oldest first
    std::size_t bytes = 0;
};

// Never destroyed: an image may go after the static objects have.
Kept& TheKept()
{
    static Kept* kept = new Kept;
    return *kept;
}

// A kept block that fits `bytes` without wasting more than an eighth of it.
unsigned char* TakeKept(std::size_t bytes)
{
    Kept& kept = TheKept();
    std::lock_guard lock(kept.mutex);
    auto best = kept.blocks.end();
    for (auto it = kept.blocks.begin(); it != kept.blocks.end(); ++it)
        if (it->bytes >= bytes && it->bytes - bytes <= bytes / 8 &&
            (best == kept.blocks.end() || it->bytes < best->bytes))
            best = it;
    if (best == kept.blocks.end()) return nullptr;
    unsigned char* data = best->data;
    kept.bytes -= best->bytes;
    kept.blocks.erase(best);
    return data;
}

} // namespace

namespace ipl_detail {

unsigned char* TakePixelMemory(std::size_t bytes, bool zero)
{
    unsigned char* data = bytes >= kKeptFrom ? TakeKept(bytes) : nullptr;
    if (!data) return static_cast<unsigned char*>(zero ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (zero) {
        const int slices = int((bytes + kZeroSlice - 1) / kZeroSlice);
        ParallelRows(slices, kZeroSlice, [&](int begin, int end) {
            const std::size_t from = std::size_t(begin) * kZeroSlice;
            std::memset(data + from, 0, std::min(bytes, std::size_t(end) * kZeroSlice) - from);
        });
    }
    return data;
}

void GivePixelMemory(unsigned char* block, std::size_t bytes)
{
    if (!block) return;
    if (bytes < kKeptFrom || bytes > kKeptBytes) {
        std::free(block);
        return;
    }
    std::deque<Block> dropped;
    {
        Kept& kept = TheKept();
        std::lock_guard lock(kept.mutex);
        kept.blocks.push_back({block, bytes});
        kept.bytes += bytes;
        while (kept.blocks.size() > kKeptBlocks || kept.bytes > kKeptBytes) {
            dropped.push_back(kept.blocks.front());
            kept.bytes -= kept.blocks.front().bytes;
            kept.blocks.pop_front();
        }
    }
    for (const Block& b : dropped)
        std::free(b.data);
}

} // namespace ipl_detail
