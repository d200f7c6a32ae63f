/*
 * Caches one theme handle per kind of control and drops them all when the visual style changes.
 * Handles open lazily through GetThemeHandleFor, which works only while themes are active and the
 * library is loaded. A hidden window receives the change message, closes the handles, refreshes
 * the active flag and then calls the registered notificators, so their handlers already see the
 * new state. Notificators register themselves on construction, which takes effect only between
 * InitializedxThemeManager and FinalizedxThemeManager.
 */
#include "dxThemeManager.h"

#include "Forms.h"
#include "dxUxTheme.h"

#include <algorithm>
#include <memory>
#include <strings.h>
#include <vector>

namespace {

// Indexed by TdxThemedObjectType, so the order must follow that enum.
const char* const kClassNames[ThemedObjectTypeCount] = {
    "Button", "Clock",   "ComboBox", "Edit",       "ExplorerBar", "Header",   "ListBox",    "ListView",  "Menu",
    "Page",   "Progress", "Rebar",   "ScrollBar",  "Spin",        "StartPanel", "Status",   "Tab",       "TaskBand",
    "TaskBar", "ToolBar", "ToolTip", "TrackBar",   "TrayNotify",  "TreeView", "Window"};

struct TdxThemeData {
  HTHEME Theme = nullptr;
  String ClassList;
};

// Receives WM_THEMECHANGED on a hidden top-level window.
class TdxThemeChangedEventReceiver : public TObject {
public:
  TdxThemeChangedEventReceiver() { FHandle = AllocateHWnd(TWndMethod(this, &TdxThemeChangedEventReceiver::WndProc)); }
  ~TdxThemeChangedEventReceiver() override;
  HWND Handle() const { return FHandle; }

private:
  void WndProc(TMessage& Message);
  HWND FHandle;
};

TdxThemeData ThemeData[ThemedObjectTypeCount];
HTHEME (*OpenTheme)(HWND, LPCSTR) = &OpenThemeData;
HRESULT (*CloseTheme)(HTHEME) = &CloseThemeData;
// Holds the last answer of IsThemeActive, refreshed at start and on each change message rather
// than on every query.
bool ThemesActive = false;
std::unique_ptr<TdxThemeChangedEventReceiver> Receiver;
// The list doesn't own its elements; each notificator removes itself in its destructor.
std::vector<TdxThemeChangedNotificator*>* Notificators = nullptr;

TdxThemeChangedEventReceiver::~TdxThemeChangedEventReceiver() {
  DeallocateHWnd(FHandle);
  ThemesActive = false;
}

void TdxThemeChangedEventReceiver::WndProc(TMessage& Message) {
  if (Message.Msg != WM_THEMECHANGED) {
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  try {
    // Old handles go first, so that a handler asking for a theme below opens a fresh one.
    CloseEveryTheme();
    DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
    ThemesActive = IsThemeActive() != FALSE;
    Message.Result = 0;
    if (Notificators) {
      // A handler may free notificators: walk a copy and skip the ones that went.
      std::vector<TdxThemeChangedNotificator*> list = *Notificators;
      for (TdxThemeChangedNotificator* n : list) {
        // Pointers are only compared until the search succeeds, so a freed one is not touched. The
        // null test covers a handler that shuts the unit down.
        if (!Notificators || std::find(Notificators->begin(), Notificators->end(), n) == Notificators->end()) continue;
        if (n->OnThemeChanged().Assigned()) n->OnThemeChanged()();
      }
    }
  } catch (...) {
    // Exceptions must not leave a window procedure. One that a handler throws also ends the walk,
    // so later notificators miss this change.
    if (Application) Application->HandleException(nullptr);
  }
}

}  // namespace

const char* ThemedObjectClassName(TdxThemedObjectType Kind) { return kClassNames[Kind]; }

bool AreThemesAvailableFor(TdxThemedObjectTypes Kinds) {
  // With an empty set this is the whole test, which lets GetThemeHandleFor call back here without
  // endless recursion. With kinds, the loop opens their themes as a side effect.
  if (!ThemesActive || !IsUxThemeLoaded()) return false;
  for (int k = 0; k < ThemedObjectTypeCount; ++k)
    if (Kinds.Contains(static_cast<TdxThemedObjectType>(k)) && !GetThemeHandleFor(static_cast<TdxThemedObjectType>(k)))
      return false;
  return true;
}

bool IsThemeAvailableFor(TdxThemedObjectType Kind) {
  return ThemesActive && IsUxThemeLoaded() && GetThemeHandleFor(Kind) != nullptr;
}

HTHEME GetThemeHandleFor(TdxThemedObjectType Kind, const char* ClassList) {
  if (!AreThemesAvailableFor({})) return nullptr;
  TdxThemeData& d = ThemeData[Kind];
  if (d.Theme) {
    // Without a class list whatever is open will do; a different list, compared without regard to
    // case, replaces the cached handle.
    if (!ClassList || strcasecmp(ClassList, d.ClassList.c_str()) == 0) return d.Theme;
    CloseThemeOf(Kind);
  }
  String list = ClassList ? String(ClassList) : !d.ClassList.empty() ? d.ClassList : String(kClassNames[Kind]);
  d.Theme = OpenTheme(nullptr, list.c_str());
  if (d.Theme)
    d.ClassList = list;
  else
    d.ClassList.clear();
  return d.Theme;
}

HRESULT CloseThemeOf(TdxThemedObjectType Kind) {
  if (!AreThemesAvailableFor({})) return 1;
  TdxThemeData& d = ThemeData[Kind];
  if (!d.Theme) return 0;
  HRESULT r = CloseTheme(d.Theme);
  d.Theme = nullptr;
  // Unlike CloseEveryTheme this also forgets the class list, so the next plain request opens the
  // default class.
  d.ClassList.clear();
  return r;
}

void CloseEveryTheme() {
  for (TdxThemeData& d : ThemeData)
    if (d.Theme) {
      CloseTheme(d.Theme);
      d.Theme = nullptr;
    }
}

TdxThemeChangedNotificator::TdxThemeChangedNotificator() {
  if (IsUxThemeLoaded() && Notificators) Notificators->push_back(this);
}

TdxThemeChangedNotificator::~TdxThemeChangedNotificator() {
  if (!Notificators) return;
  auto it = std::find(Notificators->begin(), Notificators->end(), this);
  if (it != Notificators->end()) Notificators->erase(it);
}

void SetThemeCallsForTesting(HTHEME (*Open)(HWND, LPCSTR), HRESULT (*Close)(HTHEME)) {
  // Handles already cached stay open and will later be closed through the newly set call.
  OpenTheme = Open ? Open : &OpenThemeData;
  CloseTheme = Close ? Close : &CloseThemeData;
}

HWND ThemeChangedReceiverHandle() { return Receiver ? Receiver->Handle() : nullptr; }

void InitializedxThemeManager() {
  if (!IsUxThemeLoaded()) return;
  ThemesActive = IsThemeActive() != FALSE;
  Receiver = std::make_unique<TdxThemeChangedEventReceiver>();
  Notificators = new std::vector<TdxThemeChangedNotificator*>;
}

void FinalizedxThemeManager() {
  // The receiver goes first, so no change message can arrive during the teardown. CloseEveryTheme
  // ignores the active flag and still closes what is open.
  Receiver.reset();
  ThemesActive = false;
  CloseEveryTheme();
  delete Notificators;
  Notificators = nullptr;
}
