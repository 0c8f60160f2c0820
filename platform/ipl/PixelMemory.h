#pragma once
// Pixel memory of images. Large blocks are kept after their image goes, for the next image of about the same
// size: print after print, each photo, working image and print of the same sizes, so that a print does not
// pay for fresh pages (the system's faults and clearing) again.
#include <cstddef>

namespace ipl_detail {

// A block of `bytes`, all zero when `zero`; null when there is no memory.
unsigned char* TakePixelMemory(std::size_t bytes, bool zero);
// The block goes back, kept or freed.
void GivePixelMemory(unsigned char* block, std::size_t bytes);

} // namespace ipl_detail
