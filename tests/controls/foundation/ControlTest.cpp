/*
 * Tests the base control's behaviour through a form that holds a test control and a second one to
 * move the focus or a drag to. Messages are sent straight to the control with SendMessage or
 * Perform where their exact content matters, and played through FDisplay and Pump where the real
 * pointer, key or capture state does. Handlers and small subclasses record what they are told, and
 * the tests compare those records in order. The later tests turn to lifetimes: controls freed
 * inside their own events, questions asked when a control is made, and child components that join,
 * leave or outlive a control.
 */
#include "ControlTestControl.h"

#include "Streaming.h"

#include <gtest/gtest.h>

namespace {

using ControlTest = TcxControlsTest;

// The code is the sum of the DLGC_ bits: arrows 1, Tab 2, all keys 4 and characters 128 make 135.
// With Ctrl held the Tab bit falls away, leaving 133, so that Ctrl+Tab stays free for moving
// between controls.
TEST_F(ControlTest, DialogCodeFollowsTheWantedKeys) {
  TControlForm form;
  struct {
    TcxKeys Keys;
    bool Ctrl;
    LRESULT Code;
  } cases[] = {{TcxKeys{}, false, 0},
               {TcxKeys{kAll, kArrows, kChars, kTab}, false, 135},
               {TcxKeys{kAll, kArrows, kChars, kTab}, true, 133},
               {TcxKeys{kArrows}, false, DLGC_WANTARROWS},
               {TcxKeys{kTab}, true, 0}};
  for (auto& c : cases) {
    form.Control->SetWantedKeys(c.Keys);
    // Ctrl has to be down before the message is sent, because the answer depends on the key state
    // at that moment.
    if (c.Ctrl) FDisplay.KeyDown(VK_CONTROL);
    Pump();
    EXPECT_EQ(SendMessage(form.Control->Handle(), WM_GETDLGCODE, 0, 0), c.Code);
    // Lets the key go again, or the next case would be asked with Ctrl still held.
    if (c.Ctrl) FDisplay.KeyUp(VK_CONTROL);
    Pump();
  }
}

TEST_F(ControlTest, ARefusedFocusDropsTheClick) {
  TControlForm form;
  int downs = 0;
  form.Control->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer, Integer) { ++downs; }));
  // When the control can't take the focus the whole press is dropped: no event, no capture and no
  // pressed state, so nothing is left waiting for a release.
  form.Control->NoFocus = true;
  ClickAt(form.Control, 20, 20);
  EXPECT_EQ(downs, 0);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_FALSE(form.Control->MouseButtonPressed());
  form.Control->NoFocus = false;
  FDisplay.MoveMouse(form.Control->ClientOrigin().x + 20, form.Control->ClientOrigin().y + 20);
  // The press is played without its release, unlike in ClickAt, so that the pressed state and the
  // capture can be looked at while the button is down.
  FDisplay.Press();
  Pump();
  EXPECT_EQ(downs, 1);
  EXPECT_TRUE(form.Control->MouseButtonPressed());
  EXPECT_EQ(GetCapture(), form.Control->Handle());
  FDisplay.Release();
  Pump();
  EXPECT_FALSE(form.Control->MouseButtonPressed());
}

TEST_F(ControlTest, AControlMovedByFocusingGetsTheCorrectedPoint) {
  TControlForm form;
  // The focus starts on the other control, so that the click makes the control enter and OnEnter
  // runs in the middle of the mouse message.
  form.Other->SetFocus();
  Pump();
  TPoint got{-1, -1};
  form.Control->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
    got = TPoint{X, Y};
  }));
  // Entering moves the control by 5 and 3. The pointer stayed put, so the point (30, 40) of the
  // message is (25, 37) in the moved control, and the handler must get that one.
  form.Control->SetOnEnter(TNotifyEvent([&](TObject*) { form.Control->SetBounds(15, 13, 200, 150); }));
  ClickAt(form.Control, 30, 40);
  EXPECT_EQ(got, (TPoint{25, 37}));
  // The stored press position is still the point of the message, from before the move.
  EXPECT_EQ(form.Control->MouseDownPos(), (TPoint{30, 40}));
}

