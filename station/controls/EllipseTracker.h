#pragma once
// Drags out an ellipse inscribed in the rectangle between the point where the button went down and the mouse.
#include "station/controls/RubberBandTracker.h"

class CEllipseTracker : public RubberBandTracker
{
public:
    CEllipseTracker() : RubberBandTracker(true) {}
};
