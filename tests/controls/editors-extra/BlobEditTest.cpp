// The blob editor: the automatic kind from the binding's provider, its texts and icons, the memo
// popup's keys and saving rules, the picture popup's size, the popup's look and feel, a picture
// loaded from the popup's menu, what the popup's controls take from the editor, no hint, and its
// registration.
#include "cxBlobEdit.h"

#include "ImageTestUtil.h"
#include "TempDir.h"
#include "controls/editors/EditorsTestUtil.h"

#include <fstream>

namespace {

// A provider of a binding: the blob kind it reports, and whether it has data.
class TKindProvider : public TcxCustomEditDefaultValuesProvider {
public:
  TKindProvider(Integer AKind, bool AReady) : TcxCustomEditDefaultValuesProvider(nullptr), Kind(AKind), Ready(AReady) {}
  Integer BlobKindDefault() override { return Kind; }
  bool DataReady() override { return Ready; }
  Integer Kind;
  bool Ready;
};

// A repository item whose properties are a blob editor's.
class TBlobItem : public TcxEditRepositoryItem {
public:
  using TcxEditRepositoryItem::TcxEditRepositoryItem;
  TcxCustomEditProperties* CreateProperties() override { return new TcxBlobEditProperties(this); }
};

class CxBlobEditTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxTextEdit();
    InitializecxMaskEdit();
    InitializecxDropDownEdit();
    InitializecxMemo();
    InitializecxImage();
    InitializecxBlobEdit();
    Form = NewForm(500, 400);
  }
  void TearDown() override {
    for (TForm* F : FForms) delete F;
    FForms.clear();
    FinalizecxBlobEdit();
    FinalizecxImage();
    FinalizecxMemo();
    FinalizecxDropDownEdit();
    FinalizecxMaskEdit();
    FinalizecxTextEdit();
    FinalizecxEdit();
    FinalizeClipbrd();
    TEditorsTest::TearDown();
  }
  TcxBlobEdit* Edit(TcxBlobEditKind AKind, int Y = 10) {
    auto* e = new TcxBlobEdit(Form);
    e->AfterConstruction();
    e->SetParent(Form);
    e->SetBounds(10, Y, 160, 21);
    e->Properties()->SetBlobEditKind(AKind);
    Pump();
    return e;
  }
  void Open(TcxBlobEdit* e) {
    e->SetFocus();
    Pump();
    e->DropDown();
    Pump();
  }
  void Press(UINT AKey, UINT AModifier = 0) {
    if (AModifier) FDisplay.KeyDown(AModifier);
    FDisplay.Key(AKey);
    if (AModifier) FDisplay.KeyUp(AModifier);
    Pump();
  }
  TForm* Form = nullptr;
};

// Sized automatically, a blob editor is as tall as the other drop-down editors, whatever it shows.
TEST_F(CxBlobEditTest, AutoSizedItIsAsTallAsAComboBox) {
  auto* combo = new TcxComboBox(Form);
  combo->AfterConstruction();
  combo->SetParent(Form);
  combo->SetBounds(200, 10, 160, 30);
  Pump();
  for (TcxBlobEditKind kind : {bekMemo, bekPict}) {
    SCOPED_TRACE(kind);
    TcxBlobEdit* e = Edit(kind, 50);
    EXPECT_EQ(e->Height(), combo->Height());
    delete e;
  }
}

