#pragma once

namespace fh::shell::win32 {

// A test hook of development builds only; release builds compile it out. The self-update's
// test notes every start of the launcher in the file FERNHAULERS_START_NOTE names. It has no
// web view runtime to give the launcher the hand-over starts, so a start that finds an earlier
// note ends right after its own.
void follow_start_note();

}  // namespace fh::shell::win32
