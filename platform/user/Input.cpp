// Input from the display turned into messages; capture, focus and activation; keyboard state and
// mapping; mouse tracking and cursors.
#include "KeyboardLayout.h"
#include "Utf8.h"
#include "UserInternal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace user_input {

void PushRaw(TRawInput raw) {
  TUserState& u = UserState();
  // The copied shared_ptr keeps the queue alive while it is used here. Without an input queue the
  // event is dropped.
  std::shared_ptr<TQueue> q = u.InputQueue;
  if (!q) return;
  {
    std::lock_guard<std::mutex> g(q->Lock);
    // Only a move directly after a move replaces it, so presses and releases keep their place
    // between moves; the newest point, keys and time win.
    if (raw.Type == TRawInput::Mouse && raw.Message == WM_MOUSEMOVE && !q->Input.empty() &&
        q->Input.back().Type == TRawInput::Mouse && q->Input.back().Message == WM_MOUSEMOVE)
      q->Input.back() = raw;  // moves coalesce
    else
      q->Input.push_back(std::move(raw));
  }
  // Woken outside the lock, so the reader does not wake just to wait for it.
  WakeQueue(*q);
}

// In the key arrays bit 0x80 means held and bit 0x01 is the toggle, the two states GetKeyState
// reports.
WPARAM MouseKeys(const BYTE* keys) {
  WPARAM k = 0;
  if (keys[VK_LBUTTON] & 0x80) k |= MK_LBUTTON;
  if (keys[VK_RBUTTON] & 0x80) k |= MK_RBUTTON;
  if (keys[VK_MBUTTON] & 0x80) k |= MK_MBUTTON;
  if (keys[VK_SHIFT] & 0x80) k |= MK_SHIFT;
  if (keys[VK_CONTROL] & 0x80) k |= MK_CONTROL;
  return k;
}

void SetToggle(BYTE* keys, UINT vk, bool on) {
  keys[vk & 0xFF] = static_cast<BYTE>((keys[vk & 0xFF] & ~1) | (on ? 1 : 0));
}

void SetKey(BYTE* keys, UINT vk, bool down) {
  vk &= 0xFF;
  if (down) {
    // Auto-repeat finds the key already down and leaves the toggle as it is, or holding Caps Lock
    // would flip it again and again.
    if (!(keys[vk] & 0x80)) keys[vk] ^= 1;  // toggles on each press
    keys[vk] |= 0x80;
  } else {
    keys[vk] &= static_cast<BYTE>(~0x80);
  }
  auto both = [&](UINT generic, UINT l, UINT r) {
    // The generic key is held while either side is: letting go of VK_LSHIFT with VK_RSHIFT at 0x80
    // leaves VK_SHIFT down. Its own toggle bit is kept.
    if (vk == l || vk == r) keys[generic] = static_cast<BYTE>((keys[generic] & 1) | ((keys[l] | keys[r]) & 0x80));
  };
  both(VK_SHIFT, VK_LSHIFT, VK_RSHIFT);
  both(VK_CONTROL, VK_LCONTROL, VK_RCONTROL);
  both(VK_MENU, VK_LMENU, VK_RMENU);
  // Input that names only the generic key is booked on the left side, so code asking for VK_LSHIFT
  // sees it too.
  if (vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU) {
    UINT l = vk == VK_SHIFT ? VK_LSHIFT : vk == VK_CONTROL ? VK_LCONTROL : VK_LMENU;
    keys[l] = static_cast<BYTE>((keys[l] & 1) | (down ? 0x80 : 0));
  }
}

// Keys that are not mouse buttons go up; the modifiers named go down (both sides as the left one).
void SetHeld(BYTE* keys, bool shift, bool control, bool alt) {
  // Only the held bit goes, so Caps Lock and the other toggles survive.
  for (UINT vk = 0; vk < 256; ++vk)
    if (vk != VK_LBUTTON && vk != VK_RBUTTON && vk != VK_MBUTTON)
      keys[vk] &= static_cast<BYTE>(~0x80);
  const struct {
    bool Down;
    UINT Generic, Left;
  } mods[] = {{shift, VK_SHIFT, VK_LSHIFT}, {control, VK_CONTROL, VK_LCONTROL}, {alt, VK_MENU, VK_LMENU}};
  // Sets the held bit without going through SetKey, as this reports a state and not a press that
  // would flip toggles.
  for (const auto& m : mods)
    if (m.Down) keys[m.Generic] |= 0x80, keys[m.Left] |= 0x80;
}

bool IsButtonDown(UINT msg) {
  return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
         msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

struct TScanEntry {
  UINT Vk, Scan;
};
// The first match wins in MapVirtualKey, so the order matters: 0x2A stands at VK_SHIFT and again
// at VK_LSHIFT, and the scan code maps back to VK_SHIFT. The same goes for VK_CONTROL and VK_MENU
// before their left forms. A key not listed maps to 0.
const TScanEntry ScanCodes[] = {
    {VK_ESCAPE, 0x01}, {'1', 0x02},       {'2', 0x03},         {'3', 0x04},         {'4', 0x05},        {'5', 0x06},
    {'6', 0x07},       {'7', 0x08},       {'8', 0x09},         {'9', 0x0A},         {'0', 0x0B},        {VK_OEM_MINUS, 0x0C},
    {VK_OEM_PLUS, 0x0D}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F},      {'Q', 0x10},         {'W', 0x11},        {'E', 0x12},
    {'R', 0x13},       {'T', 0x14},       {'Y', 0x15},         {'U', 0x16},         {'I', 0x17},        {'O', 0x18},
    {'P', 0x19},       {VK_OEM_4, 0x1A},  {VK_OEM_6, 0x1B},    {VK_RETURN, 0x1C},   {VK_CONTROL, 0x1D}, {'A', 0x1E},
    {'S', 0x1F},       {'D', 0x20},       {'F', 0x21},         {'G', 0x22},         {'H', 0x23},        {'J', 0x24},
    {'K', 0x25},       {'L', 0x26},       {VK_OEM_1, 0x27},    {VK_OEM_7, 0x28},    {VK_OEM_3, 0x29},   {VK_SHIFT, 0x2A},
    {VK_OEM_5, 0x2B},  {'Z', 0x2C},       {'X', 0x2D},         {'C', 0x2E},         {'V', 0x2F},        {'B', 0x30},
    {'N', 0x31},       {'M', 0x32},       {VK_OEM_COMMA, 0x33}, {VK_OEM_PERIOD, 0x34}, {VK_OEM_2, 0x35}, {VK_RSHIFT, 0x36},
    {VK_MULTIPLY, 0x37}, {VK_MENU, 0x38}, {VK_SPACE, 0x39},    {VK_CAPITAL, 0x3A},  {VK_F1, 0x3B},      {VK_F1 + 1, 0x3C},
    {VK_F1 + 2, 0x3D}, {VK_F1 + 3, 0x3E}, {VK_F1 + 4, 0x3F},   {VK_F1 + 5, 0x40},   {VK_F1 + 6, 0x41},  {VK_F1 + 7, 0x42},
    {VK_F1 + 8, 0x43}, {VK_F10, 0x44},    {VK_NUMLOCK, 0x45},  {VK_SCROLL, 0x46},   {VK_HOME, 0x47},    {VK_UP, 0x48},
    {VK_PRIOR, 0x49},  {VK_SUBTRACT, 0x4A}, {VK_LEFT, 0x4B},   {VK_CLEAR, 0x4C},    {VK_RIGHT, 0x4D},   {VK_ADD, 0x4E},
    {VK_END, 0x4F},    {VK_DOWN, 0x50},   {VK_NEXT, 0x51},     {VK_INSERT, 0x52},   {VK_DELETE, 0x53},  {VK_F1 + 10, 0x57},
    {VK_F12, 0x58},    {VK_LSHIFT, 0x2A}, {VK_LCONTROL, 0x1D}, {VK_LMENU, 0x38},    {VK_LWIN, 0x5B},    {VK_RWIN, 0x5C},
    {VK_APPS, 0x5D},
};

