// Bars in their own font and over background pictures: a bar follows the manager's font until it
// has its own, its window measures and draws in it; pictures of the bar, of the manager and of a
// dock site tile behind the links, and menus show the manager's sub-menu picture.
#include "dxBarControls.h"
#include "dxBarEditItems.h"
#include "dxBarExtItems.h"
#include "ImageCodecs.h"
#include "BarsTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

String LookForm() {
  String bar = [] {
    String s;
    const char* bars[][3] = {{"FileBar", "File", "0"}, {"EditBar", "Edit", "1"}};
    for (auto& b : bars)
      s += String("    object ") + b[0] + ": TdxBar\n      Caption = '" + b[1] +
           "'\n      DockingStyle = dsTop\n      DockedDockingStyle = dsTop\n      Row = " + b[2] +
           "\n      Visible = True\n      ItemLinks = <\n        item\n          ItemName = 'Open'\n        end\n"
           "        item\n          ItemName = 'Save'\n        end>\n    end\n";
    return s;
  }();
  return "object LookForm: TForm\n  Left = 20\n  Top = 20\n  Width = 420\n  Height = 200\n"
         "  object Manager: TdxBarManager\n    Categories.Strings = ('Default')\n"
         "    object Open: TdxBarButton\n      Caption = 'Open'\n      Category = 0\n    end\n"
         "    object Save: TdxBarButton\n      Caption = 'Save'\n      Category = 0\n    end\n" +
         bar + "  end\nend\n";
}

// Stripes of two colours, 4 pixels each.
std::unique_ptr<TBitmap> Stripes(TColor A, TColor B) {
  auto b = std::make_unique<TBitmap>();
  b->SetWidth(8);
  b->SetHeight(8);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) b->Canvas()->SetPixels(x, y, x < 4 ? A : B);
  return b;
}

class BarFontsAndBackgroundsTest : public TStreamedBarsTest<TForm> {
public:
  void SetUp() override {
    TStreamedBarsTest::SetUp();
    OpenForm(LookForm());
  }
  Integer LinkWidth(const String& Bar, Integer Index) const {
    TRect r = BarOf(Bar)->ItemLinks()->GetLink(Index)->ItemRect();
    return r.right - r.left;
  }
  // How many client pixels of a control show colour C.
  int Count(TControl* Ctl, TColor C) const {
    COLORREF want = ColorToRGB(C) & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < Ctl->ClientHeight(); ++y)
      for (int x = 0; x < Ctl->ClientWidth(); ++x) n += ScreenAt(Ctl, x, y) == want;
    return n;
  }
  void SaveForm(const std::string& Name) {
    TPoint o = Form->ClientToScreen(TPoint{0, 0});
    SaveScreen(TRect{o.x, o.y, o.x + Form->ClientWidth(), o.y + Form->ClientHeight()}, Name);
  }
};

TEST_F(BarFontsAndBackgroundsTest, ABarFollowsTheManagersFontUntilItHasItsOwn) {
  TdxBar* file = BarOf("FileBar");
  EXPECT_FALSE(file->UseOwnFont());
  EXPECT_EQ(file->Font()->Size(), Manager->Font()->Size());
  Integer plain = LinkWidth("FileBar", 0);
  // A bigger font of its own: the bar's links grow, the other bar's stay.
  auto big = std::make_unique<TFont>();
  big->Assign(Manager->Font());
  big->SetSize(Manager->Font()->Size() * 2);
  file->SetFont(big.get());
  Pump();
  EXPECT_TRUE(file->UseOwnFont());
  EXPECT_GT(LinkWidth("FileBar", 0), plain);
  EXPECT_EQ(LinkWidth("EditBar", 0), plain);
  EXPECT_EQ(file->GetBarControl()->BarFont(), file->Font());
  SaveForm("bar-own-font");
  // The manager's font changes: only the bar without a font of its own follows.
  Manager->Font()->SetStyle(TFontStyles() << fsBold);
  Pump();
  EXPECT_TRUE(BarOf("EditBar")->Font()->Style().Contains(fsBold));
  EXPECT_FALSE(file->Font()->Style().Contains(fsBold));
  EXPECT_GT(LinkWidth("EditBar", 0), plain);
  // Off again: the manager's font comes back, and so does the width the other bar has.
  file->SetUseOwnFont(false);
  Pump();
  EXPECT_TRUE(file->Font()->Style().Contains(fsBold));
  EXPECT_EQ(file->Font()->Size(), Manager->Font()->Size());
  EXPECT_EQ(LinkWidth("FileBar", 0), LinkWidth("EditBar", 0));
}

