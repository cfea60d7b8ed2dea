#pragma once
#include "platform/GfxTypes.h"

// Something with a position and an angle that advances by time steps.
class TXObject {
public:
    virtual ~TXObject() = default;

    TPointF Position; // pixels
    float Angle = 0.0f; // radians

    virtual void Update(float dt) = 0;
    // Turns towards (X, Y) and returns the new angle.
    virtual float AngleTo(float x, float y);
};