// Keys that set bit 24 of a key message's lParam. It tells the arrow and editing keys from the
// numeric pad's, which share their scan codes.
bool IsExtendedKey(UINT vk) {
  switch (vk) {
    case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT: case VK_LEFT:
    case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE: case VK_LWIN:
    case VK_RWIN: case VK_APPS: return true;
  }
  return false;
}

// The layouts a keyboard may have; the German one differs from the US one only where it types
// letters of its own.
struct TLayoutKey {
  UINT Vk;
  uint16_t Plain, Shifted;
};
const TLayoutKey GermanKeys[] = {{VK_OEM_1, 0xFC, 0xDC}, {VK_OEM_3, 0xF6, 0xD6}, {VK_OEM_7, 0xE4, 0xC4}};
// A layout handle is the address of one of these arrays, so layouts are compared by pointer, and
// text is compared only in LoadKeyboardLayout.
char GLayoutUs[] = "00000409", GLayoutGerman[] = "00000407";
HKL GLayout = GLayoutUs;

// Null means that the US layout is active or that the key has no German letter; callers then go on
// to the shared tables.
const TLayoutKey* LayoutKey(UINT vk) {
  if (GLayout != GLayoutGerman) return nullptr;
  for (auto& e : GermanKeys)
    if (e.Vk == vk) return &e;
  return nullptr;
}