// Every window made for a bar in a font of its own takes that font as it is made, so the bar's
// buttons, spaced by the window's font, measure the same however often the bar is shown again.
TEST_F(BarFontsAndBackgroundsTest, ABarShownAgainInItsOwnFontMeasuresAsTheFirstTime) {
  TdxBar* file = BarOf("FileBar");
  auto big = std::make_unique<TFont>();
  big->Assign(Manager->Font());
  big->SetSize(20);
  file->SetFont(big.get());
  Pump();
  ASSERT_TRUE(file->UseOwnFont());
  const Integer first = LinkWidth("FileBar", 0);
  EXPECT_EQ(file->GetBarControl()->Font()->Size(), 20);
  const struct {
    const char* Step;
    std::function<void()> Run;
  } steps[] = {
      {"hidden and shown", [&] { file->SetVisible(false); Pump(); file->SetVisible(true); }},
      {"its window made again", [&] { file->GetBarControl()->RecreateWnd(); }},
      {"hidden and shown once more", [&] { file->SetVisible(false); Pump(); file->SetVisible(true); }},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.Step);
    s.Run();
    Pump();
    ASSERT_NE(file->GetBarControl(), nullptr);
    EXPECT_EQ(file->GetBarControl()->Font()->Size(), 20);
    EXPECT_EQ(LinkWidth("FileBar", 0), first);
  }
  SaveForm("bar-own-font-shown-again");
  // A menu opened again in its own font: the same widths both times.
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetFont(big.get());
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  Integer widths[2]{};
  for (Integer& w : widths) {
    menu->PopupNoWait(100, 120);
    Pump();
    ASSERT_NE(menu->SubMenuControl(), nullptr);
    EXPECT_EQ(menu->SubMenuControl()->Font()->Size(), 20);
    w = menu->SubMenuControl()->Width();
    SaveScreen(WindowRect(menu->SubMenuControl()), "menu-own-font");
    menu->ClosePopup();
    Pump();
  }
  EXPECT_EQ(widths[0], widths[1]);
}

// A bar in a font of its own measures its edits in the edit font made from that font: when the
// manager's font grows, only the bars that follow the manager grow their edits.
TEST_F(BarFontsAndBackgroundsTest, ABarInItsOwnFontKeepsItsEditsWhenTheManagersFontGrows) {
  Manager->SetScaled(false);
  auto* find = static_cast<TdxBarEdit*>(Manager->AddItem(TdxBarEdit::StaticClass()));
  find->SetCaption("Find");
  TdxBar* file = BarOf("FileBar");
  file->ItemLinks()->AddItemLink(find);
  TdxBar* edit = BarOf("EditBar");
  edit->ItemLinks()->AddItemLink(find);
  auto own = std::make_unique<TFont>();
  own->Assign(Manager->Font());
  file->SetFont(own.get());
  Pump();
  ASSERT_TRUE(file->UseOwnFont());
  ASSERT_FALSE(edit->UseOwnFont());
  EXPECT_EQ(file->EditFont()->Height(), own->Height());
  auto height = [&](TdxBar* b) {
    TdxBarItemLink* link = b->ItemLinks()->GetLink(b->ItemLinks()->Count() - 1);
    TRect r = link->ItemRect();
    return r.bottom - r.top;
  };
  const Integer fileBefore = height(file), editBefore = height(edit);
  auto big = std::make_unique<TFont>();
  big->Assign(Manager->Font());
  big->SetHeight(Manager->Font()->Height() * 3);
  Manager->SetFont(big.get());
  Pump();
  EXPECT_EQ(height(file), fileBefore) << "the bar's own edit font stays";
  EXPECT_GT(height(edit), editBefore) << "a bar following the manager grows its edits";
  EXPECT_EQ(file->Font()->Height(), own->Height());
  EXPECT_TRUE(file->UseOwnFont());
}