TEST_F(ControlTest, ADoubleClickNeverFocusesNorStartsADrag) {
  TControlForm form;
  form.Other->SetFocus();
  Pump();
  form.Control->StartsDnD = true;
  HWND h = form.Control->Handle();
  // Sent on its own, without the single click that normally comes first, so that any focus or drag
  // could come from the double click alone.
  SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_NE(GetFocus(), h);
  EXPECT_EQ(form.Control->DragAndDropState(), ddsNone);
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  // The contrast: an ordinary press at the same place does take the focus and does make a drag
  // pending.
  SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_EQ(GetFocus(), h);
  EXPECT_EQ(form.Control->DragAndDropState(), ddsStarting);
  SendMessage(h, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(5, 5));
  // The pending drag had not begun, so the double click takes the state from ddsStarting straight
  // back to ddsNone.
  EXPECT_EQ(form.Control->DragAndDropState(), ddsNone) << "a pending one ends, not accepted";
  SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// Records the drag-and-drop steps and the answers it gets.
class TRecordingDragObject : public TcxDragAndDropObject {
public:
  // The log is borrowed and must outlive the drag, so the tests keep it in a local that stands
  // until the drag has ended.
  TRecordingDragObject(TcxControl* C, std::vector<String>* Log, bool Immediate)
      : TcxDragAndDropObject(C), FLog(Log), FImmediate(Immediate) {}
  // Decides when the operation begins: true starts it with the press, false keeps it pending until
  // the pointer has left the threshold.
  bool StartsImmediately() override { return FImmediate; }
  void StartOperation() override { FLog->push_back("start"); }
  void DragTo(const TPoint& P, bool& Accepted) override {
    // Accepting the point is what makes a release count as accepted. The move is logged before the
    // inherited step runs.
    Accepted = true;
    FLog->push_back("move " + IntToStr(P.x));
    TcxDragAndDropObject::DragTo(P, Accepted);
  }
  // One fixed cursor for both answers, different from the one the test sets beforehand, so that
  // the change can be seen on the screen object.
  TCursor DragAndDropCursor(bool) override { return crHandPoint; }
  void FinishOperation(bool Accepted) override { FLog->push_back(Accepted ? "accepted" : "not accepted"); }

private:
  std::vector<String>* FLog;
  bool FImmediate;
};

TEST_F(ControlTest, DragAndDropStatesAndCursor) {
  TControlForm form;
  std::vector<String> log;
  form.Control->StartsDnD = true;
  // The control is given a factory in place of a class, so each drag can be handed an object that
  // writes to this test's log.
  form.Control->SetDragAndDropObjectClass(
      [&](TcxControl* c) { return new TRecordingDragObject(c, &log, false); });
  // Any cursor but the default will do: it makes the later restoring distinguishable from a plain
  // reset.
  Screen->SetCursor(crIBeam);
  TPoint o = form.Control->ClientOrigin();
  FDisplay.MoveMouse(o.x + 20, o.y + 20);
  FDisplay.Press();
  Pump();
  EXPECT_EQ(form.Control->DragAndDropState(), ddsStarting);
  // Two pixels are too few to begin. The log below has no "move 22", which shows that a pending
  // drag doesn't pass moves on to its object.
  FDisplay.MoveMouse(o.x + 22, o.y + 20);
  Pump();
  EXPECT_EQ(form.Control->DragAndDropState(), ddsStarting) << "still inside the threshold";
  FDisplay.MoveMouse(o.x + 40, o.y + 20);
  Pump();
  EXPECT_EQ(form.Control->DragAndDropState(), ddsInProcess);
  EXPECT_EQ(Screen->Cursor(), crHandPoint);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(form.Control->DragAndDropState(), ddsNone);
  EXPECT_EQ(Screen->Cursor(), crIBeam) << "the cursor saved at the start comes back";
  // The move that crosses the threshold does both: it starts the operation and is then delivered
  // as its first move, with x 40 in the control's coordinates.
  EXPECT_EQ(log, (std::vector<String>{"start", "move 40", "accepted"}));
  EXPECT_EQ(GetCapture(), nullptr);
  // The screen's cursor is shared, so it is set back to the default for other tests.
  Screen->SetCursor(crDefault);
}

TEST_F(ControlTest, EscapeEndsAnInControlDragAsNotAccepted) {
  // Escape can reach the control as a plain key message or as the notification form that is asked
  // beforehand; either one must end the drag.
  for (UINT msg : {WM_KEYDOWN, CN_KEYDOWN}) {
    TControlForm form;
    std::vector<String> log;
    form.Control->StartsDnD = true;
    form.Control->SetDragAndDropObjectClass(
        [&](TcxControl* c) { return new TRecordingDragObject(c, &log, true); });
    HWND h = form.Control->Handle();
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(form.Control->DragAndDropState(), ddsInProcess) << "an immediate object starts at once";
    form.Control->Perform(msg, VK_ESCAPE, 0);
    EXPECT_EQ(form.Control->DragAndDropState(), ddsNone) << msg;
    // The pointer did not move between the press and the key, so no move stands between the two
    // entries.
    EXPECT_EQ(log, (std::vector<String>{"start", "not accepted"})) << msg;
    if (msg == CN_KEYDOWN) {
      log.clear();
      SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
      // A result of 1 says that the key was dealt with, so the letter is swallowed and the drag
      // goes on.
      EXPECT_EQ(form.Control->Perform(CN_KEYDOWN, 'A', 0), 1) << "every key is taken while dragging";
      EXPECT_EQ(form.Control->DragAndDropState(), ddsInProcess);
      // The system sends this when something else takes over the input mode. The drag must end as
      // not accepted then, as it will not see a release.
      form.Control->Perform(WM_CANCELMODE);
      EXPECT_EQ(log, (std::vector<String>{"start", "not accepted"})) << "losing the mode ends it too";
    }
    // Ends the press that was sent above, so that no button state is left when the form goes.
    SendMessage(h, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  }
}

TEST_F(ControlTest, CopyCursorWithCtrlOverAnAcceptingTarget) {
  TControlForm form;
  TcxDragControlObject* obj = new TcxDragControlObject(form.Control);
  EXPECT_EQ(obj->GetDragCursor(true, 0, 0), crDrag);
  FDisplay.KeyDown(VK_CONTROL);
  // 2100 is the library's own copy cursor in the screen's list.
  EXPECT_EQ(obj->GetDragCursor(true, 0, 0), 2100);
  // A refusing target wins over Ctrl: there is nothing to copy to, so the no-drop cursor is shown.
  EXPECT_EQ(obj->GetDragCursor(false, 0, 0), crNoDrop);
  FDisplay.KeyUp(VK_CONTROL);
  Pump();
  // Must be the last use of the object, which is why it stands on the heap and isn't deleted here.
  obj->Finished(nullptr, 0, 0, false);  // frees itself
}

TEST_F(ControlTest, TheCopyCursorFollowsCtrlWhileTheDragRests) {
  TControlForm form;
  // Accepts any drag, so that the cursor in the steps depends on nothing but Ctrl.
  form.Other->SetOnDragOver(TDragOverEvent([](TObject*, TObject*, Integer, Integer, TDragState, bool& A) { A = true; }));
  MoveTo(form.Control, 20, 20);
  form.Control->BeginDrag(true);
  MoveTo(form.Other, 10, 10);
  ASSERT_TRUE(form.Control->Dragging());
  ASSERT_EQ(GetCursor(), Screen->Cursors(crDrag));
  // In the first and third steps just the key changes and the pointer rests, so the cursor has to
  // follow the key without waiting for a mouse move. The middle step checks that a move doesn't
  // bring the plain cursor back.
  struct {
    const char* Name;
    std::function<void()> Act;
    TCursor Shown;
  } steps[] = {
      {"Ctrl pressed", [&] { FDisplay.KeyDown(VK_CONTROL); }, 2100},
      {"moved with Ctrl", [&] { MoveTo(form.Other, 14, 10); }, 2100},
      {"Ctrl released", [&] { FDisplay.KeyUp(VK_CONTROL); }, crDrag},
  };
  for (auto& s : steps) {
    s.Act();
    Pump();
    EXPECT_EQ(GetCursor(), Screen->Cursors(s.Shown)) << s.Name;
  }
  // Cancels the drag while its form still exists.
  form.Control->EndDrag(false);
}

// A popup menu of another kind that records where it opens and which keys it takes.
class TProviderMenu : public TComponent, public IcxPopupMenuProvider {
public:
  explicit TProviderMenu(TComponent* AOwner) : TComponent(AOwner) {}
  // Compares the key code alone, so one letter is enough to tell a taken key from a refused one.
  bool IsShortCut(TMessage& M) override { return M.WParam == Key; }
  // Opens nothing and just notes the screen point, so the tests don't have to close a menu again.
  void Popup(Integer X, Integer Y) override { Popups.push_back(TPoint{X, Y}); }
  WPARAM Key = 'K';
  std::vector<TPoint> Popups;
};

TEST_F(ControlTest, ContextMenu) {
  TControlForm form;
  auto* menu = new TProviderMenu(&form);
  form.Control->AssignPopupMenu(menu);
  HWND h = form.Control->Handle();
  // Both halves set to 0xFFFF read as (-1, -1), the system's sign that the menu was called from
  // the keyboard and has no pointer position.
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
  ASSERT_EQ(menu->Popups.size(), 1u);
  EXPECT_EQ(menu->Popups[0], form.Control->ClientToScreen(TPoint{0, 0})) << "the keyboard menu at the client origin";
  TPoint inside = form.Control->ClientToScreen(TPoint{30, 40});
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(inside.x, inside.y));
  ASSERT_EQ(menu->Popups.size(), 2u);
  EXPECT_EQ(menu->Popups[1], inside);
  // Three pixels left of the client area, so the control must leave the request to the platform
  // and the count stays at 2.
  TPoint outside = form.Control->ClientToScreen(TPoint{-3, 40});
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(outside.x, outside.y));
  EXPECT_EQ(menu->Popups.size(), 2u) << "outside the client area the platform handles it";
  bool handledByEvent = false;
  form.Control->SetOnContextPopup(TContextPopupEvent([&](TObject*, TPoint, bool& Handled) {
    // An event that reports the request as handled keeps the menu closed, although the point is
    // one that opened it before.
    Handled = handledByEvent = true;
  }));
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(inside.x, inside.y));
  EXPECT_TRUE(handledByEvent);
  EXPECT_EQ(menu->Popups.size(), 2u);
}