// US layout: the character of a key, with and without shift.
struct TCharKey {
  UINT Vk;
  char Plain, Shifted;
};
// Letters and numeric-pad digits are not listed, since the callers compute them. VkKeyScan takes
// the first match, so '*' answers Shift+8 before VK_MULTIPLY is reached.
const TCharKey CharKeys[] = {
    {'0', '0', ')'},        {'1', '1', '!'},          {'2', '2', '@'},           {'3', '3', '#'},     {'4', '4', '$'},
    {'5', '5', '%'},        {'6', '6', '^'},          {'7', '7', '&'},           {'8', '8', '*'},     {'9', '9', '('},
    {VK_SPACE, ' ', ' '},   {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},   {VK_OEM_3, '`', '~'},
    {VK_OEM_4, '[', '{'},   {VK_OEM_5, '\\', '|'},    {VK_OEM_6, ']', '}'},      {VK_OEM_7, '\'', '"'},
    {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'},   {VK_DECIMAL, '.', '.'},
    {VK_DIVIDE, '/', '/'},  {VK_RETURN, '\r', '\r'},  {VK_BACK, '\b', '\b'},     {VK_TAB, '\t', '\t'},
    {VK_ESCAPE, 0x1B, 0x1B},
};

// ---- cooking raw input into messages -------------------------------------------------------------

void MouseLeaveCheck(TWnd* under, LRESULT hit) {
  TUserState& u = UserState();
  if (!u.Track.hwndTrack) return;
  bool nonClient = u.Track.dwFlags & TME_NONCLIENT;
  // Tracking the client area needs HTCLIENT under the mouse, tracking the frame any other hit, so
  // crossing from one into the other counts as leaving.
  bool inside = under == u.Track.hwndTrack && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
  if (inside) return;
  HWND t = u.Track.hwndTrack;
  bool leave = u.Track.dwFlags & TME_LEAVE;
  // Cleared before posting: a request ends with its first leave, and the window has to ask again.
  u.Track = {};
  if (leave) PostMessage(t, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

// Turns raw into one cooked message for a window and answers false when no window takes it, which
// CookNext uses to keep the button state right.
bool CookMouse(TQueue& q, const TRawInput& raw) {
  TUserState& u = UserState();
  TCookedInput c;
  c.Mouse = true;
  c.RawMessage = raw.Message;
  c.Msg.time = raw.Time;
  c.Msg.pt = raw.Pt;
  TWnd* target = nullptr;
  LRESULT hit = HTCLIENT;
  if (raw.Message == WM_MOUSEWHEEL) {
    // The wheel goes to the focused window, or else the active one, not to the one under the
    // mouse, and its lParam stays in screen coordinates.
    target = Wnd(u.Focus) ? u.Focus : Wnd(u.Active);
    if (!target) return false;
    c.Msg = MSG{target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(raw.Keys), static_cast<WORD>(raw.Wheel)),
                MAKELPARAM(static_cast<WORD>(raw.Pt.x), static_cast<WORD>(raw.Pt.y)), raw.Time, raw.Pt};
    c.MouseData = static_cast<DWORD>(raw.Wheel) << 16;
    q.Cooked.push_back(c);
    return true;
  }
  // With capture no hit test runs and hit stays HTCLIENT, so the capturing window gets client
  // messages even outside its bounds, with coordinates that may be negative.
  if (Wnd(u.Capture)) {
    target = u.Capture;
  } else {
    target = HitWindow(raw.Pt, &hit);
  }
  // Runs before the null check, so moving off the program's windows ends the tracking too.
  if (raw.Message == WM_MOUSEMOVE) MouseLeaveCheck(target, hit);
  if (!target) return false;
  u.MouseWindow = target;
  // A disabled window takes no input: its messages only go past the mouse hooks (ProcessMouse).
  UINT msg = raw.Message;
  WPARAM wParam;
  LPARAM lParam;
  if (hit == HTCLIENT) {
    POINT o = ClientOrigin(target);
    wParam = raw.Keys;
    lParam = MAKELPARAM(static_cast<WORD>(raw.Pt.x - o.x), static_cast<WORD>(raw.Pt.y - o.y));
  } else {
    // Client and non-client messages run in the same order: WM_LBUTTONDOWN 0x201 - 0x200 + 0xA0
    // gives WM_NCLBUTTONDOWN 0xA1. These carry the hit code in wParam and screen coordinates in
    // lParam.
    msg = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    wParam = static_cast<WPARAM>(hit);
    lParam = MAKELPARAM(static_cast<WORD>(raw.Pt.x), static_cast<WORD>(raw.Pt.y));
  }
  if (raw.Message == WM_LBUTTONDOWN || raw.Message == WM_RBUTTONDOWN || raw.Message == WM_MBUTTONDOWN) {
    auto& lc = u.LastClick;
    bool dblAllowed = hit != HTCLIENT || (target->Class && (target->Class->Style & CS_DBLCLKS));
    // The metrics give the whole box, so half is allowed to either side: a width of 4 lets the
    // second press be 2 pixels off.
    int cx = GetSystemMetrics(SM_CXDOUBLECLK) / 2, cy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if (lc.Valid && lc.Hwnd == target && lc.Msg == raw.Message && raw.Time - lc.Time <= u.DoubleClickTime &&
        std::abs(raw.Pt.x - lc.Pt.x) <= cx && std::abs(raw.Pt.y - lc.Pt.y) <= cy && dblAllowed) {
      msg += 2;  // ...DOWN -> ...DBLCLK
      // A third quick press starts over, so three presses give down, double-click, down.
      // RawMessage keeps the plain DOWN form.
      lc.Valid = false;
    } else {
      lc = {target, raw.Message, raw.Time, raw.Pt, true};
    }
  }
  c.Hit = hit;
  c.Msg = MSG{target, msg, wParam, lParam, raw.Time, raw.Pt};
  q.Cooked.push_back(c);
  return true;
}

bool CookKey(TQueue& q, const TRawInput& raw) {
  TUserState& u = UserState();
  TWnd* target = Wnd(u.Focus);
  bool sys = false;
  if (!target) {
    target = Wnd(u.Active);
    sys = true;
  }
  if (!target) return false;
  // Ctrl with Alt is left out: together they act as AltGr, whose keys are ordinary input.
  if (raw.Vk == VK_MENU || raw.Vk == VK_LMENU || raw.Vk == VK_RMENU || raw.Vk == VK_F10 || (raw.Alt && !raw.Ctrl))
    sys = true;
  UINT scan = MapVirtualKey(raw.Vk, MAPVK_VK_TO_VSC);
  // Count 1, scan code from bit 16, extended 24, Alt 29, was down 30, going up 31. 'A' has scan
  // code 0x1E, so its first press gives 0x001E0001 and its release 0xC01E0001.
  DWORD data = 1 | (scan << 16) | (IsExtendedKey(raw.Vk) ? 1u << 24 : 0) | (raw.Alt ? 1u << 29 : 0) |
               ((raw.Repeat || !raw.Down) ? 1u << 30 : 0) | (raw.Down ? 0 : 1u << 31);
  UINT msg = raw.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  TCookedInput c;
  c.Key = true;
  c.Text = raw.Text;
  c.Msg = MSG{target, msg, raw.Vk, static_cast<LPARAM>(static_cast<LONG>(data)), raw.Time, u.CursorPos};
  q.Cooked.push_back(c);
  return true;
}

bool CookChars(TQueue& q, const TRawInput& raw) {
  TUserState& u = UserState();
  TWnd* target = Wnd(u.Focus);
  if (!target) return false;
  // Text without a key becomes one WM_CHAR per UTF-8 byte, queued directly. Marked neither Mouse
  // nor Key, these pass TakeInputMessage without hooks or a change of key state.
  for (unsigned char ch : raw.Text) {
    TCookedInput c;
    c.Msg = MSG{target, WM_CHAR, ch, 1, raw.Time, u.CursorPos};
    q.Cooked.push_back(c);
  }
  return !raw.Text.empty();
}

// Takes one raw event and answers true when there was one, even if it cooked into nothing, so the
// caller has to look at Cooked again.
bool CookNext(TQueue& q) {
  TRawInput raw;
  {
    // The lock covers the pop alone; cooking looks up and hit-tests windows and runs without it.
    std::lock_guard<std::mutex> g(q.Lock);
    if (q.Input.empty()) return false;
    raw = std::move(q.Input.front());
    q.Input.pop_front();
  }
  TUserState& u = UserState();
  switch (raw.Type) {
    case TRawInput::Mouse:
      // a button no window takes (none under it, a disabled one) still goes down or up: the key
      // state would show it held for good otherwise
      if (!CookMouse(q, raw) && raw.Message != WM_MOUSEMOVE && raw.Message != WM_MOUSEWHEEL) {
        // The messages go down, up, double-click per button: WM_RBUTTONUP 0x205 - 0x201 is 4, and
        // 4 % 3 is 1, so it is a release.
        bool down = (raw.Message - WM_LBUTTONDOWN) % 3 == 0;
        UINT button = raw.Message <= WM_LBUTTONDBLCLK ? VK_LBUTTON : raw.Message <= WM_RBUTTONDBLCLK ? VK_RBUTTON : VK_MBUTTON;
        SetKey(u.Keys, button, down);
      }
      break;
    case TRawInput::Key:
      if (!CookKey(q, raw)) SetKey(u.Keys, raw.Vk, raw.Down);  // no window has the keys
      break;
    case TRawInput::Char: CookChars(q, raw); break;
    // Toggle and Held change the key state as soon as they are taken here, since they yield no
    // message whose reading could do it.
    case TRawInput::Toggle: SetToggle(UserState().Keys, raw.Vk, raw.Down); break;
    case TRawInput::Held:
      SetHeld(u.Keys, raw.Shift, raw.Ctrl, raw.Alt);
      u.MenuKeyAlone = 0;  // an Alt whose release went elsewhere never was Alt alone
      break;
  }
  return true;
}

bool MatchFilter(HWND filter, UINT lo, UINT hi, const MSG& m) {
  if (filter && m.hwnd != filter && !IsChild(filter, m.hwnd)) return false;
  if (lo == 0 && hi == 0) return true;
  if (lo <= hi) return m.message >= lo && m.message <= hi;
  // A low bound above the high one selects what lies outside the gap: lo 0x200, hi 0x100 takes
  // 0x300 and 0x50 but not 0x150.
  return m.message >= lo || m.message <= hi;
}

// Runs what reading a mouse message does: the mouse hook, activation by click and the cursor.
// Answers false when the message is to be dropped.
bool ProcessMouse(TCookedInput& c, bool remove) {
  TUserState& u = UserState();
  // Reading a button message moves the button's key state, as reading a key message does.
  if (remove) {
    // RawMessage is the form before CookMouse made it a double-click or a non-client message, so
    // these six cases cover those as well.
    switch (c.RawMessage) {
      case WM_LBUTTONDOWN: SetKey(u.Keys, VK_LBUTTON, true); break;
      case WM_LBUTTONUP: SetKey(u.Keys, VK_LBUTTON, false); break;
      case WM_RBUTTONDOWN: SetKey(u.Keys, VK_RBUTTON, true); break;
      case WM_RBUTTONUP: SetKey(u.Keys, VK_RBUTTON, false); break;
      case WM_MBUTTONDOWN: SetKey(u.Keys, VK_MBUTTON, true); break;
      case WM_MBUTTONUP: SetKey(u.Keys, VK_MBUTTON, false); break;
    }
    if (IsButtonDown(c.RawMessage)) u.MenuKeyAlone = 0;  // a click while Alt is down is not Alt alone
  }
  if (c.Hit == HTERROR) {
    // The hooks see a message for a window that takes no input (a disabled one); the window
    // itself only hears of a press, as its cursor request.
    if (HasHooks(WH_MOUSE)) {
      MOUSEHOOKSTRUCTEX mh{};
      mh.pt = c.Msg.pt;
      mh.hwnd = c.Msg.hwnd;
      mh.wHitTestCode = static_cast<UINT>(HTERROR);
      mh.mouseData = c.MouseData;
      if (CallHookChain(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, c.Msg.message, reinterpret_cast<LPARAM>(&mh)))
        return false;
    }
    if (remove && IsButtonDown(c.RawMessage) && Wnd(c.Msg.hwnd))
      SendMessage(c.Msg.hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(c.Msg.hwnd),
                  MAKELPARAM(static_cast<WORD>(HTERROR), static_cast<WORD>(c.RawMessage)));
    return false;
  }
  if (HasHooks(WH_MOUSE)) {
    MOUSEHOOKSTRUCTEX mh{};
    mh.pt = c.Msg.pt;
    mh.hwnd = c.Msg.hwnd;
    mh.wHitTestCode = static_cast<UINT>(c.Hit);
    mh.mouseData = c.MouseData;
    if (CallHookChain(WH_MOUSE, remove ? HC_ACTION : HC_NOREMOVE, c.Msg.message, reinterpret_cast<LPARAM>(&mh)))
      return false;
    // A hook may send the message to another window by changing mh. Client messages then need
    // their lParam measured from the new window's origin; the wheel and non-client ones use screen
    // coordinates.
    if (mh.hwnd != c.Msg.hwnd && Wnd(mh.hwnd)) {
      c.Msg.hwnd = mh.hwnd;
      if (c.Msg.message >= WM_MOUSEFIRST && c.Msg.message <= WM_MBUTTONDBLCLK) {
        POINT o = ClientOrigin(mh.hwnd);
        c.Msg.lParam = MAKELPARAM(static_cast<WORD>(c.Msg.pt.x - o.x), static_cast<WORD>(c.Msg.pt.y - o.y));
      }
    }
    // Goes through int so that negative codes such as HTERROR keep their sign when compared with
    // Hit. Non-client messages carry the code in wParam too.
    if (static_cast<LRESULT>(static_cast<int>(mh.wHitTestCode)) != c.Hit) {
      c.Hit = static_cast<int>(mh.wHitTestCode);
      if (c.Msg.message >= WM_NCMOUSEMOVE && c.Msg.message <= WM_NCMBUTTONDBLCLK) c.Msg.wParam = static_cast<WPARAM>(c.Hit);
    }
  }
  // Peeking stops here: activation, cursor and hover time belong to the removal, or they would
  // happen twice for one message.
  if (!remove) return true;
  TWnd* target = Wnd(c.Msg.hwnd);
  if (!target) return false;
  bool captured = Wnd(u.Capture) != nullptr;
  UINT raw = c.RawMessage;
  if (!captured && IsButtonDown(raw) && c.Msg.message != WM_MOUSEWHEEL) {
    TWnd* top = TopLevelOf(target);
    bool realTop = top && IsTopLevel(top) && !(top->Style & WS_CHILD);
    bool inactiveTop = realTop && top != u.Active && !(top->ExStyle & WS_EX_NOACTIVATE);
    // Any press but one on the active window itself asks the window pressed (and, through its
    // default answer, its parents) what the press does: a control in the active window hears of
    // it too. A click in a multiple-document child that is not the active one activates it.
    if ((realTop && target != u.Active) || (top && InInactiveMdiChild(target))) {
      LRESULT r = SendMessage(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(H(top)),
                              MAKELPARAM(static_cast<WORD>(c.Hit), static_cast<WORD>(raw)));
      // The handler may have destroyed the window, so target is looked up again before it is used
      // further.
      if (!Wnd(target)) return false;
      if (inactiveTop && r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT && Wnd(top)) ActivateWindow(top, WA_CLICKACTIVE);
      // The two EAT answers drop the click after the activation has been settled; the button state
      // has moved already.
      if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) return false;
      if (!Wnd(target)) return false;
    }
  }
  if (!captured && c.Msg.message != WM_MOUSEWHEEL) {
    SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(H(target)),
                MAKELPARAM(static_cast<WORD>(c.Hit), static_cast<WORD>(raw)));
    if (!Wnd(target)) return false;
  }
  if (raw == WM_MOUSEMOVE && u.Track.hwndTrack && (u.Track.dwFlags & TME_HOVER)) {
    u.TrackSince = c.Msg.time;
    u.TrackPt = c.Msg.pt;
  }
  return true;
}

