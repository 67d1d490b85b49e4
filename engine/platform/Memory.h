// What the process holds in memory, and handing back what it no longer needs.
#pragma once

namespace engine {

// Freed heap goes back to the system now, not just to the next allocation (a no-op where the C library
// cannot).
void returnFreedMemory();

} // namespace engine
