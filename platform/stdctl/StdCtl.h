// The platform's standard window classes: the edit control (single and multi-line), buttons (push,
// check, radio, group box) and the list box. They live on the window manager like any other class,
// are driven by messages and answer them synchronously.
#pragma once

#include "WinUser.h"

#include <functional>
#include <string>
#include <vector>

// Registers the standard classes ("Edit", "Button", "ListBox", "Static", "ScrollBar", "ComboBox", and
// the header and list view of CommCtrl.h);
// harmless to call again.
void RegisterStdControls();

constexpr const char* WC_EDIT = "Edit";
constexpr const char* WC_BUTTON = "Button";
constexpr const char* WC_LISTBOX = "ListBox";
constexpr const char* WC_STATIC = "Static";
constexpr const char* WC_SCROLLBAR = "ScrollBar";
constexpr const char* WC_COMBOBOX = "ComboBox";

constexpr UINT WM_CTLCOLORLISTBOX = 0x0134, WM_CTLCOLORBTN = 0x0135, WM_COMPAREITEM = 0x0039,
               WM_DELETEITEM = 0x002D;

// ---- focus cues ---------------------------------------------------------------------------------
constexpr WORD UIS_SET = 1, UIS_CLEAR = 2, UIS_INITIALIZE = 3;
constexpr WORD UISF_HIDEFOCUS = 0x1, UISF_HIDEACCEL = 0x2;

// ---- buttons ------------------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x0, BS_DEFPUSHBUTTON = 0x1, BS_CHECKBOX = 0x2, BS_AUTOCHECKBOX = 0x3,
                BS_RADIOBUTTON = 0x4, BS_3STATE = 0x5, BS_AUTO3STATE = 0x6, BS_GROUPBOX = 0x7,
                BS_AUTORADIOBUTTON = 0x9, BS_OWNERDRAW = 0xB, BS_TYPEMASK = 0xF, BS_LEFTTEXT = 0x20,
                BS_LEFT = 0x100, BS_RIGHT = 0x200, BS_CENTER = 0x300, BS_TOP = 0x400, BS_BOTTOM = 0x800,
                BS_VCENTER = 0xC00, BS_PUSHLIKE = 0x1000, BS_MULTILINE = 0x2000, BS_NOTIFY = 0x4000,
                BS_FLAT = 0x8000;
constexpr UINT BM_GETCHECK = 0xF0, BM_SETCHECK = 0xF1, BM_GETSTATE = 0xF2, BM_SETSTATE = 0xF3,
               BM_SETSTYLE = 0xF4, BM_CLICK = 0xF5;
constexpr WPARAM BST_UNCHECKED = 0x0, BST_CHECKED = 0x1, BST_INDETERMINATE = 0x2, BST_PUSHED = 0x4,
                 BST_FOCUS = 0x8;
constexpr WORD BN_CLICKED = 0, BN_DOUBLECLICKED = 5, BN_DBLCLK = 5, BN_SETFOCUS = 6, BN_KILLFOCUS = 7;

// ---- static -----------------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x0, SS_CENTER = 0x1, SS_RIGHT = 0x2, SS_ICON = 0x3, SS_BLACKRECT = 0x4,
                SS_GRAYRECT = 0x5, SS_WHITERECT = 0x6, SS_BLACKFRAME = 0x7, SS_SIMPLE = 0xB,
                SS_LEFTNOWORDWRAP = 0xC, SS_OWNERDRAW = 0xD, SS_BITMAP = 0xE, SS_ETCHEDHORZ = 0x10,
                SS_ETCHEDVERT = 0x11, SS_ETCHEDFRAME = 0x12, SS_TYPEMASK = 0x1F, SS_NOPREFIX = 0x80,
                SS_NOTIFY = 0x100, SS_CENTERIMAGE = 0x200, SS_SUNKEN = 0x1000, SS_ENDELLIPSIS = 0x4000;
constexpr UINT STM_SETICON = 0x170, STM_GETICON = 0x171, STM_SETIMAGE = 0x172, STM_GETIMAGE = 0x173;
constexpr WORD STN_CLICKED = 0, STN_DBLCLK = 1;

// ---- scroll bar control (its messages SBM_* are declared with the window scroll bars) -----------
constexpr DWORD SBS_HORZ = 0x0, SBS_VERT = 0x1;

// ---- combo box (the drop-down list kind: a closed face and a list that opens below it) -----------
constexpr DWORD CBS_SIMPLE = 0x1, CBS_DROPDOWN = 0x2, CBS_DROPDOWNLIST = 0x3, CBS_SORT = 0x100,
                CBS_HASSTRINGS = 0x200;
constexpr UINT CB_ADDSTRING = 0x143, CB_DELETESTRING = 0x144, CB_GETCOUNT = 0x146, CB_GETCURSEL = 0x147,
               CB_GETLBTEXT = 0x148, CB_GETLBTEXTLEN = 0x149, CB_INSERTSTRING = 0x14A, CB_RESETCONTENT = 0x14B,
               CB_FINDSTRING = 0x14C, CB_SELECTSTRING = 0x14D, CB_SETCURSEL = 0x14E, CB_SHOWDROPDOWN = 0x14F,
               CB_GETITEMDATA = 0x150, CB_SETITEMDATA = 0x151, CB_GETDROPPEDSTATE = 0x157,
               CB_FINDSTRINGEXACT = 0x158;
