// What each interpreter tick does.
#pragma once

#include <cstdint>

namespace tsumugi {

namespace run_state {
constexpr int32_t kDispatch = 0;
constexpr int32_t kShowText = 1;
constexpr int32_t kTransitionRunning = 2;
constexpr int32_t kTextContinueWaitSetup = 3;
constexpr int32_t kTextPageWaitSetup = 4;
constexpr int32_t kContinueWaitSetup = 5;
constexpr int32_t kPageWaitSetup = 6;
constexpr int32_t kTextContinueWaiting = 7;
constexpr int32_t kTextPageWaiting = 8;
constexpr int32_t kMovieStart = 9;
constexpr int32_t kMoviePlaying = 10;
constexpr int32_t kContinueWaiting = 11;
constexpr int32_t kPageWaiting = 12;
constexpr int32_t kChoiceWaiting = 13;
constexpr int32_t kDeferredMcm = 14;
constexpr int32_t kDeferredTct = 15;
constexpr int32_t kDeferredTsp = 16;
constexpr int32_t kDeferredWav = 17;
constexpr int32_t kDeferredMid = 18;
constexpr int32_t kDeferredMp3 = 19;
constexpr int32_t kDeferredCda = 20;
constexpr int32_t kDeferredNow = 21;
constexpr int32_t kDeferredCap = 22;
constexpr int32_t kDeferredCur = 23;
constexpr int32_t kDeferredLcl = 24;
constexpr int32_t kDeferredRcl = 25;
constexpr int32_t kEnded = 26;
}  // namespace run_state

}  // namespace tsumugi
