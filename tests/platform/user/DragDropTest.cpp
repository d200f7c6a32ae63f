// The drag loop driven by injected input: targets entered, asked and left on the way, a drop on
// release, Escape and the source's cancel, modifiers reaching the target, the loop's own ticks,
// and registrations that end with their windows.
#include "Ole2.h"
#include "UserTestUtil.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <string>

#include "ImageCodecs.h"

namespace {

// Stands in for the dragged data and carries none: GetData fails and QueryGetData says no to each
// format. The tests compare only its address, to see that a target was handed the object the drag
// began with.
class TData : public TInterfacedObject, public IDataObject {
public:
  // Overrides the count methods of both bases at once, so references taken through the interface
  // and through the object land on one counter.
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  HRESULT GetData(const FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT QueryGetData(const FORMATETC*) override { return S_FALSE; }
};

// The rule of the program's views: Escape cancels, no mouse button left drops.
class TSource : public TInterfacedObject, public IDropSource {
public:
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  // Escape is tested first, so it cancels even when the buttons are already up. Either the left or
  // the right button keeps the drag going.
  HRESULT QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & (MK_LBUTTON | MK_RBUTTON))) return DRAGDROP_S_DROP;
    return S_OK;
  }
  // Keeps each effect in order for Run to copy out, and asks for the default cursors, which the
  // cursor test then reads with GetCursor.
  HRESULT GiveFeedback(DWORD effect) override {
    Feedback.push_back(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
  std::vector<DWORD> Feedback;
};

// Records its calls as text; answers `Answer` (masked by what it is offered).
class TTarget : public TInterfacedObject, public IDropTarget {
public:
  explicit TTarget(std::string name, DWORD answer = DROPEFFECT_COPY) : Name(std::move(name)), Answer(answer) {}
  Integer _AddRef() override { return TInterfacedObject::_AddRef(); }
  Integer _Release() override { return TInterfacedObject::_Release(); }
  // The hook runs before the answer is worked out, so a hook that changes Answer changes the
  // result of this same call. DragOver keeps the same order.
  HRESULT DragEnter(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    Calls.push_back(Name + ".enter");
    Seen = data;
    if (OnEnter) OnEnter();
    return Answer_(keys, pt, effect);
  }
  HRESULT DragOver(DWORD keys, POINTL pt, DWORD* effect) override {
    Calls.push_back(Name + ".over");
    if (OnOver) OnOver(pt);
    return Answer_(keys, pt, effect);
  }
  HRESULT DragLeave() override {
    Calls.push_back(Name + ".leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, DWORD keys, POINTL pt, DWORD* effect) override {
    Calls.push_back(Name + ".drop");
    Seen = data;
    DropKeys = keys;
    DropPt = pt;
    return Answer_(keys, pt, effect);
  }
  // The effect comes in as what is offered and goes out as what is taken. With copy and move
  // offered and Answer set to move, the result is move; with Ctrl held it is copy, whatever Answer
  // says.
  HRESULT Answer_(DWORD keys, POINTL, DWORD* effect) {
    LastKeys = keys;
    *effect &= (keys & MK_CONTROL) ? DROPEFFECT_COPY : Answer;
    return S_OK;
  }
  std::string Name;
  DWORD Answer;
  std::vector<std::string> Calls;
  // A bare pointer without a reference of its own: fit for comparing addresses, not for calls once
  // the drag is over.
  IDataObject* Seen = nullptr;
  DWORD LastKeys = 0, DropKeys = 0;
  POINTL DropPt{};
  // The hooks let a test inject its next input from inside the running drag, as DoDragDrop does
  // not return until the drag ends.
  std::function<void(POINTL)> OnOver;
  std::function<void()> OnEnter;
};

class DragDrop : public TUserTest {
public:
  // Leaves the left button held at (50, 80), over FLeft, so a test can go straight into a drag.
  void SetUp() override {
    TUserTest::SetUp();
    FWindow = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 300);
    FLeft = Create(WS_CHILD | WS_VISIBLE, 10, 10, 200, 200, FWindow);
    FRight = Create(WS_CHILD | WS_VISIBLE, 300, 10, 200, 200, FWindow);
    FInner = Create(WS_CHILD | WS_VISIBLE, 20, 20, 50, 50, FRight);  // takes drops through its parent
    FDisplay.MoveMouse(50, 80);
    FDisplay.Press();
    Pump();
  }
  void TearDown() override {
    // a test that never ran its drag leaves the set-up's press: the next test starts with it let go
    if (GetAsyncKeyState(VK_LBUTTON) < 0) {
      // GetAsyncKeyState is negative while the button is down, so a drag that consumed its release
      // gets no second one here.
      FDisplay.Release();
      Pump();
    }
    TUserTest::TearDown();
  }
  // Screen point of a client point of a window.
  POINT At(HWND w, int x, int y) {
    POINT p{x, y};
    ClientToScreen(w, &p);
    return p;
  }
  // Runs one whole drag with fresh objects. Input must be injected beforehand or come from the
  // target's hooks.
  HRESULT Run(DWORD ok, DWORD* effect) {
    TIntfPtr<IDataObject> data(new TData);
    TIntfPtr<TSource> source(new TSource);
    // Outlives the object it points to, so use it after the drag only to compare addresses.
    FData = data.Get();
    HRESULT r = DoDragDrop(data.Get(), source.Get(), ok, effect);
    // Copied out because the source is held only by this function.
    FFeedback = source->Feedback;
    return r;
  }
  HWND FWindow = nullptr, FLeft = nullptr, FRight = nullptr, FInner = nullptr;
  IDataObject* FData = nullptr;
  std::vector<DWORD> FFeedback;
};

TEST_F(DragDrop, TargetsAreEnteredAskedLeftAndDroppedOn) {
  TIntfPtr<TTarget> left(new TTarget("left", DROPEFFECT_MOVE)), right(new TTarget("right", DROPEFFECT_COPY));
  ASSERT_EQ(RegisterDragDrop(FLeft, left.Get()), S_OK);
  ASSERT_EQ(RegisterDragDrop(FRight, right.Get()), S_OK);
  EXPECT_EQ(RegisterDragDrop(FRight, left.Get()), DRAGDROP_E_ALREADYREGISTERED);
  // each step is injected once the last one reached a target, as moves in one go would merge
  POINT b = At(FInner, 10, 10), c = At(FInner, 20, 20);
  // Entering left moves the mouse to b on FInner, which enters right; that moves it to c, which
  // asks right again; that ask releases the button, which drops.
  left->OnEnter = [&] { FDisplay.MoveMouse(b.x, b.y); };
  right->OnEnter = [&] { FDisplay.MoveMouse(c.x, c.y); };
  right->OnOver = [&](POINTL) { FDisplay.Release(); };
  // A value no effect uses, so the check below proves that the drag wrote its result.
  DWORD effect = 99;
  EXPECT_EQ(Run(DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // the start point is on the left window already
  std::vector<std::string> leftCalls = {"left.enter", "left.leave"};
  EXPECT_EQ(left->Calls, leftCalls);
  std::vector<std::string> rightCalls = {"right.enter", "right.over", "right.drop"};
  EXPECT_EQ(right->Calls, rightCalls);
  EXPECT_EQ(right->Seen, FData);
  EXPECT_EQ(right->DropPt.x, c.x);
  EXPECT_EQ(right->DropPt.y, c.y);
  // The release that causes the drop is already taken out of the keys the target gets.
  EXPECT_EQ(right->DropKeys & MK_LBUTTON, 0u);
  // Left answered move on entering and right answered copy, so the source hears both in that
  // order.
  EXPECT_EQ(FFeedback.front(), DROPEFFECT_MOVE);
  EXPECT_EQ(FFeedback.back(), DROPEFFECT_COPY);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(DragInProgress());
}

TEST_F(DragDrop, EscapeAndAReleaseWithoutATakerCancel) {
  TIntfPtr<TTarget> right(new TTarget("right"));
  RegisterDragDrop(FRight, right.Get());
  struct Case {
    const char* name;
    bool escape;
    bool overTarget;
    DWORD answer;
    bool entered;
  };
  const Case cases[] = {
      {"escape over a target", true, true, DROPEFFECT_COPY, true},
      {"released where nothing takes it", false, false, DROPEFFECT_COPY, false},
      {"released on a target that refuses", false, true, DROPEFFECT_NONE, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    right->Calls.clear();
    right->Answer = k.answer;
    FDisplay.MoveMouse(50, 80);
    FDisplay.Press();
    Pump();
    // FLeft covers x 10 to 210 and FRight x 300 to 500, both down to y 210, so (250, 250) lies on
    // the bare parent. (100, 100) in FRight is clear of FInner.
    POINT p = k.overTarget ? At(FRight, 100, 100) : At(FWindow, 250, 250);
    FDisplay.MoveMouse(p.x, p.y);
    if (k.escape) {
      // Queued ahead of the release, so the source sees Escape while the button is still down.
      FDisplay.Key(VK_ESCAPE);
      // read after the drag ends
      FDisplay.Release();
    } else {
      FDisplay.Release();
    }
    DWORD effect = 99;
    EXPECT_EQ(Run(DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(effect, DROPEFFECT_NONE);
    if (!k.entered) {
      EXPECT_TRUE(right->Calls.empty());
    } else {
      ASSERT_FALSE(right->Calls.empty());
      EXPECT_EQ(right->Calls.front(), "right.enter");
      // A refused drop ends with a leave, just as Escape does, so the target can always undo what
      // it did on entering.
      EXPECT_EQ(right->Calls.back(), "right.leave");
      EXPECT_EQ(std::count(right->Calls.begin(), right->Calls.end(), "right.drop"), 0);
    }
    // Takes up input the drag left unread, such as the release after Escape, before the next case
    // presses again.
    Pump();
  }
}

TEST_F(DragDrop, ModifiersReachTheTargetAndTheLoopAsksAgainWhileTheMouseRests) {
  TIntfPtr<TTarget> right(new TTarget("right", DROPEFFECT_MOVE));
  RegisterDragDrop(FRight, right.Get());
  // nothing is injected after Ctrl: the second ask comes only from the loop's tick
  int overs = 0;
  right->OnEnter = [&] {
    FDisplay.KeyDown(VK_CONTROL);
    AdvanceClock(60);
  };
  // The first ask only moves the clock on; the second, brought by the tick, lets the button go, so
  // exactly two asks are expected.
  right->OnOver = [&](POINTL) {
    if (++overs == 1) AdvanceClock(60);
    else if (overs == 2) FDisplay.Release();
  };
  POINT p = At(FRight, 100, 100);
  FDisplay.MoveMouse(p.x, p.y);
  DWORD effect = 0;
  EXPECT_EQ(Run(DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(overs, 2);
  EXPECT_NE(right->DropKeys & MK_CONTROL, 0u);
  // Copy although the target's Answer is move, which shows that Ctrl reached it.
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  // TearDown lets go only of the mouse button, so Ctrl has to be released here.
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
}

TEST_F(DragDrop, ARegistrationEndsWithItsWindowOrWhenRevoked) {
  TIntfPtr<TTarget> t(new TTarget("t"));
  EXPECT_EQ(RegisterDragDrop(nullptr, t.Get()), DRAGDROP_E_INVALIDHWND);
  ASSERT_EQ(RegisterDragDrop(FLeft, t.Get()), S_OK);
  // One reference is the test's own, the other belongs to the registration.
  EXPECT_EQ(t->RefCount(), 2);
  EXPECT_EQ(RevokeDragDrop(FLeft), S_OK);
  EXPECT_EQ(RevokeDragDrop(FLeft), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(t->RefCount(), 1);
  ASSERT_EQ(RegisterDragDrop(FLeft, t.Get()), S_OK);
  DestroyWindow(FLeft);
  EXPECT_EQ(t->RefCount(), 1);
}

TEST_F(DragDrop, DroppedFileListsReadBack) {
  // The literal's own ending zero follows the written one, which gives the empty entry that closes
  // the list.
  const char paths[] = "/a/one\0/b/two words\0";
  void* block = GlobalAlloc(GHND, sizeof(DROPFILES) + sizeof paths);
  auto* head = static_cast<DROPFILES*>(block);
  // Offset of the first path, counted from the start of the block.
  head->pFiles = sizeof(DROPFILES);
  std::memcpy(static_cast<char*>(block) + sizeof(DROPFILES), paths, sizeof paths);
  // This index asks for the number of paths instead of a path.
  EXPECT_EQ(DragQueryFile(block, 0xFFFFFFFFu, nullptr, 0), 2u);
  char buf[8];
  // The result is the full length of "/b/two words", 12, although the buffer holds only 7
  // characters and a zero.
  EXPECT_EQ(DragQueryFile(block, 1, buf, sizeof buf), 12u);
  EXPECT_STREQ(buf, "/b/two ");  // cut to the buffer
  EXPECT_EQ(DragQueryFile(block, 2, buf, sizeof buf), 0u);
  // a block whose last path has no ending zero yields nothing beyond the whole ones
  STGMEDIUM m{TYMED_HGLOBAL, GlobalAlloc(GMEM_FIXED, sizeof(DROPFILES) + 3), nullptr};
  auto* h2 = static_cast<DROPFILES*>(m.hGlobal);
  *h2 = DROPFILES{sizeof(DROPFILES), {}, FALSE, FALSE};
  // Fills the block to its last byte without a zero, so the reader has to stop at the block's
  // size.
  std::memcpy(static_cast<char*>(m.hGlobal) + sizeof(DROPFILES), "/ab", 3);
  EXPECT_EQ(DragQueryFile(m.hGlobal, 0xFFFFFFFFu, nullptr, 0), 0u);
  ReleaseStgMedium(&m);
  EXPECT_EQ(m.hGlobal, nullptr);
  GlobalFree(block);
  EXPECT_EQ(RegisterClipboardFormat("Shell IDList Array"), RegisterClipboardFormat("Shell IDList Array"));
}

TEST_F(DragDrop, TheCursorShowsTheEffectTheTargetWouldTake) {
  // each ask answers the next effect and sees the cursor the last answer put up
  const DWORD answers[] = {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK, DROPEFFECT_NONE, DROPEFFECT_MOVE};
  std::vector<HCURSOR> seen;
  int asked = 0;
  TIntfPtr<TTarget> t(new TTarget("t"));
  t->OnEnter = [&] { AdvanceClock(60); };
  // Reads the cursor before the answer changes, so it belongs to the previous ask; moving the
  // clock brings on the next one.
  t->OnOver = [&](POINTL) {
    seen.push_back(GetCursor());
    if (++asked == 5) FDisplay.Release();
    AdvanceClock(60);
  };
  RegisterDragDrop(FRight, t.Get());
  POINT p = At(FRight, 50, 50);
  FDisplay.MoveMouse(p.x, p.y);
  t->Answer = answers[0];
  int next = 0;
  // A copy is needed, as the assignment below replaces the hook it would otherwise call.
  auto baseOver = t->OnOver;
  t->OnOver = [&](POINTL pt) {
    baseOver(pt);
    // The fifth ask makes next 5, which wraps to the first answer instead of reading past the
    // array.
    t->Answer = answers[++next % 5];
  };
  DWORD effect = 0;
  Run(DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, &effect);
  ASSERT_EQ(seen.size(), 5u);
  // each ask sees the cursor of the answer before: move (entering), copy, link, none, move again
  HCURSOR move = seen[0], copy = seen[1], link = seen[2], none = seen[3];
  EXPECT_EQ(seen[4], move);
  std::vector<HCURSOR> all = {move, copy, link, none};
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) EXPECT_NE(all[i], all[j]) << i << " " << j;
  ICONINFO ii{};
  // GetIconInfo hands over new bitmaps for mask and colour, which the caller must delete each
  // time.
  ASSERT_TRUE(GetIconInfo(none, &ii));
  EXPECT_EQ(ii.xHotspot, 11u);  // the barred circle is centred on the point
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  ASSERT_TRUE(GetIconInfo(copy, &ii));
  EXPECT_EQ(ii.xHotspot, 0u);  // the arrow points with its tip
  DeleteObject(ii.hbmMask);
  DeleteObject(ii.hbmColor);
  // Draws the four cursors into a picture only when the variable names a folder; the checks above
  // do not depend on it.
  if (const char* dir = std::getenv("VC_REVIEW_DIR")) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, 4 * 40, 40);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT r{0, 0, 160, 40};
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    // Each cursor is 32 wide in a cell of 40 with a margin of 4, so the third starts at x = 84.
    for (size_t i = 0; i < all.size(); ++i) DrawIconEx(dc, static_cast<int>(i) * 40 + 4, 4, all[i], 32, 32, 0, nullptr, DI_NORMAL);
    TRasterImage image;
    image.Width = 160;
    image.Height = 40;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 160; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        // COLORREF keeps red in its low byte, while the image wants it above green and blue under
        // a full alpha: pure red 0x0000FF becomes 0xFFFF0000.
        image.Pixels.push_back(0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c));
      }
    std::vector<uint8_t> png;
    if (EncodePNG(image, png))
      std::ofstream(std::string(dir) + "/drag-cursors.png", std::ios::binary)
          .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // The bitmap must be out of the device context before it can be deleted.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
  }
}

}  // namespace
