#pragma once
// What a screen leaves running: the timers and transitions made while it
// showed that are still live once it has gone. Handles are never reused and
// grow by one for every timer and transition made, so the handles made in a
// span of time are the range between two marks taken at its ends.
//
//   testing_support::Span s;      // the screen opens
//   ...                           // it runs, then is left
//   s.close();
//   h.advance(1000);              // the change of screens settles
//   EXPECT_EQ(s.stillRunning(h.rt()), "");

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/time/timers.h"

namespace testing_support {

class Span {
 public:
  Span() : from_(engine::nextHandleId()) {}
  // Ends the span: what is made from now on belongs to the next one.
  void close() { to_ = engine::nextHandleId(); }
  bool closed() const { return to_ != 0; }

  // The live handles made within the span (up to now while it is open);
  // kitOnly: only those of the timer and transition kit (what a screen's
  // cancel of all its timers and transitions stops).
  std::vector<engine::Handle> live(engine::Runtime& rt, bool kitOnly = false) const {
    std::vector<engine::Handle> out;
    const std::uint64_t end = to_ ? to_ : engine::nextHandleId();
    for (std::uint64_t id = from_ + 1; id < end; ++id)
      if ((rt.timers().isActive({id}) || rt.transitions().isActive({id})) && (!kitOnly || rt.kit().holds({id})))
        out.push_back({id});
    return out;
  }
  // The same as a text for a test's message: "" when nothing runs, else
  // each one with its kind ("timer 1234 due in 33 ms", "transition 1240").
  std::string stillRunning(engine::Runtime& rt, bool kitOnly = false) const {
    std::ostringstream s;
    for (auto h : live(rt, kitOnly)) {
      if (s.tellp() > 0) s << ", ";
      if (rt.timers().isActive(h)) {
        s << "timer " << h.id;
        if (auto left = rt.timers().remaining(h)) s << " due in " << *left << " ms";
        if (rt.timers().isPaused(h)) s << " (paused)";
      } else {
        s << "transition " << h.id;
      }
    }
    return s.str();
  }

 private:
  std::uint64_t from_ = 0, to_ = 0;
};

}  // namespace testing_support