bool ProcessKey(TCookedInput& c, bool remove) {
  TUserState& u = UserState();
  // F1 asks the focused window for help apart from the key message, which a hook may swallow.
  if (remove && c.Msg.message == WM_KEYDOWN && c.Msg.wParam == VK_F1 && !(u.Keys[VK_SHIFT] & 0x80) &&
      !(u.Keys[VK_CONTROL] & 0x80))
    PostMessage(c.Msg.hwnd, WM_KEYF1, 0, 0);
  bool down = c.Msg.message == WM_KEYDOWN || c.Msg.message == WM_SYSKEYDOWN;
  if (HasHooks(WH_KEYBOARD) &&
      CallHookChain(WH_KEYBOARD, remove ? HC_ACTION : HC_NOREMOVE, c.Msg.wParam, c.Msg.lParam)) {
    // A key a hook swallows was still read: the key state follows it (the hook itself saw the
    // state before it).
    if (remove) SetKey(u.Keys, static_cast<UINT>(c.Msg.wParam), down);
    return false;
  }
  if (!remove) return true;
  // From here on Keys includes this key: the Shift and Ctrl checks below and a later
  // TranslateMessage rely on it.
  SetKey(u.Keys, static_cast<UINT>(c.Msg.wParam), down);
  if (down) {
    // Alt or F10 pressed alone (not with Shift or Ctrl) may enter the menu bar when it is let go
    UINT vk = static_cast<UINT>(c.Msg.wParam);
    bool menuKey = vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU || vk == VK_F10;
    bool plain = !(u.Keys[VK_SHIFT] & 0x80) && !(u.Keys[VK_CONTROL] & 0x80);
    UINT key = vk == VK_F10 ? VK_F10 : VK_MENU;
    // A repeat (bit 30 set) leaves the note alone, so holding Alt still counts as one press. F10
    // with Alt held counts as neither.
    if (!menuKey || !plain) u.MenuKeyAlone = 0;
    else if (!(c.Msg.lParam & (1 << 30))) u.MenuKeyAlone = (vk == VK_F10 && (u.Keys[VK_MENU] & 0x80)) ? 0 : key;
    // Kept so that TranslateMessage can tell whether the text belongs to the message it is given.
    u.PendingKeyMsg = c.Msg;
    u.PendingKeyText = c.Text;
  }
  return true;
}

