#pragma once
// Easing functions on normalised time: t in [0, 1] -> progress (0 at 0, 1 at 1;
// back and elastic easings overshoot in between).

#include <functional>

namespace engine {

using Easing = double (*)(double);

namespace easing {
double linear(double t);
double inQuad(double t);
double outQuad(double t);
double inOutQuad(double t);
double inExpo(double t);
double outExpo(double t);
double inOutExpo(double t);
double inBack(double t);
double outBack(double t);
double inOutBack(double t);
double outElastic(double t);
}  // namespace easing

}  // namespace engine