TEST_F(CxBlobEditTest, TheAutomaticKindFollowsTheProvider) {
  struct Case {
    const char* Name;
    Integer Kind;  // -1: no provider
    bool Ready;
    TcxBlobEditKind Resolved;
    TcxEditButtonKind Button;
    const char* Text;  // of a held value
  } Cases[] = {
      {"no provider", -1, true, bekBlob, bkEllipsis, "BLOB"},
      {"provider kind 0", 0, true, bekBlob, bkEllipsis, "BLOB"},
      {"provider kind 2", 2, true, bekPict, bkDown, "(PICTURE)"},
      {"provider kind 3", 3, true, bekMemo, bkDown, "(MEMO)"},
      {"provider kind 4", 4, true, bekOle, bkEllipsis, "OLE"},
      {"provider without data", 2, false, bekAuto, bkDown, "BLOB"},
  };
  for (const Case& C : Cases) {
    TcxBlobEditProperties p(nullptr);
    p.SetBlobPaintStyle(bpsDefault);
    TKindProvider provider(C.Kind, C.Ready);
    if (C.Kind >= 0) p.SetDefaultValuesProvider(&provider);
    EXPECT_EQ(p.DisplayTextOfValue(Variant(String("abc")), false), C.Text) << C.Name;
    EXPECT_EQ(p.BlobEditKind(), C.Resolved) << C.Name;
    EXPECT_EQ(p.Buttons()->Items(0)->Kind(), C.Button) << C.Name;
    EXPECT_EQ(p.DisplayTextOfValue(Null(), false), "") << C.Name;
    p.SetDefaultValuesProvider(nullptr);
  }
}

// A kind left automatic by a provider without data drew an icon index that was never set; it shows
// the BLOB icons.
TEST_F(CxBlobEditTest, IconsByKindAndValue) {
  struct Case {
    const char* Name;
    TcxBlobEditKind Kind;
    bool NoData;
    Integer Empty, Held;
  } Cases[] = {
      {"blob", bekBlob, false, 0, 1}, {"memo", bekMemo, false, 2, 3}, {"picture", bekPict, false, 4, 5},
      {"OLE", bekOle, false, 6, 7},   {"automatic without data", bekAuto, true, 0, 1},
  };
  int y = 10;
  for (const Case& C : Cases) {
    TcxBlobEdit* e = Edit(C.Kind, y);
    y += 28;
    TKindProvider provider(3, false);
    if (C.NoData) {
      e->ActiveProperties()->SetDefaultValuesProvider(&provider);
      e->Properties()->SetBlobEditKind(bekAuto);
    }
    e->SetEditValue(Null());
    Pump();
    e->Repaint();
    EXPECT_EQ(e->ViewInfo()->IconIndex, C.Empty) << C.Name;
    e->SetEditValue(Variant(String("data")));
    Pump();
    EXPECT_EQ(e->ViewInfo()->IconIndex, C.Held) << C.Name;
    EXPECT_EQ(e->ViewInfo()->DisplayedText, "") << C.Name;
    EXPECT_EQ(e->ActiveProperties()->BlobEditKind(), C.Kind) << C.Name;
    // the icon is drawn in the middle of the editor: its rect holds pixels other than the background
    const TRect r = e->ViewInfo()->IconRect;
    const TRect c = e->ViewInfo()->ClientRect;
    EXPECT_NEAR(r.left - c.left, c.right - r.right, 1) << C.Name;
    const COLORREF background = ScreenAt(e, r.left - 3, r.top);
    int inked = 0;
    for (int Y = r.top; Y < r.bottom; ++Y)
      for (int X = r.left; X < r.right; ++X) inked += ScreenAt(e, X, Y) != background;
    EXPECT_GT(inked, 0) << C.Name;
    if (C.NoData) e->ActiveProperties()->SetDefaultValuesProvider(nullptr);
  }
  ASSERT_NE(BlobEditImages(), nullptr);
  EXPECT_EQ(BlobEditImages()->Count(), 8);
}

TEST_F(CxBlobEditTest, TextStyleShowsTheFirstLineAndComparesMemoValues) {
  TcxBlobEdit* e = Edit(bekMemo);
  e->Properties()->SetBlobPaintStyle(bpsText);
  e->SetEditValue(Variant(String("first\r\nsecond")));
  Pump();
  EXPECT_EQ(e->ViewInfo()->IconIndex, -1);
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "first");
  TcxCustomBlobEditProperties* p = e->ActiveProperties();
  const Variant a(String("same")), b(String("same")), c(String("other"));
  EXPECT_TRUE(p->DisplayValuesEqual(a, b));
  EXPECT_FALSE(p->DisplayValuesEqual(a, c));
  p->SetBlobPaintStyle(bpsDefault);
  EXPECT_FALSE(p->DisplayValuesEqual(a, b));
  Pump();
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "(MEMO)");
  e->SetEditValue(Null());
  Pump();
  EXPECT_EQ(e->ViewInfo()->DisplayedText, "(memo)");
  // The full text of a memo is the string itself.
  EXPECT_EQ(p->DisplayTextOfValue(Variant(String("a\nb")), true), "a\nb");
  Review(e, "blob-text");
}

