// One open visual-style theme per themed-object kind, kept until the theme changes, and the
// notification of registered objects when it does (WM_THEMECHANGED reaches a hidden receiver).
#pragma once

#include "WinUser.h"
#include "System.h"

enum TdxThemedObjectType {
  totButton, totClock, totComboBox, totEdit, totExplorerBar, totHeader, totListBox, totListView, totMenu,
  totPage, totProgress, totRebar, totScrollBar, totSpin, totStartPanel, totStatus, totTab, totTaskBand,
  totTaskBar, totToolBar, totToolTip, totTrackBar, totTrayNotify, totTreeView, totWindow
};
constexpr int ThemedObjectTypeCount = totWindow + 1;
using TdxThemedObjectTypes = Set<TdxThemedObjectType>;

// The class name a kind opens with unless another class list is asked for.
const char* ThemedObjectClassName(TdxThemedObjectType Kind);

// The cached theme of a kind, opened on first use with the class list asked for (null: the one
// used before, else the kind's class name); 0 when themes are not available.
HTHEME GetThemeHandleFor(TdxThemedObjectType Kind, const char* ClassList = nullptr);
// 1 when themes are not available, 0 when nothing was open, else CloseThemeData's answer.
HRESULT CloseThemeOf(TdxThemedObjectType Kind);
// Closes every open theme; the class lists are kept for the next opening.
void CloseEveryTheme();
bool IsThemeAvailableFor(TdxThemedObjectType Kind);
// Visual styles active and the library loaded; with kinds, every one of them must open.
bool AreThemesAvailableFor(TdxThemedObjectTypes Kinds);

// Fires OnThemeChanged when the system's visual style changes, in the order of creation.
class TdxThemeChangedNotificator : public TObject {
public:
  TdxThemeChangedNotificator();
  ~TdxThemeChangedNotificator() override;
  TdxThemeChangedNotificator(const TdxThemeChangedNotificator&) = delete;
  TdxThemeChangedNotificator& operator=(const TdxThemeChangedNotificator&) = delete;
  const Event<void()>& OnThemeChanged() const { return FOnThemeChanged; }
  void SetOnThemeChanged(const Event<void()>& Value) { FOnThemeChanged = Value; }

private:
  Event<void()> FOnThemeChanged;
};

// Test seam: the calls that open and close themes (null restores the window layer's).
void SetThemeCallsForTesting(HTHEME (*Open)(HWND, LPCSTR), HRESULT (*Close)(HTHEME));

// The receiver's window (null when the unit has not started or the library is not loaded).
HWND ThemeChangedReceiverHandle();

void InitializedxThemeManager();
void FinalizedxThemeManager();
