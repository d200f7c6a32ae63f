// The folder browser over a scratch home in two looks, written to $VC_REVIEW_DIR for review: a
// deep folder selected, its path shortened above the tree.
#include "EditorsTestUtil.h"
#include "cxFilterControlUtils.h"
#include "cxLabel.h"
#include "cxTextEdit.h"
#include "cxShellBrowserDialog.h"
#include "platform/shell/ShellFixture.h"

#include <filesystem>

namespace {

class ShellSheetTest : public TEditorsTest {
public:
  void SetUp() override {
    TEditorsTest::SetUp();
    delete DefaultStyleController;  // the editor unit brings its own
    DefaultStyleController = nullptr;
    InitializecxEdit();
    InitializecxFilterControlUtils();
    InitializecxTextEdit();
    InitializecxLabel();
  }
  void TearDown() override {
    FinalizecxLabel();
    FinalizecxTextEdit();
    FinalizecxFilterControlUtils();
    FinalizecxEdit();
    TEditorsTest::TearDown();
  }
  // The whole window, frame and caption included, to $VC_REVIEW_DIR/<name>.png.
  void ReviewWindow(TForm* f, const std::string& name) {
    const char* dir = std::getenv("VC_REVIEW_DIR");
    if (!dir) return;
    RECT r{};
    GetWindowRect(f->Handle(), &r);
    TRasterImage image;
    image.Width = r.right - r.left;
    image.Height = r.bottom - r.top;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) image.Pixels.push_back(0xFF000000u | FDisplay.ScreenPixel(x, y));
    std::vector<uint8_t> data;
    if (EncodePNG(image, data))
      std::ofstream(std::string(dir) + "/" + name + ".png", std::ios::binary)
          .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  }
  TShellHome FHome;
};

TEST_F(ShellSheetTest, TheFolderBrowserInTwoLooks) {
  namespace fs = std::filesystem;
  for (auto d : {"Videos/Holiday 2026/Beach", "Videos/Clips", "Documents/Letters", "Music", ".config"})
    fs::create_directories(FHome.Home + "/" + d);
  fs::create_directories(FHome.Home + "/Desktop/Projects");
  fs::create_directory_symlink(FHome.Home + "/Videos", FHome.Home + "/Desktop/Videos link");
  TShellHome::Write(FHome.Home + "/Videos/movie.mp4", "");
  struct Look {
    const char* Name;
    TcxLookAndFeelKind Kind;
  } looks[] = {{"standard", lfStandard}, {"ultraflat", lfUltraFlat}};
  for (const Look& l : looks) {
    SCOPED_TRACE(l.Name);
    auto* f = CreateForm<TcxShellBrowserDlg>(nullptr);
    f->FormLookAndFeel()->SetKind(l.Kind);
    f->SetPendingPath(FHome.Home + "/Videos/Holiday 2026/Beach");
    f->Show();
    Pump();
    TTreeNode* root = f->cxStv->InnerTree()->Items()->GetFirstNode();
    TTreeNode* desktopLink = nullptr;
    for (TTreeNode* c = root->getFirstChild(); c; c = c->getNextSibling())
      if (c->Text() == "Videos link") desktopLink = c;
    ASSERT_NE(desktopLink, nullptr);
    EXPECT_EQ(desktopLink->OverlayIndex(), 1);  // a link shows the link mark
    f->Update();
    Pump();
    // the selected folder is highlighted: the tree is focused
    TTreeNode* sel = f->cxStv->InnerTree()->Selected();
    ASSERT_NE(sel, nullptr);
    EXPECT_EQ(sel->Text(), "Beach");
    TRect r = sel->DisplayRect(true);
    TPoint p = f->cxStv->InnerTree()->ClientToScreen(TPoint{r.left + 3, r.top + 2});
    EXPECT_EQ(ScreenAt(p.x, p.y), ColorToRGB(clHighlight));
    EXPECT_NE(f->cxTeFolder->Text().find("Beach"), String::npos);
    EXPECT_EQ(f->ClientWidth(), 308);  // the layout's client area, with the frame around it
    EXPECT_EQ(f->ClientHeight(), 358);
    ReviewWindow(f, std::string("shell-browser-") + l.Name);
    delete f;
  }
}

}  // namespace