// In the memo popup Enter is a line break, Ctrl+Enter closes and saves, Esc discards.
TEST_F(CxBlobEditTest, MemoPopupKeys) {
  TcxBlobEdit* e = Edit(bekMemo);
  e->SetEditValue(Variant(String("one")));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  ASSERT_NE(e->PopupMemo(), nullptr);
  EXPECT_EQ(e->PopupMemo()->Lines()->Count(), 1);
  EXPECT_EQ(e->PopupMemo()->Lines()->Strings(0), "one");
  ASSERT_NE(e->OKButton(), nullptr);
  EXPECT_EQ(e->CancelButton()->Caption(), "&Cancel");
  EXPECT_FALSE(e->OKButton()->Enabled());
  Press(VK_END, VK_CONTROL);
  Press(VK_RETURN);
  FDisplay.Type("two");
  Pump();
  EXPECT_TRUE(e->IsPopupOpen());
  EXPECT_EQ(e->PopupMemo()->Lines()->Count(), 2);
  EXPECT_EQ(e->PopupMemo()->Lines()->Strings(1), "two");
  EXPECT_TRUE(e->OKButton()->Enabled());
  Review(e->PopupWindow(), "blob-memo-popup");
  Press(VK_RETURN, VK_CONTROL);
  EXPECT_FALSE(e->IsPopupOpen());
  const String saved = e->EditValue().AsString();
  EXPECT_EQ(saved.substr(0, 8), "one\r\ntwo");
  EXPECT_TRUE(e->IsChangedSinceEnter());
  // Esc throws the change away.
  Open(e);
  FDisplay.Type("three");
  Pump();
  Press(VK_ESCAPE);
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->EditValue().AsString(), saved);
  // Without WantReturns Enter closes and saves.
  e->Properties()->SetMemoWantReturns(false);
  Open(e);
  FDisplay.Type("!");
  Pump();
  Press(VK_RETURN);
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_NE(e->EditValue().AsString().find('!'), String::npos);
}

// A changed memo editor validated while its popup is open takes the memo's text as its value.
TEST_F(CxBlobEditTest, ValidatingAMemoEditorTakesTheMemosText) {
  TcxBlobEdit* e = Edit(bekMemo);
  e->SetEditValue(Variant(String("one")));
  Open(e);
  Press(VK_END, VK_CONTROL);
  FDisplay.Type("two");
  Pump();
  Press(VK_RETURN, VK_CONTROL);
  ASSERT_FALSE(e->IsPopupOpen());
  ASSERT_TRUE(e->IsChangedSinceEnter());
  const String saved = e->EditValue().AsString();
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  FDisplay.Type("three");
  Pump();
  const String typed = e->PopupMemo()->Text();
  ASSERT_NE(typed, saved);
  EXPECT_TRUE(e->ValidateEdit(false));
  EXPECT_EQ(e->EditValue().AsString(), typed);
  Press(VK_ESCAPE);
  ASSERT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->EditValue().AsString(), typed);
}

TEST_F(CxBlobEditTest, F4SavesOnlyWithAlwaysSaveData) {
  for (bool Always : {false, true}) {
    TcxBlobEdit* e = Edit(bekMemo, Always ? 40 : 10);
    e->Properties()->SetAlwaysSaveData(Always);
    e->SetEditValue(Variant(String("start")));
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    FDisplay.Type("X");
    Pump();
    Press(VK_F4);
    EXPECT_FALSE(e->IsPopupOpen()) << Always;
    EXPECT_EQ(e->EditValue().AsString().find('X') != String::npos, Always) << Always;
  }
}

