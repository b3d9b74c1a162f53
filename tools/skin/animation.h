// The frames of the two loading animations.
#pragma once

#include <string>
#include <vector>

#include "painter.h"

namespace Orvane::Skin {

constexpr int kAnimationFrames = 12;

// "spinner": a red arc chasing round a ring, matted on the wait dialog's
// 0x333333. "loading_bar": a red light running along a row of segments,
// transparent between them. Empty for another recipe.
std::vector<SurfacePtr> AnimationFrames(const std::string& recipe, int width, int height);
// Hundredths of a second each frame is meant to show.
int AnimationDelay(const std::string& recipe);

}  // namespace Orvane::Skin