// A popup menu in a font of its own derives its edit font again when the manager's font changes:
// once the manager scales, the menu's edits take the system's height like the manager's.
TEST_F(BarFontsAndBackgroundsTest, APopupMenuInItsOwnFontDerivesItsEditFontAgain) {
  Manager->SetScaled(false);
  auto* menu = new TdxBarPopupMenu(Form);
  auto big = std::make_unique<TFont>();
  big->Assign(Manager->Font());
  big->SetHeight(-30);
  menu->SetFont(big.get());
  ASSERT_TRUE(menu->UseOwnFont());
  ASSERT_EQ(menu->EditFont()->Height(), -30);
  Manager->Font()->SetHeight(-25);
  Manager->SetScaled(true);
  ASSERT_NE(Manager->Font()->Height(), -25);  // scaling changed the manager's font
  EXPECT_NE(Manager->EditFont()->Height(), -30);
  EXPECT_EQ(menu->EditFont()->Height(), Manager->EditFont()->Height());
  EXPECT_EQ(menu->Font()->Height(), -30);
  EXPECT_TRUE(menu->UseOwnFont());
}

TEST_F(BarFontsAndBackgroundsTest, OnlyAFontOfItsOwnIsStreamedAndItComesBack) {
  auto big = std::make_unique<TFont>();
  big->Assign(Manager->Font());
  big->SetSize(15);
  BarOf("EditBar")->SetFont(big.get());
  String text = WriteComponentToText(Form);
  size_t file = text.find("object FileBar"), edit = text.find("object EditBar");
  ASSERT_NE(edit, String::npos);
  EXPECT_EQ(text.substr(file, edit - file).find("Font."), String::npos);
  EXPECT_NE(text.substr(edit).find("Font.Height = -20"), String::npos) << text;
  delete Form;
  Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
  Manager = FindOwnedBarManager(Form);
  EXPECT_TRUE(BarOf("EditBar")->UseOwnFont());
  EXPECT_EQ(BarOf("EditBar")->Font()->Size(), 15);
  EXPECT_FALSE(BarOf("FileBar")->UseOwnFont());
}

TEST_F(BarFontsAndBackgroundsTest, PicturesTileBehindTheLinksOfBarsSitesAndMenus) {
  TdxBarControl* file = BarOf("FileBar")->GetBarControl();
  TdxBarControl* edit = BarOf("EditBar")->GetBarControl();
  TdxDockControl* top = Manager->Bars()->GetDockControl(dsTop);
  const TColor red = TColor(0x2020C0), blue = TColor(0xC02020), green = TColor(0x20A020), gold = TColor(0x20B0E0);
  auto own = Stripes(red, blue);
  auto shared = Stripes(green, gold);
  // The bar's own picture, under its links too.
  BarOf("FileBar")->SetBackgroundBitmap(own.get());
  Pump();
  EXPECT_GT(Count(file, red), file->ClientWidth());
  EXPECT_GT(Count(file, blue), file->ClientWidth());
  TRect open = BarOf("FileBar")->ItemLinks()->GetLink(0)->ItemRect();
  COLORREF under = ScreenAt(file, open.left + 1, open.top + 1);
  EXPECT_TRUE(under == (ColorToRGB(red) & 0xFFFFFF) || under == (ColorToRGB(blue) & 0xFFFFFF));
  EXPECT_EQ(Count(edit, red), 0);
  // The manager's picture: bars without their own and the dock site.
  Manager->Backgrounds()->SetBar(shared.get());
  Pump();
  EXPECT_GT(Count(edit, green), edit->ClientWidth());
  EXPECT_EQ(Count(file, green), 0);
  EXPECT_GT(Count(top, gold), 0);
  SaveForm("bar-backgrounds");
  // A site's own picture wins over the manager's.
  top->SetBackgroundBitmap(own.get());
  Pump();
  EXPECT_EQ(top->EffectiveBackgroundBitmap(), top->BackgroundBitmap());
  // Cleared, the painter's background is back.
  BarOf("FileBar")->SetBackgroundBitmap(nullptr);
  BarOf("FileBar")->SetBackgroundBitmap(std::make_unique<TBitmap>().get());
  Manager->Backgrounds()->SetBar(std::make_unique<TBitmap>().get());
  Pump();
  // The docked bar goes on with its site's own picture; without that, the painter's background.
  EXPECT_GT(Count(file, red), 0);
  EXPECT_EQ(Count(file, green), 0);
  top->SetBackgroundBitmap(std::make_unique<TBitmap>().get());
  Pump();
  EXPECT_EQ(Count(file, red) + Count(file, blue) + Count(file, green), 0);
  // Menus take the manager's sub-menu picture.
  Manager->Backgrounds()->SetSubMenu(shared.get());
  auto* menu = new TdxBarPopupMenu(Form);
  menu->ItemLinks()->AddItemLink(Manager->GetItemByName("Open"));
  menu->PopupNoWait(100, 120);
  Pump();
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  ASSERT_NE(w, nullptr);
  EXPECT_GT(Count(w, green), 0);
  menu->ClosePopup();
}

