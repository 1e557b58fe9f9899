#pragma once
// The way out of a run, one state for both consoles: running; failing (a
// run-time error is being reported: no break and no hook from here on); or
// leaving (the console ends the run: the screen and the listing get a
// bounded time to take what is left, as a reader that never reads must not
// keep the program).

#include <chrono>

#include "console/console.h"

namespace console {

using WayOutClock = std::chrono::steady_clock;
using TimePoint = WayOutClock::time_point;

// How long the screen and the listing get on the way out.
inline constexpr std::chrono::milliseconds kLeavingBound{300};

class WayOut {
 public:
  enum class State { Running, Failing, Leaving };

  State Now() const { return state_; }
  bool Running() const { return state_ == State::Running; }
  bool Leaving() const { return state_ == State::Leaving; }

  // The run is ending: from `now` on, nothing waits past the bound. True
  // only when it was running, that is when the shutdown hook is due.
  bool Leave(TimePoint now);
  // A run-time error is reported: no break and no hook from here on.
  void Fail();
  // The end of a wait until `until`, as the way out bounds it.
  TimePoint Bound(TimePoint until) const;
  TimePoint LeaveBy() const { return leaveBy_; }

 private:
  State state_ = State::Running;
  TimePoint leaveBy_ = TimePoint::max();
};

// The end of one wait: `timeoutMs` after its start (-1: no limit), and no
// later than the bound of the way out while the run is leaving.
class WaitDeadline {
 public:
  WaitDeadline(const WayOut& way, TimePoint start, int timeoutMs);

  bool Limited() const { return until_ != TimePoint::max(); }
  // Milliseconds left at `now`, for poll(2): -1 for no limit, 0 once passed.
  int MillisecondsLeft(TimePoint now) const;
  bool Passed(TimePoint now) const { return now >= until_; }
  // How a passed wait ended: CutShort when the way out's bound ended it.
  WaitOutcome Outcome() const { return cutByBound_ ? WaitOutcome::CutShort : WaitOutcome::TimedOut; }

 private:
  TimePoint until_;
  bool cutByBound_;
};

}  // namespace console