// A form layout names the menu through the published property: the control's own right-click
// and keyboard menu must open it, whichever kind it is.
TEST_F(ControlTest, TheMenuOfTheLayoutOpensOnTheControl) {
  TControlForm form;
  auto* menu = new TProviderMenu(&form);
  // Goes through the property by its name, the way a layout does, and so takes a menu that is not
  // a TPopupMenu.
  SetObjectProp(form.Control, "PopupMenu", menu);
  EXPECT_EQ(form.Control->PopupMenuComponent(), menu);
  EXPECT_EQ(GetObjectProp(form.Control, "PopupMenu"), menu);
  HWND h = form.Control->Handle();
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
  TPoint inside = form.Control->ClientToScreen(TPoint{30, 40});
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(inside.x, inside.y));
  ASSERT_EQ(menu->Popups.size(), 2u);
  EXPECT_EQ(menu->Popups[0], form.Control->ClientToScreen(TPoint{0, 0}));
  EXPECT_EQ(menu->Popups[1], inside);

  auto* popup = new TPopupMenu(&form);
  SetObjectProp(form.Control, "PopupMenu", popup);
  EXPECT_EQ(form.Control->PopupMenuComponent(), popup);
  // For a TPopupMenu both getters answer. For the provider kind just PopupMenuComponent can,
  // because PopupMenu has the narrower type.
  EXPECT_EQ(form.Control->PopupMenu(), popup) << "the class library's own kind reaches it too";
  // Clearing the property must empty both places, or the old menu would go on opening from the one
  // that was missed.
  SetObjectProp(form.Control, "PopupMenu", nullptr);
  EXPECT_EQ(form.Control->PopupMenuComponent(), nullptr);
  EXPECT_EQ(form.Control->PopupMenu(), nullptr);
}

