#pragma once
// The background and the frame of the prints made last, made ready on the print's size. A station prints one
// template through a whole event, so each print after the first copies them instead of reading and
// stretching the pictures anew. A picture file is known by its identity on disk (device, inode, size,
// modification and change times): a file replaced or rewritten is read again.
#include <functional>
#include <string>

class CImage;

// Fills target, the whole of it, with the layer that prepare makes there from the file at localPath. kind
// tells apart layers made in different ways. prepare runs only when no such layer of the file is kept for
// target's size and channels; what it makes is kept when it returns true and the file stayed as it was.
// Returns whether target holds the layer.
bool PrepareLayer(const std::string& kind, const std::string& localPath, CImage& target,
                  const std::function<bool(CImage&)>& prepare);