void CheckHover() {
  TUserState& u = UserState();
  if (!u.Track.hwndTrack || !(u.Track.dwFlags & TME_HOVER)) return;
  DWORD hoverTime = u.Track.dwHoverTime == HOVER_DEFAULT ? 400 : u.Track.dwHoverTime;
  if (TickNow() - u.TrackSince < hoverTime) return;
  HWND t = u.Track.hwndTrack;
  // The hover flag goes first, so the notice is posted once per request, while a leave request in
  // the same struct stays alive.
  u.Track.dwFlags &= ~TME_HOVER;
  POINT p = u.CursorPos;
  POINT o = ClientOrigin(t);
  if (u.Track.dwFlags & TME_NONCLIENT)
    PostMessage(t, WM_NCMOUSEHOVER, HTCLIENT, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
  else
    PostMessage(t, WM_MOUSEHOVER, user_input::MouseKeys(u.Keys),
                MAKELPARAM(static_cast<WORD>(p.x - o.x), static_cast<WORD>(p.y - o.y)));
  if (!(u.Track.dwFlags & TME_LEAVE)) u.Track = {};
}

}  // namespace user_input

using namespace user_input;

// Posts the hover notice when it is due; called before the queue is read.
void CheckInputTimers(TQueue& q) {
  if (&q != UserState().InputQueue.get()) return;
  CheckHover();
  CaretBlink(TickNow(), true);
}