TEST_F(ControlTest, PopupMenusOfOtherKindsCountAsNone) {
  TControlForm form;
  auto* plain = new TTrackedBox(&form);
  // A plain box is a component but neither kind of menu, so the assignment ends up as no menu at
  // all.
  form.Control->AssignPopupMenu(plain);
  EXPECT_EQ(form.Control->PopupMenuComponent(), nullptr);
  auto* popup = new TPopupMenu(&form);
  form.Control->AssignPopupMenu(popup);
  EXPECT_EQ(form.Control->PopupMenuComponent(), popup);
  EXPECT_EQ(form.Control->PopupMenu(), popup);
  auto* menu = new TProviderMenu(&form);
  // Assigning the provider right after a TPopupMenu also checks that the earlier menu is dropped
  // from the class library's side.
  form.Control->AssignPopupMenu(menu);
  EXPECT_EQ(form.Control->PopupMenu(), nullptr) << "the class library sees only its own kind";
  // Freed while still assigned: the control has to be told and clear its pointer, which would
  // otherwise point to freed memory at the next right click.
  delete menu;
  EXPECT_EQ(form.Control->PopupMenuComponent(), nullptr) << "a freed menu is forgotten";
}

// Code written against the class library sets the menu with its own setter: the control must
// open that menu all the same.
TEST_F(ControlTest, TheClassLibrarySetterGivesTheControlItsMenu) {
  TControlForm form;
  auto* popup = new TPopupMenu(&form);
  form.Control->SetPopupMenu(popup);
  EXPECT_EQ(form.Control->PopupMenuComponent(), popup);
  EXPECT_EQ(form.Control->PopupMenu(), popup);
  auto* menu = new TProviderMenu(&form);
  // The setter also takes the provider kind. PopupMenu then answers null, but the control still
  // knows the menu and opens it on request.
  form.Control->SetPopupMenu(menu);
  EXPECT_EQ(form.Control->PopupMenu(), nullptr);
  HWND h = form.Control->Handle();
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
  EXPECT_EQ(menu->Popups.size(), 1u) << "the right-click menu opens";
  form.Control->SetPopupMenu(nullptr);
  EXPECT_EQ(form.Control->PopupMenuComponent(), nullptr);
  // The same request as before, with no menu assigned now: the count staying at 1 shows that the
  // setter with null reached the control's own record too.
  SendMessage(h, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(h), MAKELPARAM(0xFFFF, 0xFFFF));
  EXPECT_EQ(menu->Popups.size(), 1u);
}

TEST_F(ControlTest, ShortcutsOfPopupMenusUpTheParents) {
  TControlForm form;
  auto* inner = new TTestControl(&form);
  inner->SetParent(form.Control);
  inner->SetBounds(0, 0, 50, 50);
  auto* menu = new TProviderMenu(&form);
  form.Control->AssignPopupMenu(menu);
  TMessage key = MakeMessage(CN_KEYDOWN, 'K', 0);
  // The inner control has no menu of its own, so the key is offered to the menu of its parent.
  EXPECT_TRUE(inner->TryPopupMenuShortCut(key));
  // The same key as a real notification: the result 1 tells the sender that it was used up.
  EXPECT_EQ(inner->Perform(CN_KEYDOWN, 'K', 0), 1);
  key.WParam = 'J';
  EXPECT_FALSE(inner->TryPopupMenuShortCut(key));
}

TEST_F(ControlTest, BeyondTheMessageRangeTheCursorPositionIsUsed) {
  TControlForm form;
  std::vector<TPoint> moves;
  form.Control->SetOnMouseMove(TMouseMoveEvent([&](TObject*, TShiftState, Integer X, Integer Y) {
    moves.push_back(TPoint{X, Y});
  }));
  TPoint o = form.Control->ClientOrigin();
  // The pointer rests at (33, 44) while the messages below claim (1, 2), so the two sources can be
  // told apart.
  FDisplay.MoveMouse(o.x + 33, o.y + 44);
  Pump();
  moves.clear();
  HWND h = form.Control->Handle();
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(1, 2));
  // A mouse message holds 16 bits per coordinate, read as signed up to 32767. A control 40000 wide
  // can't be covered by that, so from here on the real cursor position is used and not the one in
  // the message.
  form.Control->SetBounds(10, 10, 40000, 150);
  SendMessage(h, WM_MOUSEMOVE, 0, MAKELPARAM(1, 2));
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0], (TPoint{1, 2}));
  EXPECT_EQ(moves[1], (TPoint{33, 44}));
}

