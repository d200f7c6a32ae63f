// Docking: tool windows dragged by their captions into a dock site's zones and out again to float,
// a control floating in a host form, the grabbers' close buttons and a site refusing to let go.
#include "VclTestUtil.h"

#include <string>
#include <vector>

namespace {

class Docking : public TVclTest {
public:
  void SetUp() override {
    TVclTest::SetUp();
    FMain = CreateForm<TForm>(Application);
    FMain->SetPosition(poDesigned);
    FMain->SetBounds(40, 40, 560, 380);
    FMain->SetCaption("Main");
    FSite = new TPanel(FMain);
    FSite->SetParent(FMain);
    FSite->SetAlign(alLeft);
    FSite->SetWidth(220);
    FSite->SetBevelOuter(bvNone);
    FSite->SetDockSite(true);
    FSite->SetUseDockManager(true);
    Watch(FSite, "site");
    FMain->Show();
    for (const char* n : {"Tool 1", "Tool 2"}) {
      auto* t = CreateForm<TForm>(Application);
      t->SetPosition(poDesigned);
      t->SetBorderStyle(bsToolWindow);
      t->SetDragKind(dkDock);
      t->SetCaption(n);
      t->SetBounds(640 + 20 * static_cast<int>(FTools.size()), 200 + 120 * static_cast<int>(FTools.size()), 150, 80);
      t->Show();
      Watch(t, n);
      FTools.push_back(t);
    }
    Pump();
  }

  void Watch(TControl* C, const std::string& Name) {
    C->SetOnStartDock([this, Name](TObject*, TDragDockObject*&) { FEvents.push_back(Name + " start"); });
    C->SetOnEndDock([this, Name](TObject*, TObject* Target, Integer, Integer) {
      FEvents.push_back(Name + " end" + (Target == FSite ? " in site" : Target ? " floating" : ""));
    });
    if (auto* w = dynamic_cast<TWinControl*>(C)) {
      w->SetOnDockOver([this, Name](TObject*, TDragDockObject*, Integer, Integer, TDragState S, bool&) {
        if (S != dsDragMove) FEvents.push_back(Name + (S == dsDragEnter ? " enter" : " leave"));
        // the frame of the move before shows where the control would go
        if (S == dsDragMove && !FShot.empty()) {
          SaveScreen(TRect{0, 0, 1024, 600}, FShot);
          FShot.clear();
        }
      });
      w->SetOnDockDrop([this, Name](TObject*, TDragDockObject*, Integer, Integer) { FEvents.push_back(Name + " drop"); });
      w->SetOnUnDock([this, Name](TObject*, TControl*, TWinControl*, bool& Allow) {
        FEvents.push_back(Name + " undock");
        Allow = FAllowUndock;
      });
    }
  }
  // A floating tool window's caption, on the screen.
  static TPoint CaptionOf(TCustomForm* F) {
    RECT r{};
    GetWindowRect(F->Handle(), &r);
    return TPoint{(r.left + r.right) / 2, r.top + 3 + GetSystemMetrics(SM_CYSMCAPTION) / 2};
  }
  TPoint SitePoint(int X, int Y) const { return FSite->ClientToScreen(TPoint{X, Y}); }
  // Pressed at From, moved in steps to To and released; a wheel turn of nothing keeps each move
  // apart (the input queue merges moves that follow each other).
  void DragTo(TPoint From, TPoint To, int Steps = 6) {
    FDisplay.MoveMouse(From.x, From.y);
    FDisplay.Press();
    for (int i = 1; i <= Steps; ++i) {
      FDisplay.MoveMouse(From.x + (To.x - From.x) * i / Steps, From.y + (To.y - From.y) * i / Steps);
      FDisplay.Wheel(0);
    }
    FDisplay.Release();
    Pump();
  }