bool TakeInputMessage(TQueue& q, MSG* out, HWND filter, UINT lo, UINT hi, bool remove) {
  if (&q != UserState().InputQueue.get()) return false;
  // Index of the cooked message looked at. Those the filter skips stay in place, so a later read
  // with another filter finds them in order.
  size_t i = 0;
  for (;;) {
    if (i >= q.Cooked.size() && !CookNext(q)) return false;
    // CookNext may have used up an event with no message to show for it, so the loop tries again.
    if (i >= q.Cooked.size()) continue;
    TCookedInput& c = q.Cooked[i];
    if (!Wnd(c.Msg.hwnd)) {
      q.Cooked.erase(q.Cooked.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (!MatchFilter(filter, lo, hi, c.Msg)) {
      ++i;
      continue;
    }
    // A copy, because the hooks and messages sent below can read this queue themselves and shift
    // or erase its elements.
    TCookedInput taken = c;
    if (remove) q.Cooked.erase(q.Cooked.begin() + static_cast<ptrdiff_t>(i));
    bool keep = taken.Mouse ? ProcessMouse(taken, remove) : taken.Key ? ProcessKey(taken, remove) : true;
    if (!keep) {
      // A message that is dropped is removed on a peek too, or this loop would meet the same one
      // again without end.
      if (!remove && i < q.Cooked.size()) q.Cooked.erase(q.Cooked.begin() + static_cast<ptrdiff_t>(i));
      continue;
    }
    if (!remove && i < q.Cooked.size()) q.Cooked[i].Msg = taken.Msg;  // a hook may have retargeted it
    *out = taken.Msg;
    return true;
  }
}

// ---- injection ----------------------------------------------------------------------------------

void InjectMouseMove(int x, int y) {
  TUserState& u = UserState();
  TRawInput r;
  {
    // InputLock guards CursorPos and AsyncKeys. The Inject functions let it go before PushRaw
    // takes the queue's lock, so the two are not held together here.
    std::lock_guard<std::mutex> g(u.InputLock);
    u.CursorPos = {x, y};
    r.Keys = MouseKeys(u.AsyncKeys);
  }
  r.Type = TRawInput::Mouse;
  r.Message = WM_MOUSEMOVE;
  r.Pt = {x, y};
  r.Time = TickNow();
  PushRaw(r);
}

void InjectMouseButton(UINT button, bool down) {
  TUserState& u = UserState();
  TRawInput r;
  r.Type = TRawInput::Mouse;
  r.Message = button == VK_RBUTTON ? WM_RBUTTONDOWN : button == VK_MBUTTON ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
  if (!down) ++r.Message;
  {
    std::lock_guard<std::mutex> g(u.InputLock);
    // Updated first, so a press carries its own MK_ flag and a release does not. AsyncKeys moves
    // now, Keys when the message is read.
    SetKey(u.AsyncKeys, button, down);
    r.Keys = MouseKeys(u.AsyncKeys);
    r.Pt = u.CursorPos;
  }
  r.Time = TickNow();
  PushRaw(r);
}

void InjectMouseWheel(int delta) {
  TUserState& u = UserState();
  TRawInput r;
  r.Type = TRawInput::Mouse;
  r.Message = WM_MOUSEWHEEL;
  r.Wheel = delta;
  {
    std::lock_guard<std::mutex> g(u.InputLock);
    r.Keys = MouseKeys(u.AsyncKeys);
    r.Pt = u.CursorPos;
  }
  r.Time = TickNow();
  PushRaw(r);
}

void InjectKey(UINT vk, bool down, const std::string& text) {
  TUserState& u = UserState();
  TRawInput r;
  r.Type = TRawInput::Key;
  r.Vk = vk;
  r.Down = down;
  r.Text = text;
  {
    std::lock_guard<std::mutex> g(u.InputLock);
    // Read before SetKey marks the key down; afterwards each press would look like a repeat.
    r.Repeat = down && (u.AsyncKeys[vk & 0xFF] & 0x80);
    SetKey(u.AsyncKeys, vk, down);
    // Read after SetKey: pressing Alt reports Alt held, and letting it go does not.
    r.Alt = u.AsyncKeys[VK_MENU] & 0x80;
    r.Ctrl = u.AsyncKeys[VK_CONTROL] & 0x80;
  }
  r.Time = TickNow();
  PushRaw(r);
}

void InjectKeyToggle(UINT vk, bool on) {
  TUserState& u = UserState();
  TRawInput r;
  r.Type = TRawInput::Toggle;
  r.Vk = vk;
  r.Down = on;
  {
    std::lock_guard<std::mutex> g(u.InputLock);
    SetToggle(u.AsyncKeys, vk, on);
  }
  r.Time = TickNow();
  PushRaw(r);
}

void InjectHeldModifiers(bool shift, bool control, bool alt) {
  TUserState& u = UserState();
  TRawInput r;
  r.Type = TRawInput::Held;
  r.Shift = shift;
  r.Ctrl = control;
  r.Alt = alt;
  {
    std::lock_guard<std::mutex> g(u.InputLock);
    // The live state changes here and the message-time state when CookNext reaches the event, so
    // changes queued earlier are applied before it.
    SetHeld(u.AsyncKeys, shift, control, alt);
  }
  r.Time = TickNow();
  PushRaw(r);
}

void InjectText(const std::string& utf8) {
  TRawInput r;
  r.Type = TRawInput::Char;
  r.Text = utf8;
  r.Time = TickNow();
  PushRaw(r);
}

HWND ModalPopupOf(HWND top) {
  TWnd* w = Wnd(top);
  if (!w || !(w->Style & WS_DISABLED)) return nullptr;
  // The front of Desktop.Children is the top of the stacking order, so the topmost fitting popup
  // wins.
  for (auto* c : UserState().Desktop.Children)
    if (c->Owner == w && !(c->Style & WS_DISABLED) && (c->Style & WS_VISIBLE) && !(c->ExStyle & WS_EX_NOACTIVATE))
      return c;
  return nullptr;
}

void NotifyNativeActivate(HWND hwnd, bool active) {
  TUserState& u = UserState();
  if (active) {
    TWnd* w = Wnd(hwnd);
    // Without a live hwnd this falls back to the window noted in LastActive when the program was
    // left.
    if (!w) w = Wnd(u.LastActive);
    if (w) w = TopLevelOf(w);
    // A window the desktop brings back from its task bar comes back whole; one a modal window
    // disables hands the activation to that window, brought back too.
    if (w && IsTopLevel(w) && (w->Style & WS_DISABLED))
      if (TWnd* modal = Wnd(ModalPopupOf(w))) w = modal;
    if (w && IsTopLevel(w) && (w->Style & WS_MINIMIZE)) {
      HWND h = w;
      SendMessage(h, WM_SYSCOMMAND, SC_RESTORE, 0);
      if (!Wnd(h)) return;
    }
    if (w && w != u.Active && !(w->ExStyle & WS_EX_NOACTIVATE)) ActivateWindow(w, WA_ACTIVE);
  } else if (u.Active) {
    // Noted before ActivateWindow, which may replace it when another window asks for the
    // activation while the program is being left.
    u.LastActive = u.Active;
    ActivateWindow(nullptr, WA_INACTIVE);
  }
}

// ---- capture ------------------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  TUserState& u = UserState();
  HWND old = Wnd(u.Capture) ? u.Capture : nullptr;
  if (hwnd && !Wnd(hwnd)) return old;
  // Stored before the message, so the old window already finds the new owner through GetCapture.
  u.Capture = hwnd;
  if (old && old != hwnd) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  // Passes u.Capture and not hwnd, as the handler above may have moved the capture on.
  if (u.Display) u.Display->CaptureChanged(u.Capture);
  return old;
}

BOOL ReleaseCapture() {
  TUserState& u = UserState();
  HWND old = Wnd(u.Capture) ? u.Capture : nullptr;
  u.Capture = nullptr;
  if (old) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  if (u.Display) u.Display->CaptureChanged(nullptr);
  return TRUE;
}

HWND GetCapture() {
  TUserState& u = UserState();
  return Wnd(u.Capture) ? u.Capture : nullptr;
}

// ---- focus and activation -----------------------------------------------------------------------

HWND SetFocus(HWND hwnd) {
  TUserState& u = UserState();
  HWND old = Wnd(u.Focus) ? u.Focus : nullptr;
  if (hwnd) {
    TWnd* w = Wnd(hwnd);
    if (!w) return nullptr;
    // A disabled or minimised window anywhere up the chain refuses the focus for those inside it.
    for (TWnd* a = w; a && !a->IsDesktop && !a->IsMessageRoot; a = a->Parent)
      if (a->Style & (WS_DISABLED | WS_MINIMIZE)) return nullptr;
    TWnd* top = TopLevelOf(w);
    // A child window put straight on the desktop (a drop-down list) cannot be activated, so it
    // cannot take the focus from the active window either.
    if (IsTopLevel(top) && top != u.Active && (top->Style & WS_CHILD)) return nullptr;
    if (IsTopLevel(top) && top != u.Active) {
      ActivateWindow(top, WA_ACTIVE);
      if (!Wnd(hwnd)) return nullptr;
      // Activation may have moved the focus itself, so the old one is read again; if it is hwnd by
      // now, nothing is left to do.
      old = Wnd(u.Focus) ? u.Focus : nullptr;
    }
  }
  if (old == hwnd) return old;
  u.Focus = hwnd;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // A WM_KILLFOCUS handler may have set another focus or destroyed hwnd; a WM_SETFOCUS would then
  // be wrong news.
  if (u.Focus != hwnd || !Wnd(hwnd)) return old;
  if (hwnd) SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

HWND GetFocus() {
  TUserState& u = UserState();
  return Wnd(u.Focus) ? u.Focus : nullptr;
}

void ActivateWindow(TWnd* w, WORD how) {
  TUserState& u = UserState();
  HWND prev = Wnd(u.Active) ? u.Active : nullptr;
  if (prev == w) return;
  HWND h = w;
  // While the program is being left no window of it takes the activation (the desktop's focus
  // would follow it back): the one asking is the one to come back to.
  if (u.Leaving && h) {
    u.LastActive = h;
    return;
  }
  if (prev) {
    // The destructor puts the flag back on each way out of this block, the early return included.
    struct TLeaving {
      bool& Flag;
      bool Saved;
      ~TLeaving() { Flag = Saved; }
    } leaving{u.Leaving, u.Leaving};
    if (!h) u.Leaving = true;
    SendMessage(prev, WM_NCACTIVATE, FALSE, reinterpret_cast<LPARAM>(h));
    if (Wnd(prev))
      SendMessage(prev, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(prev) ? 1 : 0), reinterpret_cast<LPARAM>(h));
    // A window activated while the previous one heard of its deactivation gives way to this request.
    HWND now = Wnd(u.Active) ? u.Active : nullptr;
    if (now != prev && now != h) {
      ActivateWindow(w, how);
      return;
    }
  }
  if (h && !Wnd(h)) return;
  u.Active = h;
  bool appChange = (h != nullptr) != u.AppActive;
  if (appChange) {
    u.AppActive = h != nullptr;
    // A copy, since WM_ACTIVATEAPP handlers may create, destroy or reorder top-level windows
    // during the loop.
    std::vector<TWnd*> tops = u.Desktop.Children;
    for (auto* t : tops)
      if (Wnd(t) && t->ThreadId == GetCurrentThreadId())
        SendMessage(t, WM_ACTIVATEAPP, u.AppActive ? TRUE : FALSE, 0);
  }
  if (!h) {
    if (Wnd(u.Focus)) SetFocus(nullptr);
    return;
  }
  // The same check follows the steps below: a handler may have destroyed h or activated another
  // window, and going on would announce a stale activation.
  if (!Wnd(h) || u.Active != h) return;
  // Raises the window when it is not in front already; SWP_NOACTIVATE keeps SetWindowPos from
  // starting the activation again.
  if (!w->Parent->Children.empty() && w->Parent->Children.front() != w)
    SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
  if (!Wnd(h) || u.Active != h) return;
  SendMessage(h, WM_NCACTIVATE, TRUE, reinterpret_cast<LPARAM>(prev));
  if (!Wnd(h) || u.Active != h) return;
  SendMessage(h, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(h) ? 1 : 0), reinterpret_cast<LPARAM>(prev));
  if (!Wnd(h) || u.Active != h) return;
  HWND f = GetFocus();
  // WM_ACTIVATE may already have put the focus on a control inside; the window itself takes it
  // when nothing in it has.
  if (!(h->Style & WS_MINIMIZE) && (!f || TopLevelOf(f) != w)) SetFocus(h);
  if (u.Display) u.Display->WindowChanged(h);
}

