#pragma once

namespace vl {

// The whole program: single-instance check, database, first window, event loop.
int RunProgram(int argc, char** argv);

} // namespace vl
