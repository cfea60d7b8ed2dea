/*
 * Stores the angle from Position to a point, in radians.
 */
#include "engine/XObjects.h"

#include <cmath>

float TXObject::AngleTo(float x, float y)
{
    Angle = static_cast<float>(std::atan2(static_cast<double>(y) - Position.Y, static_cast<double>(x) - Position.X));
    return Angle;
}