TEST_F(ControlTest, PastTheMessageRangeTheMouseStepsGetTheWholePoint) {
  TControlForm form;
  std::vector<std::string> got;
  // Writes each step as one string with its point, such as "down 34500,44", so order and
  // coordinates are compared together.
  auto note = [&](const char* What, Integer X, Integer Y) {
    got.push_back(std::string(What) + " " + std::to_string(X) + "," + std::to_string(Y));
  };
  form.Control->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
    note("down", X, Y);
  }));
  form.Control->SetOnMouseMove(TMouseMoveEvent([&](TObject*, TShiftState, Integer X, Integer Y) { note("move", X, Y); }));
  form.Control->SetOnMouseUp(TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer X, Integer Y) {
    note("up", X, Y);
  }));
  int clicks = 0;
  form.Control->SetOnClick(TNotifyEvent([&](TObject*) { ++clicks; }));
  form.Control->SetBounds(10, 10, 40000, 40000);
  Pump();
  HWND h = form.Control->Handle();
  // the message carries the point cut to 16 bits, as the system sends it
  for (TPoint p : {TPoint{34500, 44}, TPoint{33, 36000}, TPoint{39990, 39990}}) {
    SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
    TPoint o = form.Control->ClientOrigin();
    // The real pointer has to be at the point first, because the control takes the whole
    // coordinates from there.
    FDisplay.MoveMouse(o.x + p.x, o.y + p.y);
    Pump();
    // Cleared after the Pump, since moving the pointer has already caused move events of its own.
    got.clear();
    clicks = 0;
    // Read back as a signed 16-bit value, 34500 becomes 34500 - 65536 = -31036. Used as it stands
    // it would place the release outside the control and the click would be lost.
    LPARAM cut = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
    SendMessage(h, WM_MOUSEMOVE, 0, cut);
    SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, cut);
    SendMessage(h, WM_LBUTTONUP, 0, cut);
    std::string xy = std::to_string(p.x) + "," + std::to_string(p.y);
    EXPECT_EQ(got, (std::vector<std::string>{"move " + xy, "down " + xy, "up " + xy}));
    EXPECT_EQ(clicks, 1) << "the release lies inside the control";
    EXPECT_EQ(form.Control->MouseDownPos(), p);
  }
}

