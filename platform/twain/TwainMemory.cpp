// Handles of the protocol: a block with its size in front, zero-filled as the movable memory it stands for.
#include "platform/twain/Twain.h"

#include <cstdlib>

namespace {

struct Block
{
    std::size_t size;
    alignas(std::max_align_t) unsigned char data[1];
};

Block* BlockOf(TW_HANDLE handle)
{
    return static_cast<Block*>(handle);
}

} // namespace

TW_HANDLE TwainAlloc(std::size_t size)
{
    if (size == 0 || size > (std::size_t(1) << 32)) return nullptr;
    auto* block = static_cast<Block*>(std::calloc(1, offsetof(Block, data) + size));
    if (block) block->size = size;
    return block;
}

void* TwainLock(TW_HANDLE handle)
{
    return handle ? BlockOf(handle)->data : nullptr;
}

void TwainUnlock(TW_HANDLE) {}

void TwainFree(TW_HANDLE handle)
{
    std::free(handle);
}

std::size_t TwainSize(TW_HANDLE handle)
{
    return handle ? BlockOf(handle)->size : 0;
}