TEST_F(CxBlobEditTest, MemoAutoReplaceTypesOverTheWholeText) {
  for (bool Replace : {true, false}) {
    TcxBlobEdit* e = Edit(bekMemo, Replace ? 10 : 40);
    e->Properties()->SetMemoAutoReplace(Replace);
    e->SetEditValue(Variant(String("old text")));
    e->SetFocus();
    Pump();
    FDisplay.Type("x");
    Pump();
    ASSERT_TRUE(e->IsPopupOpen()) << Replace;
    if (Replace) {
      EXPECT_EQ(e->PopupMemo()->Lines()->Count(), 1);
      EXPECT_EQ(e->PopupMemo()->Lines()->Strings(0), "x");
    } else {
      EXPECT_NE(e->PopupMemo()->Text().find("old text"), String::npos);
    }
    Press(VK_ESCAPE);
  }
}

TEST_F(CxBlobEditTest, APicturePopupTakesThePictureSizeWithinItsMinimum) {
  struct Case {
    int W, H;
    bool AutoSize;
  } Cases[] = {{40, 30, true}, {300, 200, true}, {300, 200, false}};
  TcxBlobEdit* e = Edit(bekPict);
  for (const Case& C : Cases) {
    e->Properties()->SetPictureAutoSize(C.AutoSize);
    e->SetEditValue(Variant(PngData(C.W, C.H)));
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    ASSERT_NE(e->PopupImage(), nullptr);
    EXPECT_EQ(e->PopupImage()->Picture()->Width(), C.W);
    const TSize content = e->PopupContentSize();
    const TcxCustomEditPopupWindow* w = e->PopupWindow();
    if (C.AutoSize) {
      EXPECT_EQ(content.cx, C.W + 4);
      EXPECT_EQ(content.cy, C.H + 4);
      // The buttons set the least width; 140 is the least height.
      const Integer minWidth = e->Properties()->PopupMinWidth();
      EXPECT_GE(w->Width(), std::max(minWidth, C.W + 4));
      EXPECT_GE(w->Height(), std::max(140, C.H + 4));
      if (C.W < 100) {
        EXPECT_EQ(w->Width(), minWidth);
        EXPECT_EQ(w->Height(), 140);
      } else {
        const TRect client = const_cast<TcxCustomEditPopupWindow*>(w)->PopupViewInfo()->ClientRect;
        EXPECT_EQ(client.right - client.left, C.W + 4);
        EXPECT_EQ(client.bottom - client.top, C.H + 4);
      }
    } else {
      EXPECT_EQ(w->Width(), 250);
      EXPECT_EQ(w->Height(), 200);
    }
    if (C.W == 300 && C.AutoSize) Review(e->PopupWindow(), "blob-picture-popup");
    Press(VK_ESCAPE);
    EXPECT_FALSE(e->IsPopupOpen());
  }
  // A picture pasted in the popup and taken with OK becomes the value.
  Open(e);
  TPicture picture;
  std::unique_ptr<TBitmap> b(new TBitmap(20, 10));
  picture.SetGraphic(b.get());
  Clipboard()->Assign(&picture);
  e->PopupImage()->SetFocus();
  Pump();
  Press(VK_INSERT, VK_SHIFT);
  ASSERT_EQ(e->PopupImage()->Picture()->Width(), 20);
  e->OKButton()->Click();
  Pump();
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(GraphicClassOfData(e->EditValue().AsString()), TBitmap::StaticClass());
  EXPECT_EQ(e->LastSavedGraphicClass(), TBitmap::StaticClass());
}

TEST_F(CxBlobEditTest, AReadOnlyEditorShowsOnlyCloseAndNeverSaves) {
  TcxBlobEdit* e = Edit(bekMemo);
  e->Properties()->SetReadOnly(true);
  e->SetEditValue(Variant(String("fixed")));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  EXPECT_EQ(e->OKButton(), nullptr);
  EXPECT_EQ(e->CancelButton()->Caption(), "&Close");
  e->PopupMemo()->SetText("changed");
  Press(VK_RETURN, VK_CONTROL);
  EXPECT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(e->EditValue().AsString(), "fixed");
}