// How many lines the open list shows at the most (8 unless set).
constexpr UINT CB_SETMINVISIBLE = 0x1701, CB_GETMINVISIBLE = 0x1702;
constexpr LRESULT CB_ERR = -1;
constexpr WORD CBN_SELCHANGE = 1, CBN_DBLCLK = 2, CBN_SETFOCUS = 3, CBN_KILLFOCUS = 4, CBN_DROPDOWN = 7,
               CBN_CLOSEUP = 8, CBN_SELENDOK = 9, CBN_SELENDCANCEL = 10;

// ---- list box -----------------------------------------------------------------------------------
constexpr DWORD LBS_NOTIFY = 0x1, LBS_SORT = 0x2, LBS_NOREDRAW = 0x4, LBS_MULTIPLESEL = 0x8,
                LBS_OWNERDRAWFIXED = 0x10, LBS_OWNERDRAWVARIABLE = 0x20, LBS_HASSTRINGS = 0x40,
                LBS_USETABSTOPS = 0x80, LBS_NOINTEGRALHEIGHT = 0x100, LBS_MULTICOLUMN = 0x200,
                LBS_WANTKEYBOARDINPUT = 0x400, LBS_EXTENDEDSEL = 0x800, LBS_DISABLENOSCROLL = 0x1000,
                LBS_NODATA = 0x2000, LBS_NOSEL = 0x4000;
constexpr UINT LB_ADDSTRING = 0x180, LB_INSERTSTRING = 0x181, LB_DELETESTRING = 0x182, LB_RESETCONTENT = 0x184,
               LB_SETSEL = 0x185, LB_SETCURSEL = 0x186, LB_GETSEL = 0x187, LB_GETCURSEL = 0x188,
               LB_GETTEXT = 0x189, LB_GETTEXTLEN = 0x18A, LB_GETCOUNT = 0x18B, LB_SELECTSTRING = 0x18C,
               LB_GETTOPINDEX = 0x18E, LB_FINDSTRING = 0x18F, LB_GETSELCOUNT = 0x190, LB_GETSELITEMS = 0x191,
               LB_GETHORIZONTALEXTENT = 0x193, LB_SETHORIZONTALEXTENT = 0x194, LB_SETTOPINDEX = 0x197,
               LB_GETITEMRECT = 0x198, LB_GETITEMDATA = 0x199, LB_SETITEMDATA = 0x19A, LB_SELITEMRANGE = 0x19B,
               LB_SETANCHORINDEX = 0x19C, LB_GETANCHORINDEX = 0x19D, LB_SETCARETINDEX = 0x19E,
               LB_GETCARETINDEX = 0x19F, LB_SETITEMHEIGHT = 0x1A0, LB_GETITEMHEIGHT = 0x1A1,
               LB_FINDSTRINGEXACT = 0x1A2, LB_SETCOUNT = 0x1A7, LB_ITEMFROMPOINT = 0x1A9;
constexpr LRESULT LB_OKAY = 0, LB_ERR = -1, LB_ERRSPACE = -2;
constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2), LBN_SELCHANGE = 1, LBN_DBLCLK = 2, LBN_SELCANCEL = 3,
               LBN_SETFOCUS = 4, LBN_KILLFOCUS = 5;

// ---- edit styles, messages and notifications ----------------------------------------------------
constexpr DWORD ES_LEFT = 0x0, ES_CENTER = 0x1, ES_RIGHT = 0x2, ES_MULTILINE = 0x4, ES_UPPERCASE = 0x8,
                ES_LOWERCASE = 0x10, ES_PASSWORD = 0x20, ES_AUTOVSCROLL = 0x40, ES_AUTOHSCROLL = 0x80,
                ES_NOHIDESEL = 0x100, ES_OEMCONVERT = 0x400, ES_READONLY = 0x800, ES_WANTRETURN = 0x1000,
                ES_NUMBER = 0x2000;

constexpr UINT EM_GETSEL = 0xB0, EM_SETSEL = 0xB1, EM_GETRECT = 0xB2, EM_SETRECT = 0xB3, EM_SETRECTNP = 0xB4,
               EM_SCROLL = 0xB5, EM_LINESCROLL = 0xB6, EM_SCROLLCARET = 0xB7, EM_GETMODIFY = 0xB8,
               EM_SETMODIFY = 0xB9, EM_GETLINECOUNT = 0xBA, EM_LINEINDEX = 0xBB, EM_LINELENGTH = 0xC1,
               EM_REPLACESEL = 0xC2, EM_GETLINE = 0xC4, EM_LIMITTEXT = 0xC5, EM_SETLIMITTEXT = 0xC5,
               EM_CANUNDO = 0xC6, EM_UNDO = 0xC7, EM_LINEFROMCHAR = 0xC9, EM_SETPASSWORDCHAR = 0xCC,
               EM_EMPTYUNDOBUFFER = 0xCD, EM_GETFIRSTVISIBLELINE = 0xCE, EM_SETREADONLY = 0xCF,
               EM_GETPASSWORDCHAR = 0xD2, EM_SETMARGINS = 0xD3, EM_GETMARGINS = 0xD4, EM_GETLIMITTEXT = 0xD5,
               EM_POSFROMCHAR = 0xD6, EM_CHARFROMPOS = 0xD7;