// How many pixels of a window's frame (outside its client area) show colour C.
int FramePixels(TVclTest& T, TWinControl* W, TColor C) {
  COLORREF want = ColorToRGB(C) & 0xFFFFFF;
  RECT w{};
  GetWindowRect(W->Handle(), &w);
  TPoint o = W->ClientToScreen(TPoint{0, 0});
  RECT client{o.x, o.y, o.x + W->ClientWidth(), o.y + W->ClientHeight()};
  int n = 0;
  for (int y = w.top; y < w.bottom; ++y)
    for (int x = w.left; x < w.right; ++x)
      if (!PtInRect(&client, POINT{x, y})) n += T.ScreenAt(x, y) == want;
  return n;
}

TEST_F(BarFontsAndBackgroundsTest, ABarsNewPictureReachesItsFrameAtOnce) {
  const TColor red = TColor(0x2020C0), blue = TColor(0xC02020);
  auto own = Stripes(red, blue);
  TdxBar* bar = BarOf("FileBar");
  struct Case {
    const char* Name;
    TdxBarDockingStyle Style;
  } cases[] = {{"docked", dsTop}, {"floating", dsNone}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    bar->SetFloatLeft(60);
    bar->SetFloatTop(300);
    bar->SetDockingStyle(c.Style);
    Pump();
    TdxBarControl* w = bar->GetBarControl();
    ASSERT_TRUE(w && w->HandleAllocated());
    ASSERT_EQ(FramePixels(*this, w, red) + FramePixels(*this, w, blue), 0);
    // Given as a value, and changed in place.
    bar->SetBackgroundBitmap(own.get());
    Pump();
    EXPECT_GT(FramePixels(*this, w, red) + FramePixels(*this, w, blue), 0);
    EXPECT_TRUE(w->DoubleBuffered());
    bar->BackgroundBitmap()->Assign(std::make_unique<TBitmap>().get());
    Pump();
    EXPECT_EQ(FramePixels(*this, w, red) + FramePixels(*this, w, blue), 0);
    bar->BackgroundBitmap()->Assign(own.get());
    Pump();
    EXPECT_GT(FramePixels(*this, w, red) + FramePixels(*this, w, blue), 0);
    bar->SetBackgroundBitmap(std::make_unique<TBitmap>().get());
    Pump();
  }
}

