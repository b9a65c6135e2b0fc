// LoopBound: what a loop with a bound from its mathematics throws once it runs
// past it, so that the public call that reached it can name itself and its
// input before raising Exception. No input is known to reach one.
#pragma once

namespace morvith::detail {

// A loop ran past the bound its mathematics gives it; what says which loop.
struct LoopBound {
  const char* what;
};

}  // namespace morvith::detail