constexpr WPARAM EC_LEFTMARGIN = 0x1, EC_RIGHTMARGIN = 0x2, EC_USEFONTINFO = 0xFFFF;

constexpr WORD EN_SETFOCUS = 0x100, EN_KILLFOCUS = 0x200, EN_CHANGE = 0x300, EN_UPDATE = 0x400,
               EN_ERRSPACE = 0x500, EN_MAXTEXT = 0x501, EN_HSCROLL = 0x601, EN_VSCROLL = 0x602;

// ---- message box --------------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0, MB_OKCANCEL = 0x1, MB_ABORTRETRYIGNORE = 0x2, MB_YESNOCANCEL = 0x3, MB_YESNO = 0x4,
               MB_RETRYCANCEL = 0x5, MB_TYPEMASK = 0xF, MB_ICONHAND = 0x10, MB_ICONERROR = 0x10, MB_ICONSTOP = 0x10,
               MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30, MB_ICONWARNING = 0x30, MB_ICONASTERISK = 0x40,
               MB_ICONINFORMATION = 0x40, MB_ICONMASK = 0xF0, MB_DEFBUTTON1 = 0x0, MB_DEFBUTTON2 = 0x100,
               MB_DEFBUTTON3 = 0x200, MB_DEFBUTTON4 = 0x300, MB_DEFMASK = 0xF00, MB_APPLMODAL = 0x0,
               MB_SYSTEMMODAL = 0x1000, MB_TASKMODAL = 0x2000, MB_SETFOREGROUND = 0x10000, MB_TOPMOST = 0x40000;
constexpr int IDOK = 1, IDCANCEL = 2, IDABORT = 3, IDRETRY = 4, IDIGNORE = 5, IDYES = 6, IDNO = 7, IDCLOSE = 8,
              IDHELP = 9;

// A modal box of our own with an icon, the text and a row of buttons. Enter presses the focused
// button, Escape (or closing the box) answers the cancel button's id, Tab and the arrows move
// between the buttons, and Alt or a plain letter presses the button it marks with "&".
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

struct TMessageBoxButton {
  std::string Caption;  // "&" marks the key
  int Id;
};
// The same box with buttons of the caller's choice; `icon` is one of the MB_ICON* values (or 0),
// `cancelId` what Escape and closing answer (0: they do nothing).
int MessageBoxButtons(HWND owner, const std::string& text, const std::string& caption, UINT icon,
                      const std::vector<TMessageBoxButton>& buttons, int defaultIndex, int cancelId);
// The text a message box shows (its caption is the window text); empty for any other window.
std::string MessageBoxText(HWND box);

// The keyboard of a dialog made of our controls, for the message loop of its modal run: Tab and
// arrows move the focus, Enter presses the focused or default button, Escape presses the button
// with id IDCANCEL. Answers whether it used the message.
bool DialogKey(HWND dialog, const MSG& msg);

// The default handling of a dialog made of our controls, for what its own procedure leaves: the
// control that had the focus when the dialog lost the activation gets it back when the dialog is
// activated again (a dialog never keeps the keyboard itself while a control of it had it).
LRESULT DefDialogProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam);

// Runs a modal loop for `dialog` (its owner disabled meanwhile) until `done` answers true; WM_QUIT
// ends it early and is posted again. The dialog is shown and activated once the owner is disabled,
// with the focus on `focus` (the dialog itself when null).
void RunModalLoop(HWND dialog, HWND owner, HWND focus, const std::function<bool()>& done);

// ---- file dialogs -------------------------------------------------------------------------------
// What an open or save dialog is asked for and what it answers. The dialog is a modal window of our
// own: the folder on top (with a button one level up), its folders and matching files in a list
// (double click or Enter opens a folder), the file name field and the list of file types.
struct TFileDialogParams {
  HWND Owner = nullptr;
  bool Save = false;
  std::string Title;        // empty: "Open" or "Save As"
  std::string InitialDir;   // empty: the folder of FileName, else the current folder
  std::string FileName;     // proposed name (or path)
  std::vector<std::pair<std::string, std::string>> Filters;  // name and patterns ("*.txt;*.log")
  int FilterIndex = 1;      // 1-based
  std::string DefaultExt;   // appended (with a dot) to a name without an extension
  bool MultiSelect = false;
  bool OverwritePrompt = false;
  bool FileMustExist = false;
  bool PathMustExist = true;
  std::vector<std::string> Files;  // the answer: full paths
};
// Runs the dialog; false when cancelled.
bool RunFileDialog(TFileDialogParams& Params);
// Whether a file name matches a pattern list such as "*.txt;*.log" (case-insensitive, * and ?).
bool MatchesFilePattern(const std::string& name, const std::string& patterns);