// The popup's control and its buttons paint as the editor's buttons do, not as its own look and
// feel says: with ultra-flat buttons on a standard editor the popup is ultra-flat.
TEST_F(CxBlobEditTest, ThePopupPaintsWithThePopupLookAndFeel) {
  struct Case {
    const char* Name;
    TcxBlobEditKind Kind;
  } Cases[] = {{"memo", bekMemo}, {"picture", bekPict}};
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    TcxBlobEdit* e = Edit(C.Kind);
    e->Style()->LookAndFeel()->SetKind(lfStandard);
    e->Style()->SetButtonStyle(btsUltraFlat);
    Pump();
    ASSERT_EQ(e->PopupLookAndFeel()->Kind(), lfUltraFlat);
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    EXPECT_EQ(e->PopupControl()->Style()->LookAndFeel()->Kind(), lfUltraFlat);
    TcxButton* cancel = e->CancelButton();
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->LookAndFeel()->Kind(), lfUltraFlat);
    EXPECT_EQ(e->OKButton()->LookAndFeel()->Kind(), lfUltraFlat);
    // the Cancel button as shown, beside the same button painted standalone in either kind
    auto shown = [&](TControl* b) {
      std::vector<COLORREF> p;
      for (int y = 0; y < b->Height(); ++y)
        for (int x = 0; x < b->Width(); ++x) p.push_back(ScreenAt(b, x, y));
      return p;
    };
    std::vector<COLORREF> looks[2];
    for (TcxLookAndFeelKind kind : {lfUltraFlat, lfStandard}) {
      auto* b = new TcxButton(Form);
      b->AfterConstruction();
      b->SetUseSystemPaint(false);
      b->SetCaption(cancel->Caption());
      b->Font()->Assign(cancel->Font());
      b->LookAndFeel()->SetKind(kind);
      b->SetBounds(400, 340, cancel->Width(), cancel->Height());  // away from the popup
      b->SetParent(Form);
      Pump();
      looks[kind == lfStandard] = shown(b);
      delete b;
    }
    ASSERT_NE(looks[0], looks[1]);
    EXPECT_EQ(shown(cancel), looks[0]) << "ultra-flat";
    Press(VK_ESCAPE);
    ASSERT_FALSE(e->IsPopupOpen());
    delete e;
  }
}

// "Load..." of the picture popup's menu: the file dialog takes the activation, which closes the popup
// with nothing to save; the image then reports the file accepted, and the editor takes the picture
// and reports the popup closed. An accept reported while the popup is still open changes nothing:
// the popup saves when it closes.
TEST_F(CxBlobEditTest, APictureLoadedFromThePopupsMenuIsSavedOnlyOnceThePopupIsClosed) {
  TempDir dir;
  const std::string file = dir / "small.png";
  {
    const String data = PngData(24, 12);
    std::ofstream(file, std::ios::binary).write(data.data(), static_cast<std::streamsize>(data.size()));
  }
  TcxBlobEdit* e = Edit(bekPict);
  const String before = PngData(40, 30);
  struct Closed {
    TcxEditClosePopupReason Reason;
    bool Open;
    int Width;  // of the editor's value
  };
  std::vector<Closed> closed;
  auto valueWidth = [&] {
    TPicture p;
    ReadPictureFromValue(&p, nullptr, e->EditValue());
    return p.Width();
  };
  e->Properties()->OnPopupClosed = TcxEditClosePopupEvent(
      [&](TObject*, TcxEditClosePopupReason R) { closed.push_back({R, e->IsPopupOpen(), valueWidth()}); });

  // through the menu and the file dialog
  e->SetEditValue(Variant(before));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  TcxPopupImage* image = e->PopupImage();
  ASSERT_NE(image, nullptr);
  image->UpdatePopupMenu();
  TPopupMenu* menu = image->ImagePopupMenu();
  HWND helper = AllocateHWnd([&](TMessage& M) {
    if (M.Msg != WM_USER + 1) return;
    FDisplay.Key('L');
    FDisplay.Type(file);
    FDisplay.Key(VK_RETURN);
  });
  menu->SetOnPopup(TNotifyEvent([&](TObject*) { PostMessage(helper, WM_USER + 1, 0, 0); }));
  const TPoint at = image->ClientToScreen(TPoint{20, 20});
  SendMessage(image->Handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(image->Handle()),
              MAKELPARAM(static_cast<WORD>(at.x), static_cast<WORD>(at.y)));
  Pump();
  DeallocateHWnd(helper);
  EXPECT_FALSE(e->IsPopupOpen());
  ASSERT_EQ(closed.size(), 2u);
  EXPECT_EQ(closed[0].Reason, ccrNone);
  EXPECT_EQ(closed[0].Width, 40) << "closed before the file was read";
  EXPECT_EQ(closed[1].Reason, ccrAccept);
  EXPECT_FALSE(closed[1].Open);
  EXPECT_EQ(closed[1].Width, 24) << "the loaded picture is the value";

  // an accept reported while the popup is open
  closed.clear();
  e->SetEditValue(Variant(before));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  TPicture picture;
  std::unique_ptr<TBitmap> b(new TBitmap(20, 10));
  picture.SetGraphic(b.get());
  Clipboard()->Assign(&picture);
  e->PopupImage()->SetFocus();
  Pump();
  Press(VK_INSERT, VK_SHIFT);
  ASSERT_EQ(e->PopupImage()->Picture()->Width(), 20);
  e->PopupControlClosed(e->PopupImage(), ccrAccept);
  EXPECT_TRUE(closed.empty());
  EXPECT_EQ(valueWidth(), 40);
  ASSERT_TRUE(e->IsPopupOpen());
  e->OKButton()->Click();
  Pump();
  ASSERT_FALSE(e->IsPopupOpen());
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_FALSE(closed[0].Open);
  EXPECT_EQ(closed[0].Width, 20);
}

