/*
 * The state only moves forward, and once it is leaving, a wait deadline built from it is capped at
 * one fixed moment.
 */
#include "console/way_out.h"

#include <algorithm>

namespace console {

bool WayOut::Leave(TimePoint now) {
  // A second call keeps the first deadline, so repeated calls can't prolong the exit.
  if (state_ == State::Leaving) return false;
  const bool wasRunning = state_ == State::Running;
  state_ = State::Leaving;
  leaveBy_ = now + kLeavingBound;
  return wasRunning;
}

void WayOut::Fail() {
  if (state_ == State::Running) state_ = State::Failing;
}

TimePoint WayOut::Bound(TimePoint until) const { return Leaving() ? std::min(until, leaveBy_) : until; }

WaitDeadline::WaitDeadline(const WayOut& way, TimePoint start, int timeoutMs) {
  const TimePoint asked = timeoutMs >= 0 ? start + std::chrono::milliseconds(timeoutMs) : TimePoint::max();
  until_ = way.Bound(asked);
  cutByBound_ = way.Leaving() && until_ == way.LeaveBy();
}

int WaitDeadline::MillisecondsLeft(TimePoint now) const {
  if (!Limited()) return -1;
  // The cast truncates: with 0.9 ms left this gives 0 while Passed is still false.
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until_ - now).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace console
