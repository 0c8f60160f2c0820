#pragma once
// The histogram stretch of an imported picture: one pair of levels for all three colour channels, stretched
// to 0..255.
class CImage;

// The levels: low just below the lowest first significant bin of the three channels, high just above the
// highest last one (a bin is significant from 1/10000 of the pixels). Both in 0..255, low below high.
void FindAutoLevels(const CImage& image, int& low, int& high);

// Stretches the source's three colour channels into the target (the same image may be both); alpha stays.
void AutoLevels(CImage& source, CImage& target);
