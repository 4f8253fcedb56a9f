// What each interpreter tick does.
#pragma once

#include <cstdint>

namespace tsumugi {

// The numbers are the engine's own. Each Deferred… state belongs to the deferred command whose
// row in the command table names it, and runs that command's handler.
enum class RunState : int32_t {
  Dispatch = 0,
  ShowText = 1,
  TransitionRunning = 2,
  TextContinueWaitSetup = 3,
  TextPageWaitSetup = 4,
  ContinueWaitSetup = 5,
  PageWaitSetup = 6,
  TextContinueWaiting = 7,
  TextPageWaiting = 8,
  MovieStart = 9,
  MoviePlaying = 10,
  ContinueWaiting = 11,
  PageWaiting = 12,
  ChoiceWaiting = 13,
  DeferredMcm = 14,
  DeferredTct = 15,
  DeferredTsp = 16,
  DeferredWav = 17,
  DeferredMid = 18,
  DeferredMp3 = 19,
  DeferredCda = 20,
  DeferredNow = 21,
  DeferredCap = 22,
  DeferredCur = 23,
  DeferredLcl = 24,
  DeferredRcl = 25,
  Ended = 26,
};

// The click waits once set up: the game stands until the player clicks.
constexpr bool IsClickWait(RunState s) {
  return s == RunState::TextContinueWaiting || s == RunState::TextPageWaiting ||
         s == RunState::ContinueWaiting || s == RunState::PageWaiting;
}

// A click wait or a playing movie: what a click ends, and where a press is held.
constexpr bool IsClickWaitOrMovie(RunState s) {
  return IsClickWait(s) || s == RunState::MoviePlaying;
}

// A wait for the next page, being set up or waiting; the others wait to continue the page.
constexpr bool IsPageWait(RunState s) {
  return s == RunState::TextPageWaitSetup || s == RunState::PageWaitSetup ||
         s == RunState::TextPageWaiting || s == RunState::PageWaiting;
}

}  // namespace tsumugi