void ActivateOtherWindow(TWnd* leaving) {
  TUserState& u = UserState();
  auto usable = [&](TWnd* c) {
    return c && c != leaving && Wnd(c) && IsTopLevel(c) && (c->Style & WS_VISIBLE) && !(c->Style & WS_DISABLED) &&
           !(c->Style & WS_MINIMIZE) && !(c->ExStyle & WS_EX_NOACTIVATE) && c->ThreadId == GetCurrentThreadId();
  };
  TWnd* next = nullptr;
  // The owner comes first, even when it is a tool window; the search below passes tool windows
  // over.
  if (leaving && usable(leaving->Owner)) next = leaving->Owner;
  if (!next)
    for (auto* c : u.Desktop.Children)
      if (usable(c) && !(c->ExStyle & WS_EX_TOOLWINDOW)) {
        next = c;
        break;
      }
  // Nor does one going away while the program is being left hand on the activation.
  if (u.Leaving) {
    u.LastActive = next ? static_cast<HWND>(next) : nullptr;
    return;
  }
  if (next) {
    ActivateWindow(next, WA_ACTIVE);
  } else {
    u.LastActive = nullptr;
    ActivateWindow(nullptr, WA_INACTIVE);
  }
}

void WindowGoingAway(TWnd* w) {
  // Capture, activation and focus are given up in turn. These steps send messages that may destroy
  // w, hence the repeated checks on h.
  TUserState& u = UserState();
  HWND h = w;
  if (TWnd* c = Wnd(u.Capture); c && (c == w || IsChild(h, c))) ReleaseCapture();
  if (!Wnd(h)) return;
  if (u.Active == w) ActivateOtherWindow(w);
  if (!Wnd(h)) return;
  if (TWnd* f = Wnd(u.Focus); f && (f == w || IsChild(h, f))) {
    if ((w->Style & WS_CHILD) && w->Parent && !w->Parent->IsDesktop && !w->Parent->IsMessageRoot)
      SetFocus(w->Parent);
    else
      SetFocus(nullptr);
  }
  // Cleared so that coming back to the program does not aim at a window that is gone.
  if (u.LastActive == w) u.LastActive = nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
  TUserState& u = UserState();
  HWND prev = Wnd(u.Active) ? u.Active : nullptr;
  TWnd* w = Wnd(hwnd);
  if (hwnd && !w) return nullptr;
  if (w) w = TopLevelOf(w);
  // A child-styled window on the desktop is never active.
  if (w && (!IsTopLevel(w) || (w->Style & WS_CHILD))) return nullptr;
  ActivateWindow(w, WA_ACTIVE);
  return prev;
}

HWND GetActiveWindow() {
  TUserState& u = UserState();
  return Wnd(u.Active) ? u.Active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  TWnd* w = Wnd(hwnd);
  if (!w) return FALSE;
  SetActiveWindow(hwnd);
  return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// ---- keyboard state and mapping -----------------------------------------------------------------

SHORT GetKeyState(int vk) {
  // The state as the reading of input messages left it, not the live one. A held key gives 0x8000,
  // negative as a SHORT, which KeyState in DragDrop.cpp tests with < 0.
  BYTE b = UserState().Keys[vk & 0xFF];
  return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 1));
}

SHORT GetAsyncKeyState(int vk) {
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.InputLock);
  // The live state, moved by the Inject functions at once; the toggle bit is not reported.
  return static_cast<SHORT>((u.AsyncKeys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(state, UserState().Keys, 256);
  return TRUE;
}

BOOL SetKeyboardState(const BYTE* state) {
  if (!state) return FALSE;
  std::memcpy(UserState().Keys, state, 256);
  return TRUE;
}

UINT MapVirtualKey(UINT code, UINT mapType) {
  switch (mapType) {
    case MAPVK_VK_TO_VSC:
      for (auto& e : ScanCodes)
        if (e.Vk == code) return e.Scan;
      return 0;
    case MAPVK_VSC_TO_VK:
      for (auto& e : ScanCodes)
        if (e.Scan == code) return e.Vk;
      return 0;
    case MAPVK_VK_TO_CHAR:
      // The capital form, as for letters: on the German layout VK_OEM_1 gives 0xDC and not ';'.
      if (const TLayoutKey* k = LayoutKey(code)) return k->Shifted;
      if (code >= 'A' && code <= 'Z') return code;
      if (code >= VK_NUMPAD0 && code <= VK_NUMPAD0 + 9) return '0' + (code - VK_NUMPAD0);
      for (auto& e : CharKeys)
        if (e.Vk == code) return static_cast<unsigned char>(e.Plain);
      return 0;
  }
  return 0;
}

SHORT VkKeyScan(char ch) {
  // The low byte is the key, 0x100 Shift and 0x200 Ctrl: 'a' gives 0x41, 'A' 0x141 and character 1
  // (Ctrl+A) 0x241.
  unsigned char c = static_cast<unsigned char>(ch);
  if (c >= 'a' && c <= 'z') return static_cast<SHORT>(c - 'a' + 'A');
  if (c >= 'A' && c <= 'Z') return static_cast<SHORT>(0x100 | c);
  if (c >= 1 && c <= 26 && c != '\b' && c != '\t' && c != '\r') return static_cast<SHORT>(0x200 | (c - 1 + 'A'));
  for (auto& e : CharKeys) {
    if (static_cast<unsigned char>(e.Plain) == c) return static_cast<SHORT>(e.Vk);
    if (static_cast<unsigned char>(e.Shifted) == c) return static_cast<SHORT>(0x100 | e.Vk);
  }
  return -1;
}

int ToAscii(UINT vk, UINT, const BYTE* keyState, WORD* chars, UINT) {
  if (!chars) return 0;
  static const BYTE none[256] = {};
  const BYTE* ks = keyState ? keyState : none;
  bool shift = ks[VK_SHIFT] & 0x80, ctrl = ks[VK_CONTROL] & 0x80, alt = ks[VK_MENU] & 0x80;
  // Caps Lock is the toggle bit, not the held one. It swaps the case of letters, and Shift swaps
  // it back; the CharKeys branch looks at Shift alone.
  bool caps = ks[VK_CAPITAL] & 1;
  // Ctrl with Alt types nothing by itself; text that came with the key goes through
  // TranslateMessage instead.
  if (alt && ctrl) return 0;
  int ch = -1;
  if (const TLayoutKey* k = LayoutKey(vk)) {
    if (ctrl) return 0;
    ch = (shift != caps) ? k->Shifted : k->Plain;
  } else if (vk >= 'A' && vk <= 'Z') {
    if (ctrl)
      ch = static_cast<int>(vk - 'A' + 1);
    else
      ch = (shift != caps) ? static_cast<int>(vk) : static_cast<int>(vk - 'A' + 'a');
  } else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    ch = static_cast<int>('0' + vk - VK_NUMPAD0);
  } else {
    for (auto& e : CharKeys)
      if (e.Vk == vk) {
        ch = static_cast<unsigned char>(shift ? e.Shifted : e.Plain);
        // With Ctrl a few keys have a control character of their own, such as Ctrl+[ giving 0x1B;
        // Escape, Tab and Space keep theirs and the rest type nothing.
        if (ctrl) {
          if (vk == VK_OEM_4) ch = 0x1B;
          else if (vk == VK_OEM_5) ch = 0x1C;
          else if (vk == VK_OEM_6) ch = 0x1D;
          else if (vk == VK_RETURN) ch = '\n';
          else if (vk == VK_BACK) ch = 0x7F;
          else if (vk != VK_ESCAPE && vk != VK_TAB && vk != VK_SPACE) ch = -1;
        }
        break;
      }
  }
  if (ch < 0) return 0;
  chars[0] = static_cast<WORD>(ch);
  return 1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  TUserState& u = UserState();
  UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  LPARAM lp = msg->lParam;
  const MSG& p = u.PendingKeyMsg;
  // The text that came with the key is used when this is the very message ProcessKey noted;
  // window, key, time and lParam have to agree, so stale text is not typed. Otherwise the layout
  // tables decide.
  if (!u.PendingKeyText.empty() && p.hwnd == msg->hwnd && p.wParam == msg->wParam && p.time == msg->time &&
      p.lParam == msg->lParam) {
    for (unsigned char ch : u.PendingKeyText) PostMessage(msg->hwnd, charMsg, ch, lp);
    return TRUE;
  }
  WORD ch = 0;
  if (ToAscii(static_cast<UINT>(msg->wParam), (static_cast<DWORD>(lp) >> 16) & 0xFF, u.Keys, &ch, 0) != 1) return FALSE;
  // Characters are UTF-8 bytes, one message each.
  String text;
  // On the German layout 0xFC becomes the bytes 0xC3 0xBC and so two WM_CHAR messages.
  AppendUtf8(text, ch);
  for (unsigned char b : text) PostMessage(msg->hwnd, charMsg, b, lp);
  return TRUE;
}

