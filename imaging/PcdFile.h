#pragma once
// Photo CD image packs: one picture at several resolutions in 2048-byte sectors. The reader takes the
// uncompressed Base picture, interpolates it to the size asked for and adds the Huffman-coded luma residuals
// of the 4Base (and 16Base) resolution; the Photo YCC samples become B, G, R through fixed integer tables.
#include "platform/win/WinTypes.h"

#include <string>

class CImage;

// TRUE when the image pack information ("PCD_IPI") opens the file's second sector. The size is 1536 x
// 1024, the 4Base resolution, whatever the answer.
BOOL PcdGetSize(const std::string& path, int& width, int& height);
// The resolution of step: 0 16Base (3072 x 2048), 1 4Base (1536 x 1024), 2 Base (768 x 512), 4 Base/4,
// 8 Base/16; any other step is an internal error. Three channels, or four with alpha 255 for alphaMode 2.
// An error is written to the standard error stream; the image keeps what was decoded up to it.
BOOL PcdLoad(CImage& image, const std::string& path, int alphaMode, int step);
