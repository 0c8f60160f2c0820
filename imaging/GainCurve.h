#pragma once
// The contrast curve: g = 0.5 is the identity, toward 1 it steepens around 0.5 into a step, toward 0 it
// flattens into a constant 0.5. In 32-bit float throughout.

class CIplLut;

float GainCurve(float t, float g);

// value i = truncation of GainCurve(i / 255, g) x 255.
void FillContrastLut(float g, CIplLut& table);
