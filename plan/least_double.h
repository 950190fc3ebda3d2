// The least double at which a monotone model reaches a target, found exactly.
//
// Positive doubles are ordered as their bit patterns are, read as unsigned integers: the next
// double up is the next integer. So "the least x in [lo, hi] at which the model reaches the
// target", for a model that never decreases in x, is a bisection over integers once a bracket
// (an x that does not reach it below one that does) is known. Newton steps on a smooth
// approximation of the model land within an ulp or two of the answer, so the bracket is
// usually found with two or three evaluations and the bisection has little left to do.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>

namespace palvenor {

inline std::uint64_t DoubleOrder(double x) { return std::bit_cast<std::uint64_t>(x); }
inline double DoubleAtOrder(std::uint64_t order) { return std::bit_cast<double>(order); }

// One evaluation of the model at x: whether it reaches the target, and by how much it falls
// short (target - value, negative or zero when reached; approximate, it steers Newton only).
struct Probe {
  bool reached;
  double shortfall;
};

// Most Newton steps before the exact search takes over; each costs one evaluation.
inline constexpr int MAX_NEWTON_STEPS = 4;

// The least x in [lo, hi] (positive doubles, lo <= hi) with evaluate(x).reached, or nothing
// when even hi does not reach the target. evaluate must never go from reached back to not
// reached as x grows; slope(x) approximates d(value)/dx (positive), guess the answer.
template <class Evaluate, class Slope>
std::optional<double> FindLeastReaching(double lo, double hi, double guess,
                                        const Evaluate& evaluate, const Slope& slope) {
  const std::uint64_t loOrder = DoubleOrder(lo), hiOrder = DoubleOrder(hi);
  // What the evaluations so far have shown: the orders of the highest x that falls short and of
  // the lowest x that reaches the target, where known.
  std::optional<std::uint64_t> shortOrder, reachedOrder;
  auto probeAt = [&](std::uint64_t order) {
    const Probe probe = evaluate(DoubleAtOrder(order));
    if (probe.reached) {
      if (!reachedOrder || order < *reachedOrder) reachedOrder = order;
    } else if (!shortOrder || order > *shortOrder) {
      shortOrder = order;
    }
    return probe;
  };
  auto clamp = [&](double x) {
    if (!(x > lo)) return lo;  // NaN too
    return x < hi ? x : hi;
  };

  double x = clamp(guess);
  Probe probe = probeAt(DoubleOrder(x));
  for (int step = 0; step < MAX_NEWTON_STEPS; ++step) {
    const double next = clamp(x + probe.shortfall / slope(x));
    const std::uint64_t a = DoubleOrder(x), b = DoubleOrder(next);
    if ((a > b ? a - b : b - a) <= 1) break;  // as close as Newton can tell
    x = next;
    probe = probeAt(b);
  }

  // Gallop from the nearest known side of the answer towards it with doubling steps until it
  // is bracketed, never past what is already known, then bisect.
  std::uint64_t low = 0, high = 0;
  if (probe.reached) {
    high = *reachedOrder;
    for (std::uint64_t stride = 1;; stride *= 2) {
      if (shortOrder && high - *shortOrder <= stride) {
        low = *shortOrder;
        break;
      }
      if (high == loOrder) return lo;
      const std::uint64_t below = high - loOrder > stride ? high - stride : loOrder;
      if (!probeAt(below).reached) {
        low = below;
        break;
      }
      high = below;
    }
  } else {
    low = *shortOrder;
    for (std::uint64_t stride = 1;; stride *= 2) {
      if (reachedOrder && *reachedOrder - low <= stride) {
        high = *reachedOrder;
        break;
      }
      if (low == hiOrder) return std::nullopt;
      const std::uint64_t above = hiOrder - low > stride ? low + stride : hiOrder;
      if (probeAt(above).reached) {
        high = above;
        break;
      }
      low = above;
    }
  }
  while (high - low > 1) {
    const std::uint64_t middle = low + (high - low) / 2;
    if (probeAt(middle).reached) {
      high = middle;
    } else {
      low = middle;
    }
  }
  return DoubleAtOrder(high);
}

}  // namespace palvenor
