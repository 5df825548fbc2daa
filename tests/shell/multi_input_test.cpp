/*
 * Tests how keyboard, joystick and mouse state becomes the per-frame button masks Held, Pressed
 * and Repeated, and the Direction value. Key() feeds a key change to the test world, and each
 * UpdateInput call reads one frame, so the count of calls is the frame count. Sample takes a
 * joystick and mouse reading first, and Sample(false) blanks the reading for an inactive
 * application.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell_world.h"

namespace {

using platform::vk::Down;
using platform::vk::Left;
using platform::vk::Up;

// A press and release between two reads still shows as pressed for that one frame, but never as
// held; the next read clears it.
TEST(MultiInput, TapBetweenFramesIsPressedButNotHeld) {
  testsupport::ShellWorld w;
  w.Key(platform::vk::Return, true);
  w.Key(platform::vk::Return, false);
  w.input->UpdateInput();
  EXPECT_TRUE(w.input->Pressed & ButtonDecision);
  EXPECT_FALSE(w.input->Held & ButtonDecision);
  w.input->UpdateInput();
  EXPECT_EQ(w.input->Pressed, 0);
}

// Keys given to a button replace its defaults: Return no longer decides once 'A' does, and Shift
// no longer shifts once Tab does. Escape keeps its default cancel.
TEST(MultiInput, PlayersOwnKeysReplaceAButtonsKeys) {
  testsupport::ShellWorld w;
  w.input->SetButtonKeys(ButtonDecision, {'A'});
  w.input->SetButtonKeys(ButtonShift, {platform::vk::Tab});
  struct Case {
    int key;
    uint16_t pressed;
  } cases[] = {{'A', ButtonDecision},
               {platform::vk::Return, 0},
               {'Z', 0},
               {platform::vk::Escape, ButtonCancel},
               {platform::vk::Tab, ButtonShift},
               {platform::vk::Shift, 0}};
  for (const Case& c : cases) {
    w.Key(c.key, true);
    w.Key(c.key, false);
    w.input->UpdateInput();
    EXPECT_EQ(w.input->Pressed, c.pressed) << c.key;
  }
}

// A held Down repeats on frame 1, then on frame 24 and every fourth frame after that. Releasing it
// clears Repeated.
TEST(MultiInput, HeldKeyRepeatsOnFirstFrameThenFrom24EveryFour) {
  testsupport::ShellWorld w;
  w.Key(Down, true);
  std::vector<int> frames;
  for (int frame = 1; frame <= 40; ++frame) {
    w.input->UpdateInput();
    if (w.input->Repeated & ButtonDown) frames.push_back(frame);
  }
  EXPECT_EQ(frames, (std::vector<int>{1, 24, 28, 32, 36, 40}));
  w.Key(Down, false);
  w.input->UpdateInput();
  EXPECT_EQ(w.input->Repeated, 0);
}

// Pressing Up while Down is held moves the repeat to Up alone.
TEST(MultiInput, NewestPressTakesOverTheRepeat) {
  testsupport::ShellWorld w;
  w.Key(Down, true);
  w.input->UpdateInput();
  w.input->UpdateInput();
  w.Key(Up, true);
  w.input->UpdateInput();
  EXPECT_EQ(w.input->Repeated, ButtonUp);
}

// Direction uses keypad values 2, 4 and 8 for down, left and up. The newest axis wins, and when it
// is released the other held one comes back.
TEST(MultiInput, DirectionFollowsTheAxisAddedLast) {
  testsupport::ShellWorld w;
  struct Step {
    int key;
    bool down;
    int direction;
  } steps[] = {{Left, true, 4}, {Up, true, 8}, {Up, false, 4}, {Down, true, 2}, {Left, false, 2}, {Down, false, 0}};
  for (const auto& s : steps) {
    w.Key(s.key, s.down);
    w.input->UpdateInput();
    EXPECT_EQ(w.input->Direction, s.direction);
  }
  // Up and down together cancel out.
  w.Key(Up, true);
  w.Key(Down, true);
  w.input->UpdateInput();
  EXPECT_EQ(w.input->Direction, 0);
}

// With Alt held, plain keys such as Return are ignored but Shift still counts.
TEST(MultiInput, AltHidesKeysButNotModifiers) {
  testsupport::ShellWorld w;
  w.keys().SetKey(platform::vk::Menu, true);
  w.keys().SetKey(platform::vk::Shift, true);
  w.Key(platform::vk::Return, true);
  w.input->UpdateInput();
  EXPECT_FALSE(w.input->Held & ButtonDecision);
  EXPECT_TRUE(w.input->Held & ButtonShift);
}

TEST(MultiInput, JoystickAndMouse) {
  testsupport::ShellWorld w;
  platform::JoystickState joy;
  joy.present = true;
  joy.x = -20000;       // beyond a quarter of the half range
  joy.y = 5000;         // inside the dead zone
  joy.buttons = 0b100;  // button 3 decides as button 1 does
  w.keys().SetJoystick(joy);
  w.keys().SetMouse(true, false);
  w.input->Sample(true);
  w.input->UpdateInput();
  // The expected mask combines the stick's left, the third button deciding, and the left mouse
  // button; the small y value adds nothing.
  EXPECT_EQ(w.input->Held, ButtonLeft | ButtonDecision | ButtonMouseLeft);
}

TEST(MultiInput, InactiveApplicationReadsNothing) {
  testsupport::ShellWorld w;
  w.Key(Down, true);
  w.input->Sample(false);
  w.input->UpdateInput();
  EXPECT_EQ(w.input->Held, 0);
  EXPECT_EQ(w.input->Pressed, 0);
}

}  // namespace
