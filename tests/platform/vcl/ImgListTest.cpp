#include "ImgList.h"

#include "ActnList.h"
#include "Classes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// A strip of `n` 4x4 cells, cell i filled with colours[i], the top-left pixel of each in `key`.
TBitmap* Strip(std::initializer_list<TColor> colours, TColor key) {
  auto* b = new TBitmap(int(colours.size()) * 4, 4);
  int i = 0;
  for (TColor c : colours) {
    b->Canvas()->Brush()->SetColor(c);
    b->Canvas()->FillRect(TRect{i * 4, 0, i * 4 + 4, 4});
    b->Canvas()->SetPixels(i * 4, 0, key);
    ++i;
  }
  return b;
}

COLORREF At(TBitmap& b, int x, int y) { return static_cast<COLORREF>(b.Canvas()->Pixels(x, y)) & 0xFFFFFF; }

}  // namespace

TEST(ImageListObject, AddMaskedCopySwapWriteRead) {
  HIMAGELIST l = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2);
  std::unique_ptr<TBitmap> strip(Strip({clRed, clLime, clBlue}, clFuchsia));
  EXPECT_EQ(ImageList_AddMasked(l, strip->Handle(), RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_GetImageCount(l), 3);
  IMAGEINFO ii;
  ASSERT_TRUE(ImageList_GetImageInfo(l, 2, &ii));
  EXPECT_EQ(ii.rcImage, (RECT{8, 0, 12, 4}));
  ASSERT_NE(ii.hbmMask, nullptr);
  // The key colour is transparent: the mask is white there.
  EXPECT_EQ(GetBitmapSurface(ii.hbmMask)->Pixel(8, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(GetBitmapSurface(ii.hbmMask)->Pixel(9, 1) & 0xFFFFFF, 0u);

  TBitmap target(4, 4);
  target.Canvas()->Brush()->SetColor(clYellow);
  target.Canvas()->FillRect(TRect{0, 0, 4, 4});
  ImageList_Draw(l, 1, target.Canvas()->Handle(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(At(target, 2, 2), RGB(0, 255, 0));
  EXPECT_EQ(At(target, 0, 0), RGB(255, 255, 0));  // the background shows through

  // Swapping 0 and 2; then the byte form reads back to an equal list.
  ASSERT_TRUE(ImageList_Copy(l, 0, l, 2, ILCF_SWAP));
  ImageList_Draw(l, 0, target.Canvas()->Handle(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(At(target, 2, 2), RGB(0, 0, 255));
  std::vector<BYTE> a, b;
  ASSERT_TRUE(ImageList_Write(l, a));
  HIMAGELIST copy = ImageList_Read(a);
  ASSERT_NE(copy, nullptr);
  ASSERT_TRUE(ImageList_Write(copy, b));
  EXPECT_EQ(a, b);
  // Damaged bytes are refused: a cut stream, and a growth no strip can hold (a crash before).
  std::vector<BYTE> growing = b;
  int32_t grow = 0x40000000;
  std::memcpy(&growing[20], &grow, 4);
  EXPECT_EQ(ImageList_Read(growing), nullptr);
  a.resize(a.size() - 3);
  EXPECT_EQ(ImageList_Read(a), nullptr);
  EXPECT_TRUE(ImageList_Remove(l, 1));
  EXPECT_EQ(ImageList_GetImageCount(l), 2);
  EXPECT_FALSE(ImageList_Remove(l, 5));
  ImageList_Destroy(copy);
  ImageList_Destroy(l);
}

TEST(ImageListObject, BlendAndBackgroundStyles) {
  HIMAGELIST l = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 1, 1);
  std::unique_ptr<TBitmap> strip(Strip({clBlack}, clFuchsia));
  ImageList_AddMasked(l, strip->Handle(), RGB(255, 0, 255));
  TBitmap target(4, 4);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect{0, 0, 4, 4});
  // 50% towards the blend colour.
  ImageList_DrawEx(l, 0, target.Canvas()->Handle(), 0, 0, 0, 0, CLR_NONE, RGB(200, 0, 0), ILD_BLEND50);
  COLORREF c = At(target, 2, 2);
  EXPECT_NEAR(GetRValue(c), 100, 2);
  EXPECT_EQ(GetGValue(c), 0);
  // A background colour fills the transparent pixels unless the style says transparent.
  ImageList_SetBkColor(l, RGB(0, 0, 255));
  ImageList_Draw(l, 0, target.Canvas()->Handle(), 0, 0, ILD_NORMAL);
  EXPECT_EQ(At(target, 0, 0), RGB(0, 0, 255));
  target.Canvas()->FillRect(TRect{0, 0, 4, 4});
  ImageList_Draw(l, 0, target.Canvas()->Handle(), 0, 0, ILD_TRANSPARENT);
  EXPECT_EQ(At(target, 0, 0), RGB(255, 255, 255));
  ImageList_Destroy(l);
}

TEST(CustomImageList, ChangeLinksDrawingAndStreaming) {
  TImageList list(nullptr);
  list.SetWidth(4);
  list.SetHeight(4);
  int changes = 0;
  TChangeLink link;
  link.SetOnChange([&](TObject* sender) {
    EXPECT_EQ(sender, &list);
    ++changes;
  });
  list.RegisterChanges(&link);
  std::unique_ptr<TBitmap> strip(Strip({clRed, clGreen}, clFuchsia));
  EXPECT_EQ(list.AddMasked(strip.get(), clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(changes, 1);
  list.BeginUpdate();
  list.Move(0, 1);
  list.Delete(0);
  list.EndUpdate();
  EXPECT_EQ(changes, 2);  // one change for the whole update
  EXPECT_EQ(list.Count(), 1);
  EXPECT_THROW(list.Delete(3), EInvalidOperation);

  TBitmap target(6, 6);
  target.Canvas()->Brush()->SetColor(clWhite);
  target.Canvas()->FillRect(TRect{0, 0, 6, 6});
  list.Draw(target.Canvas(), 1, 1, 0, true);
  EXPECT_EQ(At(target, 2, 2), RGB(255, 0, 0));
  // Disabled: the shape in the 3-D colours, not the image's own.
  target.Canvas()->FillRect(TRect{0, 0, 6, 6});
  list.Draw(target.Canvas(), 1, 1, 0, false);
  EXPECT_NE(At(target, 2, 2), RGB(255, 0, 0));

  TMemoryStream m;
  list.WriteData(&m);
  m.SetPosition(0);
  TImageList back(nullptr);
  back.ReadData(&m);
  EXPECT_EQ(back.Count(), 1);
  EXPECT_EQ(back.Width(), 4);
  // A freed list tells its links nothing more.
  list.UnRegisterChanges(&link);
  list.Clear();
  EXPECT_EQ(changes, 2);
}

TEST(Actions, LinkedClientsFollowTheActionUntilTheyDiffer) {
  TComponent owner(nullptr);
  auto* list = new TActionList(&owner);
  auto* action = new TAction(&owner);
  action->SetActionList(list);
  int executed = 0;
  action->SetOnExecute([&](TObject*) { ++executed; });
  action->SetCaption("&Open");
  action->SetShortCut(ShortCut('O', {ssCtrl}));
  auto* item = new TMenuItem(&owner);
  item->SetAction(action);
  EXPECT_EQ(item->Caption(), "&Open");
  EXPECT_EQ(item->ShortCut(), 16463);
  action->SetEnabled(false);
  EXPECT_FALSE(item->Enabled());
  action->SetEnabled(true);
  item->Click();
  EXPECT_EQ(executed, 1);
  // A shortcut of the list runs the enabled action.
  EXPECT_TRUE(list->IsShortCut(ShortCut('O', {ssCtrl})));
  EXPECT_EQ(executed, 2);
  action->SetEnabled(false);
  EXPECT_FALSE(list->IsShortCut(ShortCut('O', {ssCtrl})));
  EXPECT_EQ(executed, 2);
  // Update through OnUpdate; checked actions of a group exclude each other.
  action->SetOnUpdate([](TObject* a) { static_cast<TAction*>(a)->SetEnabled(true); });
  list->UpdateActions();
  EXPECT_TRUE(action->Enabled());
  auto* other = new TAction(&owner);
  other->SetActionList(list);
  action->SetGroupIndex(1);
  other->SetGroupIndex(1);
  action->SetChecked(true);
  other->SetChecked(true);
  EXPECT_FALSE(action->Checked());
  // Freeing the action unlinks its clients.
  delete action;
  EXPECT_EQ(item->Action(), nullptr);
  EXPECT_EQ(list->ActionCount(), 1);
}

TEST(ShortCuts, TextAndKeys) {
  EXPECT_EQ(ShortCut(VK_RETURN, {ssCtrl}), 16397);
  EXPECT_EQ(ShortCutToText(ShortCut(VK_RETURN, {ssCtrl})), "Ctrl+Enter");
  EXPECT_EQ(ShortCutToText(ShortCut('S', {ssShift, ssCtrl})), "Shift+Ctrl+S");
  EXPECT_EQ(ShortCutToText(VK_F1 + 4), "F5");
  EXPECT_EQ(ShortCutToText(ShortCut(VK_DELETE, {ssAlt})), "Alt+Del");
  for (TShortCut sc : {TShortCut(16397), ShortCut('S', {ssShift, ssCtrl}), TShortCut(VK_F12),
                       ShortCut(VK_PRIOR, {ssAlt})})
    EXPECT_EQ(TextToShortCut(ShortCutToText(sc)), sc) << ShortCutToText(sc);
  EXPECT_EQ(TextToShortCut("Ctrl+Nothing"), 0);
  EXPECT_EQ(GetHotkey("E&xit"), 'X');
  EXPECT_EQ(GetHotkey("Fish && Chips"), 0);
  EXPECT_EQ(StripHotkey("Fish && &Chips"), "Fish & Chips");
  EXPECT_EQ(GetShortHint("Open|Opens a file"), "Open");
  EXPECT_EQ(GetLongHint("Open|Opens a file"), "Opens a file");
}

// Captions are UTF-8 and typed characters come one byte a message: a hot key past ASCII answers to
// its whole character in either case, and never to a byte of another character.
TEST(ShortCuts, HotkeysAnswerTheWholeTypedCharacter) {
  struct Case {
    const char* Caption;
    const char* Typed;
    bool Answers;
  };
  const Case cases[] = {
      {"&\u00dcber", "\u00fc", true},           // ü for Über
      {"Caf&\u00e9", "\u00c9", true},           // É for Café
      {"&\u00d6ffnen", "\u00fc", false},        // same lead byte, another letter
      {"&\u00c3o Paulo", "\u00dc", false},      // Ã is the code of Ü's lead byte
      {"&\u0416\u0443\u043a", "\u0436", true},  // Cyrillic ж for Жук
      {"&\u0141\u00f3d\u017a", "\u0142", true}, // Latin Extended-A ł for Łódź
      {"&\u03a9\u03bc\u03ad\u03b3\u03b1", "\u03c9", true},  // Greek ω for Ωμέγα, another first byte
      {"&\u00dcber", "u", false},
      {"E&xit", "x", true},
      {"E&xit", "X", true},
      {"Fish && &Chips", "c", true},
      {"Fish && Chips", "&", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Caption) + " typed " + c.Typed);
    String pending;
    int answers = 0;
    for (unsigned char b : std::string(c.Typed))
      if (WPARAM ch = TypedChar(pending, b)) answers += IsAccel(static_cast<Word>(ch), c.Caption) ? 1 : 0;
    EXPECT_EQ(answers, c.Answers ? 1 : 0);
  }
}

namespace {

// A list that counts its changes through the overridable Change.
class TCountingImageList : public TImageList {
public:
  TCountingImageList() : TImageList(nullptr) {}
  int Changes = 0;
  void Change() override {
    ++Changes;
    TImageList::Change();
  }
};

}  // namespace

TEST(CustomImageList, ChangeIsOverridable) {
  TCountingImageList list;
  list.SetWidth(4);
  list.SetHeight(4);
  int told = 0;
  list.SetOnChange([&](TObject*) { ++told; });
  std::unique_ptr<TBitmap> strip(Strip({clRed, clGreen}, clFuchsia));
  list.Changes = 0;
  list.AddMasked(strip.get(), clFuchsia);
  list.Delete(0);
  EXPECT_EQ(list.Changes, 2);
  EXPECT_EQ(told, 2);  // the override still reaches the base
}