// A picture saved from the popup is announced to the editor's own handler first, then to the
// repository item's.
TEST_F(CxBlobEditTest, APictureSavedFromThePopupFiresTheEditorsHandlerThenTheItems) {
  TcxBlobEdit* e = Edit(bekPict);
  auto* item = new TBlobItem(Form);
  auto* itemProperties = static_cast<TcxCustomBlobEditProperties*>(item->Properties());
  itemProperties->SetBlobEditKind(bekPict);
  std::vector<std::string> fired;
  auto assigned = [&](const char* who) {
    return TcxImageAssignPictureEvent([&fired, who](TObject*, TPicture*) { fired.push_back(who); });
  };
  e->Properties()->OnAssignPicture = assigned("own");
  itemProperties->OnAssignPicture = assigned("item");
  e->SetRepositoryItem(item);
  e->SetEditValue(Variant(PngData(40, 30)));
  Open(e);
  ASSERT_TRUE(e->IsPopupOpen());
  TPicture picture;
  std::unique_ptr<TBitmap> b(new TBitmap(20, 10));
  picture.SetGraphic(b.get());
  Clipboard()->Assign(&picture);
  e->PopupImage()->SetFocus();
  Pump();
  Press(VK_INSERT, VK_SHIFT);
  ASSERT_EQ(e->PopupImage()->Picture()->Width(), 20);
  e->OKButton()->Click();
  Pump();
  ASSERT_FALSE(e->IsPopupOpen());
  EXPECT_EQ(fired, (std::vector<std::string>{"own", "item"}));
}

// The popup's controls ask the editor: the picture's graphic class, through both the image's and its
// properties' events, and the memo's input method, also when it changes while the popup is open.
TEST_F(CxBlobEditTest, ThePopupControlsTakeTheEditorsSettings) {
  TcxBlobEdit* pict = Edit(bekPict);
  int asked = 0;
  pict->OnGetGraphicClass = TcxImageEditGraphicClassEvent([&](TObject* Sender, bool, TGraphicClass& C) {
    EXPECT_EQ(Sender, pict);
    ++asked;
    C = TIcon::StaticClass();
  });
  Open(pict);
  ASSERT_NE(pict->PopupImage(), nullptr);
  asked = 0;
  EXPECT_EQ(pict->PopupImage()->GraphicClassFor(false), TIcon::StaticClass());
  EXPECT_EQ(pict->PopupImage()->Properties()->GraphicClassFor(nullptr, -1, false), TIcon::StaticClass());
  EXPECT_EQ(asked, 2);
  Press(VK_ESCAPE);

  TcxBlobEdit* memo = Edit(bekMemo, 40);
  memo->Properties()->SetImeMode(imHira);
  memo->Properties()->SetImeName("Kana");
  Open(memo);
  ASSERT_NE(memo->PopupMemo(), nullptr);
  auto inner = [&] { return memo->PopupMemo()->InnerTextEdit(); };
  EXPECT_EQ(memo->PopupMemo()->MemoProperties()->ImeMode(), imHira);
  EXPECT_EQ(inner()->ReadImeMode(), imHira);
  EXPECT_EQ(inner()->ReadImeName(), "Kana");
  memo->Properties()->SetImeMode(imKata);
  memo->Properties()->SetImeName("Katakana");
  Pump();
  ASSERT_TRUE(memo->IsPopupOpen());
  EXPECT_EQ(inner()->ReadImeMode(), imKata);
  EXPECT_EQ(inner()->ReadImeName(), "Katakana");
  Press(VK_ESCAPE);
}