  TForm* FMain = nullptr;
  TPanel* FSite = nullptr;
  std::vector<TForm*> FTools;
  std::vector<std::string> FEvents;
  bool FAllowUndock = true;
  std::string FShot;  // a picture to take during the next drag over a site
};

TEST_F(Docking, ToolWindowsDockIntoZonesAndFloatOut) {
  TForm* t1 = FTools[0];
  TForm* t2 = FTools[1];
  DragTo(CaptionOf(t1), SitePoint(100, 150));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"Tool 1 start", "site enter", "site drop", "Tool 1 end in site"}));
  ASSERT_EQ(t1->HostDockSite(), FSite);
  EXPECT_EQ(t1->Parent(), FSite);
  EXPECT_FALSE(t1->Floating());
  EXPECT_EQ(FSite->DockClientCount(), 1);
  EXPECT_TRUE(GetWindowLong(t1->Handle(), GWL_STYLE) & WS_CHILD);
  // the whole site less the grabber along the top
  TRect area = FSite->ClientRect();
  EXPECT_EQ(t1->Left(), area.left);
  EXPECT_EQ(t1->Top(), area.top + 12);
  EXPECT_EQ(t1->Width(), area.right);
  EXPECT_EQ(t1->Top() + t1->Height(), area.bottom);

  // the second one dropped on the lower half of the first: the zones split the site
  FEvents.clear();
  FShot = "dock-drag-frame";
  DragTo(CaptionOf(t2), SitePoint(100, area.bottom - 30));
  EXPECT_EQ(FEvents, (std::vector<std::string>{"Tool 2 start", "site enter", "site drop", "Tool 2 end in site"}));
  EXPECT_EQ(FSite->DockClientCount(), 2);
  EXPECT_EQ(t1->Top(), 12);
  EXPECT_EQ(t2->Top(), area.bottom / 2 + 12);
  EXPECT_EQ(t1->Top() + t1->Height(), area.bottom / 2);

  // the first one's grabber dragged out: it floats where it was let go, at its floating size
  FEvents.clear();
  DragTo(SitePoint(40, 5), TPoint{700, 120});
  EXPECT_EQ(FEvents, (std::vector<std::string>{"Tool 1 start", "site enter", "site leave", "site undock", "Tool 1 end floating"}));
  EXPECT_EQ(t1->HostDockSite(), nullptr);
  EXPECT_EQ(t1->Parent(), nullptr);
  EXPECT_TRUE(t1->Floating());
  EXPECT_FALSE(GetWindowLong(t1->Handle(), GWL_STYLE) & WS_CHILD);
  EXPECT_EQ(t1->Width(), 150);
  EXPECT_EQ(t1->Height(), 80);
  EXPECT_TRUE(IsWindowVisible(t1->Handle()));
  EXPECT_EQ(FSite->DockClientCount(), 1);
  EXPECT_EQ(t2->Top(), 12);  // the one left takes the whole site
  EXPECT_EQ(t2->Top() + t2->Height(), area.bottom);
}