TEST_F(BarFontsAndBackgroundsTest, APopupMenuShowsInItsOwnFontAndPicture) {
  auto* menu = new TdxBarPopupMenu(Form);
  menu->SetName("ContextMenu");
  for (const char* n : {"Open", "Save"}) menu->ItemLinks()->AddItemLink(Manager->GetItemByName(n));
  menu->PopupNoWait(100, 120);
  Pump();
  Integer plain = menu->SubMenuControl()->Width();
  menu->ClosePopup();
  auto big = std::make_unique<TFont>();
  big->Assign(Manager->Font());
  big->SetSize(Manager->Font()->Size() * 2);
  menu->SetFont(big.get());
  EXPECT_TRUE(menu->UseOwnFont());
  const TColor red = TColor(0x2020C0), blue = TColor(0xC02020), green = TColor(0x20A020), gold = TColor(0x20B0E0);
  auto own = Stripes(red, blue);
  auto shared = Stripes(green, gold);
  menu->SetBackgroundBitmap(own.get());
  Manager->Backgrounds()->SetSubMenu(shared.get());
  menu->PopupNoWait(100, 120);
  Pump();
  TdxBarSubMenuControl* w = menu->SubMenuControl();
  EXPECT_GT(w->Width(), plain);
  EXPECT_GT(Count(w, red), 0);
  EXPECT_EQ(Count(w, green), 0);
  // the stripes start at the links' corner, inside the look's margins, not at the window's
  const TRect content = w->ContentRect();
  const Integer x = content.left + (content.right - content.left - 12) / 8 * 8;
  EXPECT_EQ(ScreenAt(w, x, content.top), ColorToRGB(red) & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(w, x + 3, content.top), ColorToRGB(red) & 0xFFFFFF);
  EXPECT_EQ(ScreenAt(w, x + 4, content.top), ColorToRGB(blue) & 0xFFFFFF);
  SaveForm("bar-popup-own-look");
  menu->ClosePopup();
  // Streamed with its links, font and picture, and read back.
  String text = WriteComponentToText(Form);
  EXPECT_NE(text.find("object ContextMenu: TdxBarPopupMenu"), String::npos) << text;
  delete Form;
  RegisterClass(TdxBarPopupMenu::StaticClass());
  Form = static_cast<TForm*>(ReadComponentFromText(text, nullptr));
  Manager = FindOwnedBarManager(Form);
  auto* back = static_cast<TdxBarPopupMenu*>(Form->FindComponent("ContextMenu"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->ItemLinks()->Count(), 2);
  EXPECT_EQ(back->ItemLinks()->GetLink(1)->Item(), Manager->GetItemByName("Save"));
  EXPECT_TRUE(back->UseOwnFont());
  EXPECT_EQ(back->Font()->Height(), big->Height());
  EXPECT_FALSE(back->BackgroundBitmap()->Empty());
  // Off again: the manager's font.
  back->SetUseOwnFont(false);
  EXPECT_EQ(back->Font()->Height(), Manager->Font()->Height());
}

// In the flat look the links of a main menu bar stand on the button face and those of other bars on
// the flat toolbar colour: a spin edit's buttons are filled with it.
TEST_F(BarFontsAndBackgroundsTest, TheFlatLookGivesAMainMenuBarTheButtonFaceUnderItsLinks) {
  Manager->SetStyle(bmsFlat);
  BarOf("FileBar")->SetIsMainMenu(true);
  auto* spin = static_cast<TdxBarSpinEdit*>(Manager->AddItem(TdxBarSpinEdit::StaticClass()));
  for (const char* b : {"FileBar", "EditBar"}) BarOf(b)->ItemLinks()->AddItemLink(spin);
  Pump();
  TdxBarControl* file = BarOf("FileBar")->GetBarControl();
  TdxBarControl* edit = BarOf("EditBar")->GetBarControl();
  TdxBarPainter* painter = file->Painter();
  auto colour = [](HBRUSH B) {
    LOGBRUSH lb{};
    GetObject(B, sizeof lb, &lb);
    return lb.lbColor & 0xFFFFFF;
  };
  COLORREF face = colour(GetSysColorBrush(COLOR_BTNFACE)), flat = colour(painter->ToolbarBrush());
  ASSERT_NE(face, flat);
  SaveForm("bar-flat-main-menu");
  struct TCase {
    TdxBarControl* Bar;
    COLORREF Under;
  } cases[] = {{file, face}, {edit, flat}};
  for (const TCase& c : cases) {
    // The spin buttons at the link's right end.
    TRect link = c.Bar->Bar()->ItemLinks()->GetLink(2)->ItemRect();
    TRect buttons{link.right - 10, link.top + 2, link.right - 2, link.bottom - 2};
    int under = 0;
    for (int y = buttons.top; y < buttons.bottom; ++y)
      for (int x = buttons.left; x < buttons.right; ++x) under += ScreenAt(c.Bar, x, y) == c.Under;
    EXPECT_GT(under, (buttons.right - buttons.left) * (buttons.bottom - buttons.top) / 2)
        << c.Bar->Bar()->Caption().c_str();
  }
}

}  // namespace