// A first line cut off in the editor offers no hint: the popup shows the value whole.
TEST_F(CxBlobEditTest, ACutOffTextOffersNoHint) {
  TcxBlobEdit* e = Edit(bekMemo);
  e->SetBounds(10, 10, 60, 21);
  e->Properties()->SetBlobPaintStyle(bpsText);
  e->SetEditValue(Variant(String("a first line far too long for the editor\r\nsecond")));
  Pump();
  const TRect t = e->ViewInfo()->TextBounds;
  ASSERT_LT(t.left, t.right);
  String hint = "stale";
  EXPECT_FALSE(e->ViewInfo()->QueryHintText(TPoint{t.left + 2, (t.top + t.bottom) / 2}, hint));
  EXPECT_EQ(hint, "");
}

// An empty memo or picture is a value: only a missing one reads in lower case or shows no text.
TEST_F(CxBlobEditTest, AnEmptyValueReadsAsHeldAndOnlyNullAsNone) {
  struct Case {
    const char* Name;
    TcxBlobEditKind Kind;
    bool Empty;  // an empty string, else Null
    const char* Shown;
    const char* OfValue;
  } Cases[] = {
      {"memo, null", bekMemo, false, "(memo)", ""},       {"memo, empty", bekMemo, true, "(MEMO)", "(MEMO)"},
      {"picture, null", bekPict, false, "(picture)", ""}, {"picture, empty", bekPict, true, "(PICTURE)", "(PICTURE)"},
      {"OLE, empty", bekOle, true, "", "OLE"},            {"BLOB, empty", bekBlob, true, "", "BLOB"},
  };
  int y = 10;
  for (const Case& C : Cases) {
    TcxBlobEdit* e = Edit(C.Kind, y);
    y += 28;
    e->Properties()->SetBlobPaintStyle(bpsDefault);
    const Variant value = C.Empty ? Variant(String()) : Null();
    e->SetEditValue(value);
    Pump();
    EXPECT_EQ(e->ViewInfo()->DisplayedText, C.Shown) << C.Name;
    EXPECT_EQ(e->ActiveProperties()->DisplayTextOfValue(value, false), C.OfValue) << C.Name;
  }
}

// After the kind changes to one without a popup, the old memo or picture neither opens nor saves.
TEST_F(CxBlobEditTest, AKindWithoutAPopupOpensNoneAfterAnotherKind) {
  struct Case {
    TcxBlobEditKind From, To;
  } Cases[] = {{bekMemo, bekBlob}, {bekMemo, bekOle}, {bekPict, bekBlob}, {bekPict, bekOle}};
  for (const Case& C : Cases) {
    TcxBlobEdit* e = Edit(C.From);
    e->SetEditValue(Variant(String("data")));
    Open(e);
    ASSERT_TRUE(e->IsPopupOpen());
    ASSERT_NE(e->PopupControl(), nullptr);
    Press(VK_ESCAPE);
    ASSERT_FALSE(e->IsPopupOpen());
    e->Properties()->SetBlobEditKind(C.To);
    Open(e);
    EXPECT_FALSE(e->IsPopupOpen()) << C.From << " to " << C.To;
    EXPECT_EQ(e->PopupControl(), nullptr) << C.From << " to " << C.To;
    FDisplay.Type("Q");
    Pump();
    Press(VK_RETURN, VK_CONTROL);
    EXPECT_EQ(e->EditValue().AsString(), "data") << C.From << " to " << C.To;
    delete e;
  }
}

