// The engine's own message queue, standing in for the Win32 one: the platform backend posts
// input and window events, the engine posts requests to itself (close, the F4 of the start-up
// style, the button messages of Enter and Space), and the window procedure takes them in order.
#pragma once

#include <cstdint>
#include <deque>

namespace tsumugi {

enum class MessageId {
  Quit,         // ends the main loop (PostQuitMessage)
  Close,        // WM_CLOSE: the window is to be destroyed
  Paint,        // WM_PAINT: re-present the whole image
  KeyDown,      // a = virtual-key code, b = 1 when the key was already down (auto-repeat)
  KeyUp,        // a = virtual-key code
  SysKeyDown,   // a = virtual-key code (with Alt held), b as for KeyDown
  SysKeyUp,     // a = virtual-key code (with Alt held)
  MouseMove,    // a, b = client x, y
  LButtonDown,  // a, b = client x, y
  LButtonUp,
  RButtonDown,
  RButtonUp,
  Activate,   // a = 0 inactive, 1 active
  MciNotify,  // a = notification code, b = device id
  MouseWheel,  // a = notches, up positive; b = 0 (the pointer is where the last move put it)
  PadButton,   // a = a PadButton, b = 1 pressed, 0 released
  PadStick,    // a = x, b = y of the left stick, each -32768..32767
};

// The gamepad's buttons, as the engine's comforts use them.
enum class PadButton : int32_t { A, B, X, Y, Back, Start, Up, Down, Left, Right };

// Windows virtual-key codes, which the engine keeps using for keys.
namespace vk {
constexpr int32_t kTab = 0x09;
constexpr int32_t kReturn = 0x0D;
constexpr int32_t kShift = 0x10;
constexpr int32_t kControl = 0x11;
constexpr int32_t kEscape = 0x1B;
constexpr int32_t kSpace = 0x20;
constexpr int32_t kPageUp = 0x21;
constexpr int32_t kPageDown = 0x22;
constexpr int32_t kLeft = 0x25;
constexpr int32_t kUp = 0x26;
constexpr int32_t kRight = 0x27;
constexpr int32_t kDown = 0x28;
constexpr int32_t kPrintScreen = 0x2C;
constexpr int32_t kA = 'A';
constexpr int32_t kM = 'M';
constexpr int32_t kF1 = 0x70;
constexpr int32_t kF4 = 0x73;
constexpr int32_t kF9 = 0x78;
constexpr int32_t kF12 = 0x7B;
constexpr int32_t kPlus = 0xBB;   // VK_OEM_PLUS, the "=" key that has "+" above it
constexpr int32_t kMinus = 0xBD;  // VK_OEM_MINUS
}  // namespace vk

struct Message {
  MessageId id = MessageId::Quit;
  int32_t a = 0;
  int32_t b = 0;
};

class MessageQueue {
 public:
  void Post(MessageId id, int32_t a = 0, int32_t b = 0) { queue_.push_back({id, a, b}); }
  bool Take(Message& out) {
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
  }
  bool Empty() const { return queue_.empty(); }

 private:
  std::deque<Message> queue_;
};

}  // namespace tsumugi