TEST_F(Docking, EscapeAndARefusingSiteLeaveThingsWhereTheyAre) {
  TForm* t1 = FTools[0];
  RECT before{};
  GetWindowRect(t1->Handle(), &before);
  TPoint from = CaptionOf(t1), to = SitePoint(100, 100);
  FDisplay.MoveMouse(from.x, from.y);
  FDisplay.Press();
  for (int i = 1; i <= 4; ++i) {
    FDisplay.MoveMouse(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
    FDisplay.Wheel(0);
  }
  FDisplay.Key(VK_ESCAPE);
  FDisplay.Release();
  Pump();
  EXPECT_EQ(t1->Parent(), nullptr);
  RECT after{};
  GetWindowRect(t1->Handle(), &after);
  EXPECT_EQ(after.left, before.left);
  EXPECT_EQ(FEvents, (std::vector<std::string>{"Tool 1 start", "site enter", "site leave", "Tool 1 end"}));

  ASSERT_TRUE(t1->ManualDock(FSite));
  FAllowUndock = false;
  FEvents.clear();
  DragTo(SitePoint(40, 5), TPoint{700, 120});
  EXPECT_EQ(t1->HostDockSite(), FSite);  // the site kept it
  EXPECT_EQ(FEvents, (std::vector<std::string>{"Tool 1 start", "site enter", "site leave", "site undock", "Tool 1 end"}));
}

TEST_F(Docking, AControlFloatsInAHostFormThatGoesWithIt) {
  auto* box = new TPanel(FMain);
  box->SetCaption("Box");
  box->SetDragKind(dkDock);
  box->SetBounds(0, 0, 120, 90);
  ASSERT_TRUE(box->ManualDock(FSite));
  EXPECT_EQ(box->Parent(), FSite);
  ASSERT_TRUE(box->ManualFloat(TRect{660, 100, 780, 190}));
  auto* host = dynamic_cast<TCustomDockForm*>(box->HostDockSite());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(box->Parent(), host);
  EXPECT_TRUE(box->Floating());
  EXPECT_EQ(host->Caption(), "Box");
  EXPECT_EQ(box->Align(), alClient);
  TPoint origin = box->ClientToScreen(TPoint{0, 0});
  EXPECT_EQ(origin.x, 660);
  EXPECT_EQ(origin.y, 100);
  EXPECT_EQ(box->Width(), 120);
  EXPECT_EQ(box->Height(), 90);
  Pump();
  // its host's caption drags it back into the site; the empty host goes
  bool hostGone = false;
  struct TGone : TComponent {
    bool* Flag;
    explicit TGone(bool* F) : TComponent(nullptr), Flag(F) {}
    void Notification(TComponent* C, TOperation Op) override {
      if (Op == opRemove) *Flag = true;
      TComponent::Notification(C, Op);
    }
  } gone(&hostGone);
  host->FreeNotification(&gone);
  DragTo(CaptionOf(host), SitePoint(100, 100));
  EXPECT_EQ(box->HostDockSite(), FSite);
  EXPECT_TRUE(hostGone);
}

TEST_F(Docking, TheGrabbersCloseButtonHidesItsControl) {
  TForm* t1 = FTools[0];
  auto* box = new TPanel(FMain);
  box->SetCaption("Box");
  box->SetDragKind(dkDock);
  ASSERT_TRUE(box->ManualDock(FSite));
  ASSERT_TRUE(t1->ManualDock(FSite, box, alBottom));
  Pump();
  TRect area = FSite->ClientRect();
  EXPECT_EQ(box->Top(), 12);
  EXPECT_EQ(t1->Top(), area.bottom / 2 + 12);
  // the close button sits at the right end of the box's grabber; pressing and leaving does nothing
  TPoint close = SitePoint(area.right - 6, 6);
  FDisplay.MoveMouse(close.x, close.y);
  FDisplay.Press();
  FDisplay.MoveMouse(close.x - 60, close.y);
  FDisplay.Release();
  Pump();
  EXPECT_TRUE(box->Visible());
  FDisplay.MoveMouse(close.x, close.y);
  FDisplay.Click(close.x, close.y);
  Pump();
  EXPECT_FALSE(box->Visible());
  EXPECT_EQ(box->HostDockSite(), FSite);  // hidden, still docked
  EXPECT_EQ(t1->Top(), 12);                // the other zone takes the site
}

// A site of its own: it holds its clients in an inner panel, hears of their captions and
// visibility, refuses one client and learns when a client has gone.
class TInnerSite : public TPanel {
public:
  TInnerSite(TComponent* AOwner, std::vector<std::string>* ALog) : TPanel(AOwner), Log(ALog) {
    Inner = new TPanel(AOwner);
    Inner->SetParent(this);
    Inner->SetAlign(alClient);
  }
  void GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) override {
    CanDock = Client != Refused;
    TPanel::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
  }
  TPanel* Inner = nullptr;
  TControl* Refused = nullptr;
  std::vector<std::string>* Log;

protected:
  void DoAddDockClient(TControl* Client, const TRect&) override {
    Log->push_back("add");
    Client->SetParent(Inner);
  }
  void DoRemoveDockClient(TControl* Client) override {
    Log->push_back(Client->Parent() == Inner ? "removed while inside" : "removed");
  }
  void Dispatch(TMessage& M) override {
    if (M.Msg == CM_DOCKNOTIFICATION) {
      auto* r = reinterpret_cast<TDockNotifyRec*>(M.LParam);
      if (r->ClientMsg == WM_SETTEXT) Log->push_back(std::string("text ") + reinterpret_cast<const char*>(r->MsgLParam));
      if (r->ClientMsg == CM_VISIBLECHANGED) Log->push_back("visible " + std::to_string(r->MsgWParam));
    }
    if (M.Msg == CM_UNDOCKCLIENT) Log->push_back("undock");
    TPanel::Dispatch(M);
  }
};

TEST_F(Docking, ASiteChoosesWhereItsClientsGoAndHearsOfThem) {
  std::vector<std::string> log;
  auto* site = new TInnerSite(FMain, &log);
  site->SetParent(FMain);
  site->SetAlign(alClient);
  site->SetDockSite(true);
  Pump();
  TForm* t1 = FTools[0];
  ASSERT_TRUE(t1->ManualDock(site));
  EXPECT_EQ(t1->Parent(), site->Inner);
  EXPECT_EQ(t1->HostDockSite(), site);
  t1->SetCaption("Renamed");
  t1->SetVisible(false);
  t1->SetVisible(true);
  ASSERT_TRUE(t1->ManualFloat(TRect{700, 100, 850, 180}));
  EXPECT_EQ(t1->Parent(), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"add", "text Renamed", "visible 0", "visible 1", "undock", "removed"}));
  // a refused client is not taken when dropped there
  site->Refused = FTools[1];
  log.clear();
  DragTo(CaptionOf(FTools[1]), site->ClientToScreen(TPoint{100, 100}));
  EXPECT_EQ(FTools[1]->HostDockSite(), nullptr);
  EXPECT_EQ(FTools[1]->Parent(), nullptr);
  EXPECT_TRUE(log.empty());
}

}  // namespace