// The picture popup's menu follows the settings of each opening, also when an earlier opening hid
// some or all of it.
TEST_F(CxBlobEditTest, ThePictureMenuFollowsTheSettingsOfEachOpening) {
  struct Settings {
    bool Show, Ex;
  };
  struct Case {
    Settings First, Second;
    bool Cut, Load;  // on the second opening
  } Cases[] = {
      {{false, true}, {true, true}, true, true},   {{true, false}, {true, true}, true, true},
      {{false, true}, {true, false}, true, false}, {{true, true}, {true, false}, true, false},
      {{true, true}, {false, true}, false, false},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.First.Show << C.First.Ex << " then " << C.Second.Show << C.Second.Ex);
    TcxBlobEdit* e = Edit(bekPict);
    auto open = [&](const Settings& S) {
      e->Properties()->SetShowPicturePopup(S.Show);
      e->Properties()->SetShowExPopupItems(S.Ex);
      Open(e);
      EXPECT_TRUE(e->IsPopupOpen());
      EXPECT_NE(e->PopupImage(), nullptr);
      const TcxPopupMenuItems items =
          e->PopupImage() ? e->PopupImage()->Properties()->PopupMenuLayout()->MenuItems() : TcxPopupMenuItems{};
      Press(VK_ESCAPE);
      return items;
    };
    open(C.First);
    const TcxPopupMenuItems items = open(C.Second);
    EXPECT_EQ(items.Contains(pmiCut), C.Cut);
    EXPECT_EQ(items.Contains(pmiLoad), C.Load);
    EXPECT_EQ(items.Contains(pmiSave), C.Load);
    delete e;
  }
}

TEST_F(CxBlobEditTest, Registration) {
  const Integer index = EditPropertiesRegistry()->IndexOfClass(TcxBlobEditProperties::StaticClass());
  ASSERT_GE(index, 0);
  EXPECT_EQ(EditPropertiesRegistry()->DescriptionOf(index), "BlobEdit|Represents the BLOB editor");
  FinalizecxBlobEdit();
  EXPECT_LT(EditPropertiesRegistry()->IndexOfClass(TcxBlobEditProperties::StaticClass()), 0);
  EXPECT_EQ(BlobEditImages(), nullptr);
  InitializecxBlobEdit();
}

}  // namespace

namespace {

// Properties of a user's kind whose pictures start as icons.
class TIconBlobProperties : public TcxBlobEditProperties {
public:
  using TcxBlobEditProperties::TcxBlobEditProperties;
  TGraphicClass InitialGraphicClass() override { return TIcon::StaticClass(); }
};
class TIconImageProperties : public TcxImageProperties {
public:
  using TcxImageProperties::TcxImageProperties;
  TGraphicClass InitialGraphicClass() override { return TIcon::StaticClass(); }
};

TEST_F(CxBlobEditTest, PropertiesOfAUsersKindStartWithTheirOwnGraphicClass) {
  TIconBlobProperties blob(nullptr);
  TIconImageProperties image(nullptr);
  struct {
    const char* Name;
    std::function<TGraphicClass()> Get;
    std::function<void(TGraphicClass)> Set;
  } cases[] = {
      {"blob", [&] { return blob.PictureGraphicClass(); }, [&](TGraphicClass c) { blob.SetPictureGraphicClass(c); }},
      {"image", [&] { return image.GraphicClass(); }, [&](TGraphicClass c) { image.SetGraphicClass(c); }},
  };
  for (auto& c : cases) {
    EXPECT_EQ(c.Get(), TIcon::StaticClass()) << c.Name;
    c.Set(nullptr);
    EXPECT_EQ(c.Get(), nullptr) << c.Name << ": a class set to none stays none";
    c.Set(TBitmap::StaticClass());
    EXPECT_EQ(c.Get(), TBitmap::StaticClass()) << c.Name;
  }
  EXPECT_EQ(blob.PictureGraphicClassName(), "TBitmap");
}

}  // namespace
