// Video frames handed to a window from the player's thread, painted by the window thread.
#include "UserTestUtil.h"
#include "WindowFrameSink.h"

#include <thread>

namespace {

class FrameSlot : public TUserTest {};

TEST_F(FrameSlot, FramesFromAnotherThreadArePaintedByTheWindowThread) {
  InstallWindowFrameSinks();
  HWND video = Create(WS_POPUP | WS_VISIBLE, 0, 0, 40, 20);
  Pump();
  // 2 x 1 frame: blue then red, stretched over the client area
  const uint32_t frame[2] = {0xFF0000FFu, 0xFFFF0000u};
  std::thread player([video, &frame] {
    engine::IFrameSink* sink = engine::FindFrameSink(video);
    ASSERT_NE(sink, nullptr);
    sink->PutFrame(reinterpret_cast<const uint8_t*>(frame), 2, 1, 8);
  });
  player.join();
  EXPECT_NE(FDisplay.ScreenPixel(5, 5), 0x0000FFu);  // nothing painted off the window thread
  Log().clear();
  Pump();
  EXPECT_EQ(Only({WM_PAINT}, video).size(), 1u);
  EXPECT_EQ(FDisplay.ScreenPixel(5, 5), 0x0000FFu);
  EXPECT_EQ(FDisplay.ScreenPixel(35, 15), 0xFF0000u);
  SIZE s{};
  EXPECT_TRUE(GetWindowFrameSize(video, &s));
  EXPECT_EQ(s.cx, 2);
  // frames for a window that went away are refused, not stored
  DestroyWindow(video);
  EXPECT_FALSE(SetWindowFrame(video, frame, 2, 1, 8));
  engine::SetFrameSinkProvider(nullptr);
}

}  // namespace