// ---- mouse --------------------------------------------------------------------------------------

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  if (!tme) return FALSE;
  TUserState& u = UserState();
  if (tme->dwFlags & TME_QUERY) {
    *tme = u.Track;
    tme->cbSize = sizeof(TRACKMOUSEEVENT);
    return TRUE;
  }
  if (tme->dwFlags & TME_CANCEL) {
    // Cancels just the kinds named, and just for the window being tracked; the record is emptied
    // when neither kind is left.
    if (u.Track.hwndTrack == tme->hwndTrack) {
      u.Track.dwFlags &= ~(tme->dwFlags & (TME_HOVER | TME_LEAVE));
      if (!(u.Track.dwFlags & (TME_HOVER | TME_LEAVE))) u.Track = {};
    }
    return TRUE;
  }
  TWnd* w = Wnd(tme->hwndTrack);
  if (!w) return FALSE;
  // a window not under the mouse gets its leave at once
  LRESULT hit = HTNOWHERE;
  TWnd* under = Wnd(u.MouseWindow) ? u.MouseWindow : nullptr;
  if (under == w) {
    POINT pt = u.CursorPos;
    // Capture counts as client area, as in CookMouse; otherwise the window is asked what part of
    // it lies under the cursor now.
    hit = (u.Capture == w) ? HTCLIENT
                           : SendMessage(w, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
  }
  bool nonClient = tme->dwFlags & TME_NONCLIENT;
  bool inside = under == w && (nonClient ? hit != HTCLIENT : hit == HTCLIENT);
  if (!inside) {
    if (tme->dwFlags & TME_LEAVE) PostMessage(tme->hwndTrack, nonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  u.Track = *tme;
  u.TrackSince = TickNow();
  u.TrackPt = u.CursorPos;
  return TRUE;
}

BOOL GetCursorPos(POINT* pt) {
  if (!pt) return FALSE;
  TUserState& u = UserState();
  std::lock_guard<std::mutex> g(u.InputLock);
  *pt = u.CursorPos;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  TUserState& u = UserState();
  if (u.Display) u.Display->SetCursorPos({x, y});
  // Injecting the move updates CursorPos at once, so GetCursorPos answers the new point, and
  // queues a mouse move for the window there.
  InjectMouseMove(x, y);
  return TRUE;
}

UINT GetDoubleClickTime() { return UserState().DoubleClickTime; }
BOOL SetDoubleClickTime(UINT ms) {
  UserState().DoubleClickTime = ms ? ms : 500;
  return TRUE;
}

BOOL DragDetect(HWND hwnd, POINT pt) {
  if (!Wnd(hwnd)) return FALSE;
  // pt comes in client coordinates, while the pt of a message is in screen ones.
  ClientToScreen(hwnd, &pt);
  int cx = GetSystemMetrics(SM_CXDRAG), cy = GetSystemMetrics(SM_CYDRAG);
  HWND prevCapture = GetCapture();
  SetCapture(hwnd);
  BOOL result = FALSE;
  MSG msg;
  for (;;) {
    if (GetCapture() != hwnd) break;
    if (!GetModalMessage(&msg)) break;
    if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) break;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) break;
    if (msg.message == WM_MOUSEMOVE) {
      // Strictly more than the metric: with cx 4, 4 pixels are still a click and 5 a drag. Moves
      // are swallowed, not dispatched.
      if (std::abs(msg.pt.x - pt.x) > cx || std::abs(msg.pt.y - pt.y) > cy) {
        result = TRUE;
        break;
      }
      continue;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // If the capture went elsewhere in the meantime it is left there; otherwise the earlier holder
  // gets it back.
  if (GetCapture() == hwnd) {
    if (prevCapture)
      SetCapture(prevCapture);
    else
      ReleaseCapture();
  }
  return result;
}

HKL LoadKeyboardLayout(const char* klid, UINT flags) {
  HKL layout = nullptr;
  if (klid && std::strcmp(klid, GLayoutUs) == 0) layout = GLayoutUs;
  if (klid && std::strcmp(klid, GLayoutGerman) == 0) layout = GLayoutGerman;
  // An unknown name gives null and leaves the active layout as it is.
  if (layout && (flags & KLF_ACTIVATE)) GLayout = layout;
  return layout;
}

HKL ActivateKeyboardLayout(HKL layout, UINT) {
  if (layout != GLayoutUs && layout != GLayoutGerman) return nullptr;
  HKL previous = GLayout;
  GLayout = layout;
  return previous;
}

HKL GetKeyboardLayout(DWORD) { return GLayout; }
