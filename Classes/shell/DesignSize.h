// The design area every screen is laid out in: 640 × 1136 points, y up, origin
// at the bottom left. AppDelegate sets it as the Director's design resolution;
// the hosts open their surfaces at this size; layouts place things by its centre.
#pragma once

#include "engine/base/Geometry.h"

constexpr float kDesignWidth = 640, kDesignHeight = 1136;
constexpr float kDesignCentreX = kDesignWidth / 2, kDesignCentreY = kDesignHeight / 2;
constexpr tp::Size kDesignSize(kDesignWidth, kDesignHeight);
constexpr tp::Vec2 kDesignCentre(kDesignCentreX, kDesignCentreY);
