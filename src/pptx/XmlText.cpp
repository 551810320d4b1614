/*
 * Implements saturating truncation and range clamping for the numbers the part writers emit.
 */
#include "pptx/XmlText.h"

#include <algorithm>
#include <cmath>

int64_t TruncateToInt64(double value) {
  if (std::isnan(value)) return 0;
  // 9.2e18 lies below INT64_MAX, about 9.22e18, so the cast cannot overflow.
  constexpr double kLimit = 9.2e18;  // just inside the 64-bit range
  if (value >= kLimit) return static_cast<int64_t>(kLimit);
  if (value <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(value);
}

int64_t ClampToRange(int64_t value, CXmlRange range) { return std::clamp(value, range.m_nMin, range.m_nMax); }