TEST_F(ControlTest, AControlFreedInItsEventsIsNotTouchedAgain) {
  {
    TControlForm form;
    form.Control->SetOnMouseDown(TMouseEvent([&](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      // The control is destroyed inside its own handler, so the code that raised the event must
      // not use a member afterwards.
      delete form.Control;
    }));
    SendMessage(form.Control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // Just the other control is left, which proves that the handler ran and the deletion took
    // place.
    EXPECT_EQ(form.ControlCount(), 1);
    // No release was sent for the press, so a capture left over from it is dropped before the next
    // part.
    ReleaseCapture();
  }
  {
    TControlForm form;
    // With the focus elsewhere the press has to move it, which raises OnFocusChanged before the
    // mouse event: an earlier point at which the control can vanish.
    form.Other->SetFocus();
    Pump();
    form.Control->SetOnFocusChanged(TNotifyEvent([&](TObject*) { delete form.Control; }));
    SendMessage(form.Control->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(form.ControlCount(), 1);
    ReleaseCapture();
  }
}

TEST_F(ControlTest, ASingleBorderPaintsTheFrameAndClipsTheContent) {
  TControlForm form;
  // Fixes the look, so that the frame comes from one known painter and has a width above zero.
  form.Control->LookAndFeel()->SetKind(lfStandard);
  form.Control->SetBorderStyle(cxcbsDefault);
  // Paints far past the control's 200 x 150 on purpose: just the clipping can then keep red off
  // the frame.
  form.Control->PaintContent = [](TcxCanvas* C) { C->FillRectWithColor(TRect{0, 0, 1000, 1000}, clRed); };
  form.Control->Invalidate();
  form.Control->Update();
  Integer f = form.Control->FrameWidth();
  EXPECT_EQ(f, form.Control->ControlPainter()->ContainerFrameSize());
  ASSERT_GT(f, 0);
  EXPECT_NE(ScreenAt(form.Control, 0, 50), ColorToRGB(clRed));
  // f - 1 is the last column of the frame and f the first of the content, so this pair of checks
  // finds an error of one pixel either way.
  EXPECT_NE(ScreenAt(form.Control, f - 1, 50), ColorToRGB(clRed));
  EXPECT_EQ(ScreenAt(form.Control, f, 50), ColorToRGB(clRed));
  EXPECT_NE(ScreenAt(form.Control, 199, 149), ColorToRGB(clRed));
  TRect content;
  form.Control->ContentAreaRect(content);
  EXPECT_EQ(content, (TRect{f, f, 200 - f, 150 - f}));
}

class TFontListener : public TObject, public IcxFontListener {
public:
  // The counting is switched off with -1, since the listener lives on the stack and must not be
  // deleted through a reference.
  Integer _AddRef() override { return -1; }
  Integer _Release() override { return -1; }
  // Takes the size at the time of the call, because the font can change again before the test
  // looks.
  void Changed(TObject* Sender, TFont* F) override { Heard.push_back({Sender, F->Size()}); }
  std::vector<std::pair<TObject*, Integer>> Heard;
};

TEST_F(ControlTest, NonClientChangesPostTheMetricsMessageAndFontListenersHearFontChanges) {
  TControlForm form;
  MSG m;
  // Empties the queue of such messages from creating the form, so the one found later must come
  // from the frame change.
  while (PeekMessage(&m, form.Control->Handle(), CM_SYSTEMMETRICSCHANGED, CM_SYSTEMMETRICSCHANGED, PM_REMOVE)) {
  }
  // With the position, size, order and activation flags set, the call asks for nothing but a
  // recalculation of the frame.
  SetWindowPos(form.Control->Handle(), nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The message is posted and not sent, so it is looked for in the queue.
  EXPECT_TRUE(PeekMessage(&m, form.Control->Handle(), CM_SYSTEMMETRICSCHANGED, CM_SYSTEMMETRICSCHANGED, PM_REMOVE));
  TFontListener l;
  form.Control->AddFontListener(&l);
  form.Control->Font()->SetSize(14);
  ASSERT_EQ(l.Heard.size(), 1u);
  EXPECT_EQ(l.Heard[0].first, form.Control);
  EXPECT_EQ(l.Heard[0].second, 14);
  // Removed while the listener still exists; the second font change then shows that the control no
  // longer calls it.
  form.Control->RemoveFontListener(&l);
  form.Control->Font()->SetSize(9);
  EXPECT_EQ(l.Heard.size(), 1u);
}

}  // namespace

namespace {

TEST_F(ControlTest, MouseEnterAndLeaveFireOncePerNotification) {
  TControlForm form;
  int enters = 0, leaves = 0;
  form.Control->SetOnMouseEnter(TNotifyEvent([&](TObject* S) {
    EXPECT_EQ(S, form.Control);
    ++enters;
  }));
  form.Control->SetOnMouseLeave(TNotifyEvent([&](TObject*) { ++leaves; }));
  auto* child = new TTrackedBox(&form);
  child->SetParent(form.Control);
  form.Control->Perform(CM_MOUSEENTER, 0, 0);
  EXPECT_EQ(enters, 1);
  child->Perform(CM_MOUSEENTER, 0, 0);  // the child tells its parent
  EXPECT_EQ(enters, 2);
  // The pointer is made a TControl* before it becomes a number, because the receiver can turn it
  // back into just one type and a different base could have a different address.
  form.Control->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(static_cast<TControl*>(form.Control)));
  EXPECT_EQ(leaves, 1) << "the mouse tracker names the control itself";
}

}  // namespace

namespace {

// A control with a drag picture of 20 x 10 red pixels.
class TPictureControl : public TTestControl {
public:
  explicit TPictureControl(TComponent* AOwner) : TTestControl(AOwner) {}
  bool Pictured = true;
  bool HasDragImages() override { return Pictured; }
  void DragImageSize(TPoint& P) override { P = TPoint{20, 10}; }
  // Fills the whole rectangle it is given, so the picture is one solid block of the size announced
  // by DragImageSize.
  void PaintDragImage(TcxCanvas* C, const TRect& R) override { C->FillRectWithColor(R, clRed); }
};

// Notes when its picture is hidden and shown.
class TRecordingDragObject2 : public TDragControlObject {
public:
  using TDragControlObject::TDragControlObject;
  std::vector<String> Log;
  // Does no more than note the call, so the log shows the order in which the painting control asks
  // for it.
  void HideDragImage() override { Log.push_back("hide"); }
  void ShowDragImage() override { Log.push_back("show"); }
};

TEST_F(ControlTest, DragImages) {
  TControlForm form;
  auto* c = new TPictureControl(&form);
  c->SetParent(&form);
  // The list is built on request: the control asks for the size, has the picture painted and gets
  // a list with this single image.
  TDragImageList* images = c->GetDragImages();
  ASSERT_NE(images, nullptr);
  EXPECT_EQ(images->Count(), 1);
  EXPECT_EQ(images->Width(), 20);
  EXPECT_EQ(images->Height(), 10);
  auto* none = new TPictureControl(&form);
  // The same class that says it has no picture must yield null and not an empty list.
  none->Pictured = false;
  EXPECT_EQ(none->GetDragImages(), nullptr);
  EXPECT_EQ(form.Control->GetDragImages(), nullptr);
  // Starting and dropping a drag shows that the list lives no longer than the drag.
  c->BeginDrag(true);
  EXPECT_TRUE(c->Dragging());
  c->EndDrag(false);
  EXPECT_EQ(c->DragImages(), nullptr) << "freed when the drag ends";
}

TEST_F(ControlTest, ThePictureOfAPlatformDragHidesWhileTheControlPaints) {
  TControlForm form;
  TRecordingDragObject2 drag(form.Other);
  // Hands over the test's own drag object in place of the one that would be made, so the calls on
  // it can be watched.
  form.Other->SetOnStartDrag(TStartDragEvent([&](TObject*, TDragObject*& D) { D = &drag; }));
  MoveTo(form.Other, 5, 5);
  form.Other->BeginDrag(true);
  MoveTo(form.Control, 20, 20);
  // Starting the drag and moving the pointer may have shown or hidden the picture already; what
  // counts is what the painting does.
  drag.Log.clear();
  form.Control->Invalidate();
  form.Control->Update();
  // The picture has to be off the screen before the control paints and back afterwards, or the
  // painting would run into it.
  EXPECT_EQ(drag.Log, (std::vector<String>{"hide", "show"}));
  form.Other->EndDrag(false);
  // Ending the drag may add entries too, so the log is emptied before the last painting, which
  // must not call the finished drag.
  drag.Log.clear();
  form.Control->Invalidate();
  form.Control->Update();
  EXPECT_TRUE(drag.Log.empty()) << "a finished drag is forgotten";
}

// Takes or refuses the platform drag object it is offered.
class TDragObjectJudge : public TTestControl {
public:
  using TTestControl::TTestControl;
  bool Accepts = true;
  // Whether each object offered was of the control's own kind.
  std::vector<bool> Offered;

protected:
  bool AcceptsDragObject(TDragObject* ADragObject) override {
    // Looks at the real type of the object and not just at its presence, because a drag started by
    // the control should come with the library's own kind.
    Offered.push_back(dynamic_cast<TcxDragControlObject*>(ADragObject) != nullptr);
    return Accepts;
  }
};

TEST_F(ControlTest, ARefusedDragObjectCancelsThePlatformDrag) {
  TControlForm form;
  auto* c = new TDragObjectJudge(&form);
  c->SetParent(&form);
  c->SetBounds(10, 170, 100, 50);
  for (bool accepts : {false, true}) {
    SCOPED_TRACE(accepts ? "accepted" : "refused");
    c->Accepts = accepts;
    c->Offered.clear();
    c->BeginDrag(true);
    // Asked exactly once for each drag, with an object of the control's own kind.
    EXPECT_EQ(c->Offered, std::vector<bool>{true});
    EXPECT_EQ(c->Dragging(), accepts);
    // A refused drag must not leave the mouse captured, or the control would go on taking input
    // for a drag that doesn't exist.
    EXPECT_EQ(GetCaptureControl() == c, accepts);
    c->EndDrag(false);
  }
}

// Answers the questions a control is asked when it is made, from fields its own constructor sets.
class TAnsweringControl : public TcxControl {
public:
  // These fields are set after the TcxControl constructor has finished, and during that
  // constructor the overrides below can't be reached. The control can therefore get the right
  // answers just by asking later.
  TAnsweringControl(TComponent* AOwner, bool AFocusable, bool ADragImages, bool AOwnBars)
      : TcxControl(AOwner), Focusable(AFocusable), DragImages(ADragImages), OwnBars(AOwnBars) {}
  bool Focusable, DragImages, OwnBars;

protected:
  bool IsFocusable() override { return Focusable; }
  bool HasDragImages() override { return DragImages; }
  bool HasOwnScrollBars() override { return OwnBars; }
};

TEST_F(ControlTest, TheWholeControlAnswersWhatItIsAskedWhenMade) {
  TControlForm form;
  struct {
    const char* Name;
    bool Focusable, DragImages, OwnBars;
  } cases[] = {
      {"as the base", true, false, true},
      {"not focusable", false, false, true},
      {"with drag images", true, true, true},
      {"without own scroll bars", true, false, false},
  };
  for (auto& k : cases) {
    // Both ways of completing a control have to lead to the same answers: AfterConstruction, and
    // the first SetParent for one made with plain new.
    for (bool plain : {false, true}) {
      auto* c = new TAnsweringControl(&form, k.Focusable, k.DragImages, k.OwnBars);
      if (plain)
        c->SetParent(&form);  // made with plain new: asked when first parented
      else
        c->AfterConstruction();
      const char* how = plain ? " (parented)" : " (after construction)";
      EXPECT_EQ(c->TabStop(), k.Focusable) << k.Name << how;
      EXPECT_EQ(c->ControlStyle().Contains(csDisplayDragImage), k.DragImages) << k.Name << how;
      EXPECT_EQ(c->HScrollBar() != nullptr, k.OwnBars) << k.Name << how;
      EXPECT_EQ(c->VScrollBar() != nullptr, k.OwnBars) << k.Name << how;
      // Takes the control off the form again, so that it plays no part in the tab order test
      // below.
      delete c;
    }
  }
  // Tab passes over a control that is not focusable.
  auto* skipped = new TAnsweringControl(&form, false, false, true);
  skipped->SetParent(&form);
  skipped->SetTabOrder(1);
  form.Other->SetTabOrder(2);
  form.Control->SetTabOrder(0);
  EXPECT_EQ(form.FindNextControl(form.Control, true, true, false), form.Other);
  // A focusable control whose constructor cleared TabStop keeps it cleared.
  class TQuiet : public TcxControl {
  public:
    // The base control is focusable, and asking it later must not switch the tab stop on again
    // over this choice.
    explicit TQuiet(TComponent* AOwner) : TcxControl(AOwner) { SetTabStop(false); }
  };
  auto* quiet = new TQuiet(&form);
  quiet->AfterConstruction();
  quiet->SetParent(&form);
  EXPECT_FALSE(quiet->TabStop());
}

// Notes every control it is attached to.
class TRecordingChild : public TcxControlChildComponent {
public:
  // The log is bound after the base constructor has run, so an attachment made during that
  // constructor could not be noted here.
  TRecordingChild(TcxControl* AControl, std::vector<TcxControl*>& ALog)
      : TcxControlChildComponent(AControl, false), Log(ALog) {}
  std::vector<TcxControl*>& Log;

protected:
  void AttachControl(TcxControl* AControl) override {
    Log.push_back(AControl);
    TcxControlChildComponent::AttachControl(AControl);
  }
};

TEST_F(ControlTest, AChildComponentIsAttachedAndDetachedWhileWhole) {
  TControlForm form;
  std::vector<TcxControl*> log;
  auto* child = new TRecordingChild(form.Control, log);
  child->AfterConstruction();
  EXPECT_EQ(child->Control(), form.Control);
  // One entry, so the control was attached once and after the object was complete.
  ASSERT_EQ(log, std::vector<TcxControl*>{form.Control});
  delete child;
  // The null entry reaches the override during deletion, so the child was detached while its own
  // class was still in place and not from the base destructor.
  EXPECT_EQ(log, (std::vector<TcxControl*>{form.Control, nullptr}));
}

// Notes that its own initialization ran.
class TInitializedChild : public TcxControlChildComponent {
  VC_DECLARE_CLASS(TInitializedChild, TcxControlChildComponent)
public:
  using TcxControlChildComponent::TcxControlChildComponent;
  bool Initialized = false;

protected:
  // Sets a flag that can be true just if the call reached this class and didn't stop at the base.
  void Initialize() override { Initialized = true; }
};

VC_IMPLEMENT_CLASS(TInitializedChild) {}

TEST_F(ControlTest, AChildComponentRunsItsOwnInitialization) {
  TControlForm form;
  // Made through the class information and without a call to AfterConstruction here: NewComponent
  // has to complete the object itself.
  auto* made = static_cast<TInitializedChild*>(TInitializedChild::StaticClass()->NewComponent(&form));
  EXPECT_TRUE(made->Initialized) << "made through its class";
  auto* forControl = new TInitializedChild(form.Control, true);
  // With plain new the initialization waits for this call, because a constructor of the base can't
  // reach the override.
  forControl->AfterConstruction();
  EXPECT_TRUE(forControl->Initialized) << "made for a control";
  EXPECT_EQ(forControl->Control(), form.Control);
}

// A control a layout can name.
class TLayoutControl : public TTestControl {
  // The class information names TcxControl as the parent, although the C++ base is TTestControl.
  VC_DECLARE_CLASS(TLayoutControl, TcxControl)
public:
  using TTestControl::TTestControl;
};

VC_IMPLEMENT_CLASS(TLayoutControl) {}

TEST_F(ControlTest, AChildComponentReadUnderAControlJoinsIt) {
  // The reader finds classes by the names in the text, so both have to be registered before a
  // layout is read.
  RegisterClasses({TLayoutControl::StaticClass(), TInitializedChild::StaticClass()});
  struct {
    // The two layouts differ just in nesting: in the first Kid stands inside Ctl, in the second
    // next to it under the form.
    const char* Layout;
    bool Joins;
  } cases[] = {{R"(object Form1: TForm
  object Ctl: TLayoutControl
    object Kid: TInitializedChild
    end
  end
end
)", true},
               {R"(object Form1: TForm
  object Ctl: TLayoutControl
  end
  object Kid: TInitializedChild
  end
end
)", false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.Layout);
    TForm form(nullptr);
    form.AfterConstruction();
    ReadComponentFromText(c.Layout, &form);
    auto* ctl = dynamic_cast<TLayoutControl*>(form.FindComponent("Ctl"));
    auto* kid = dynamic_cast<TInitializedChild*>(form.FindComponent("Kid"));
    // Stops the case if either object is missing, since the checks below go through both pointers.
    ASSERT_TRUE(ctl && kid);
    // Nesting changes which control the child joins but not who owns it: in both layouts that is
    // the form.
    EXPECT_EQ(kid->Owner(), &form);
    EXPECT_TRUE(kid->Initialized);
    EXPECT_EQ(kid->Control(), c.Joins ? ctl : nullptr);
    EXPECT_EQ(kid->HasParent(), c.Joins);
  }
}

// A form frees its controls before the components it owns: a child component may outlive its
// control, and must not call it once it is gone.
TEST_F(ControlTest, AChildComponentOutlivesItsControl) {
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "set as parent component" : "made for the control");
    // Made on the heap because the test decides itself when the form goes, after the control has
    // been freed first.
    auto* form = new TControlForm;
    // The child can be tied to its control in two ways, by the constructor or by
    // SetParentComponent, and both links have to be cut when the control dies.
    auto* child = streamed ? new TcxControlChildComponent(form) : new TcxControlChildComponent(form->Control, true);
    if (streamed) child->SetParentComponent(form->Control);
    child->AfterConstruction();
    EXPECT_EQ(child->Owner(), form);
    EXPECT_EQ(child->GetParentComponent(), form->Control);
    // Frees the control alone, while the child still belongs to the form. The child must be told
    // and forget the pointer; the checks below then see it without a parent.
    delete form->Control;
    EXPECT_EQ(child->Control(), nullptr);
    EXPECT_FALSE(child->HasParent());
    EXPECT_EQ(child->GetParentComponent(), nullptr);
    auto* other = new TTestControl(form);
    other->SetParent(form);
    // Losing its control leaves the child usable: it takes the new one, and deleting the form then
    // runs through the same parting once more.
    child->SetParentComponent(other);
    EXPECT_EQ(child->Control(), other) << "it may join another control";
    delete form;  // frees the control, then the child
  }
}

}  // namespace
