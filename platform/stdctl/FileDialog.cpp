// The open and save dialogs: a modal window of our own made of the standard controls.
#include "StdCtl.h"
#include "StdCtlInternal.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace stdctl_filedlg {

namespace fs = std::filesystem;

const char* const kClass = "StdCtl.FileDialog";
const char* const kProp = "StdCtl.FileDialog.State";
constexpr int kFolder = 100, kUp = 101, kList = 102, kName = 103, kTypes = 104;

struct TDialog {
  TFileDialogParams* Params = nullptr;
  HWND Wnd = nullptr;
  std::string Folder;
  std::vector<std::pair<std::string, bool>> Entries;  // name, is a folder
  int Result = 0;
  HFONT Font = nullptr;
  std::string Pattern;  // typed into the name field; shown until another type is picked
  // The files picked in the list, exactly as the file system names them, and the text that shows
  // them in the name field: while the field holds that text, the picks are what it means.
  std::vector<std::string> Picked;
  std::string PickedText;
};

// A file name as the list and the name field show it: bytes that are not UTF-8, and control
// characters such as a newline, show as the replacement character.
std::string Shown(const std::string& name) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  const auto* b = reinterpret_cast<const unsigned char*>(name.data());
  size_t n = name.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = b[i];
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (b[i + k] & 0xC0) == 0x80;
    if (ok && len == 2) ok = c >= 0xC2;  // no overlong forms
    if (ok && len == 3) ok = !(c == 0xE0 && b[i + 1] < 0xA0) && !(c == 0xED && b[i + 1] >= 0xA0);
    if (ok && len == 4) ok = !(c == 0xF0 && b[i + 1] < 0x90) && !(c == 0xF4 && b[i + 1] >= 0x90) && c <= 0xF4;
    if (ok && len == 1 && (c < 0x20 || c == 0x7F)) ok = false;
    if (ok) {
      out.append(name, i, len);
      i += len;
    } else {
      out += kReplacement;
      i += 1;
    }
  }
  return out;
}

TDialog* Get(HWND hwnd) { return static_cast<TDialog*>(GetProp(hwnd, kProp)); }

bool Match(const char* p, const char* s) {
  for (; *p; ++p, ++s) {
    if (*p == '*') {
      while (p[1] == '*') ++p;
      for (const char* t = s;; ++t) {
        if (Match(p + 1, t)) return true;
        if (!*t) return false;
      }
    }
    if (!*s) return false;
    if (*p != '?' && std::tolower(static_cast<unsigned char>(*p)) != std::tolower(static_cast<unsigned char>(*s)))
      return false;
  }
  return *s == 0;
}

std::string WindowText(HWND h) {
  int n = GetWindowTextLength(h);
  std::string s(static_cast<size_t>(n) + 1, '\0');
  GetWindowText(h, s.data(), n + 1);
  s.resize(static_cast<size_t>(n));
  return s;
}

std::string CurrentPatterns(TDialog* d) {
  if (!d->Pattern.empty()) return d->Pattern;
  auto& f = d->Params->Filters;
  int i = d->Params->FilterIndex - 1;
  if (i < 0 || i >= static_cast<int>(f.size())) return "*";
  return f[static_cast<size_t>(i)].second;
}

void Fill(TDialog* d) {
  d->Entries.clear();
  std::error_code ec;
  std::vector<std::string> folders, files;
  std::string patterns = CurrentPatterns(d);
  for (fs::directory_iterator it(d->Folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code e2;
    if (it->is_directory(e2))
      folders.push_back(name);
    else if (MatchesFilePattern(name, patterns))
      files.push_back(name);
  }
  auto noCase = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
    });
  };
  std::sort(folders.begin(), folders.end(), noCase);
  std::sort(files.begin(), files.end(), noCase);
  HWND list = GetDlgItem(d->Wnd, kList);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  for (auto& f : folders) {
    d->Entries.emplace_back(f, true);
    std::string shown = "[" + Shown(f) + "]";
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  for (auto& f : files) {
    d->Entries.emplace_back(f, false);
    std::string shown = Shown(f);
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  d->Picked.clear();
  d->PickedText.clear();
  SetWindowText(GetDlgItem(d->Wnd, kFolder), Shown(d->Folder).c_str());
}

void Navigate(TDialog* d, const std::string& folder) {
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(folder), ec);
  if (ec || !fs::is_directory(p, ec)) {
    MessageBox(d->Wnd, (folder + "\nPath does not exist.").c_str(), WindowText(d->Wnd).c_str(), MB_OK | MB_ICONWARNING);
    return;
  }
  d->Folder = p.string();
  Fill(d);
}

std::string Resolve(TDialog* d, const std::string& name) {
  fs::path p(name);
  if (p.is_relative()) p = fs::path(d->Folder) / p;
  return p.lexically_normal().string();
}

// The names in the name field: one, or several in double quotes.
std::vector<std::string> Names(const std::string& text) {
  std::vector<std::string> out;
  if (text.find('"') == std::string::npos) {
    size_t a = text.find_first_not_of(' '), b = text.find_last_not_of(' ');
    if (a != std::string::npos) out.push_back(text.substr(a, b - a + 1));
    return out;
  }
  size_t p = 0;
  while ((p = text.find('"', p)) != std::string::npos) {
    size_t e = text.find('"', p + 1);
    if (e == std::string::npos) break;
    if (e > p + 1) out.push_back(text.substr(p + 1, e - p - 1));
    p = e + 1;
  }
  return out;
}

void Accept(TDialog* d) {
  TFileDialogParams& prm = *d->Params;
  HWND nameEdit = GetDlgItem(d->Wnd, kName);
  const std::string typed = WindowText(nameEdit);
  // Files picked in the list are taken by their own names, whatever characters those hold.
  const bool picked = !d->Picked.empty() && typed == d->PickedText;
  std::vector<std::string> names = picked ? d->Picked : Names(typed);
  if (names.empty()) {
    // Enter on a folder in the list opens it
    int sel = static_cast<int>(SendMessage(GetDlgItem(d->Wnd, kList), LB_GETCARETINDEX, 0, 0));
    if (sel >= 0 && sel < static_cast<int>(d->Entries.size()) && d->Entries[static_cast<size_t>(sel)].second)
      Navigate(d, Resolve(d, d->Entries[static_cast<size_t>(sel)].first));
    return;
  }
  std::string title = WindowText(d->Wnd);
  if (names.size() == 1 && !picked) {
    const std::string& n = names[0];
    std::error_code ec;
    if (n.find_first_of("*?") != std::string::npos) {
      // a pattern filters the list
      d->Pattern = n;
      SetWindowText(nameEdit, "");
      Fill(d);
      return;
    }
    if (fs::is_directory(Resolve(d, n), ec)) {
      SetWindowText(nameEdit, "");
      Navigate(d, Resolve(d, n));
      return;
    }
  }
  if (!prm.MultiSelect && names.size() > 1) names.resize(1);
  std::vector<std::string> files;
  for (auto n : names) {
    if (!picked && !prm.DefaultExt.empty() && fs::path(n).extension().empty()) n += "." + prm.DefaultExt;
    std::string path = Resolve(d, n);
    std::error_code ec;
    bool exists = fs::exists(path, ec);
    if (prm.PathMustExist && !fs::is_directory(fs::path(path).parent_path(), ec)) {
      MessageBox(d->Wnd, (path + "\nPath does not exist.\nCheck the path and try again.").c_str(), title.c_str(),
                 MB_OK | MB_ICONWARNING);
      return;
    }
    if (prm.FileMustExist && !exists) {
      MessageBox(d->Wnd, (n + "\nFile not found.\nCheck the file name and try again.").c_str(), title.c_str(),
                 MB_OK | MB_ICONWARNING);
      return;
    }
    if (prm.Save && prm.OverwritePrompt && exists &&
        MessageBox(d->Wnd, (n + " already exists.\nDo you want to replace it?").c_str(), title.c_str(),
                   MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
    files.push_back(path);
  }
  prm.Files = files;
  d->Result = IDOK;
}

void SelectionToName(TDialog* d) {
  HWND list = GetDlgItem(d->Wnd, kList);
  std::vector<std::string> picked;
  bool multi = d->Params->MultiSelect;
  if (multi) {
    int n = static_cast<int>(SendMessage(list, LB_GETSELCOUNT, 0, 0));
    std::vector<int> sel(static_cast<size_t>(std::max(n, 0)));
    if (n > 0) SendMessage(list, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(sel.data()));
    for (int i : sel)
      if (!d->Entries[static_cast<size_t>(i)].second) picked.push_back(d->Entries[static_cast<size_t>(i)].first);
  } else {
    int i = static_cast<int>(SendMessage(list, LB_GETCURSEL, 0, 0));
    if (i >= 0 && !d->Entries[static_cast<size_t>(i)].second) picked.push_back(d->Entries[static_cast<size_t>(i)].first);
  }
  if (picked.empty()) return;
  std::string text;
  if (picked.size() == 1)
    text = Shown(picked[0]);
  else
    for (auto& p : picked) text += (text.empty() ? "\"" : " \"") + Shown(p) + "\"";
  d->Picked = picked;
  d->PickedText = text;
  SetWindowText(GetDlgItem(d->Wnd, kName), text.c_str());
}

LRESULT DialogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  TDialog* d = Get(hwnd);
  switch (msg) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      HDC dc = BeginPaint(hwnd, &ps);
      RECT rc{};
      GetClientRect(hwnd, &rc);
      FillRect(dc, &rc, GetSysColorBrush(COLOR_BTNFACE));
      if (d) {
        HGDIOBJ old = SelectObject(dc, d->Font ? d->Font : GetStockObject(DEFAULT_GUI_FONT));
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        TextOut(dc, 8, 12, "Look in:", 8);
        TextOut(dc, 8, 234, "File name:", 10);
        TextOut(dc, 8, 262, "Files of type:", 14);
        SelectObject(dc, old);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_CLOSE:
      if (d) d->Result = IDCANCEL;
      return 0;
    case WM_COMMAND: {
      if (!d) return 0;
      WORD id = LOWORD(wp), code = HIWORD(wp);
      if (id == IDOK && code == BN_CLICKED) Accept(d);
      if (id == IDCANCEL && code == BN_CLICKED) d->Result = IDCANCEL;
      if (id == kUp && code == BN_CLICKED) Navigate(d, fs::path(d->Folder).parent_path().string());
      if (id == kList && code == LBN_SELCHANGE) SelectionToName(d);
      if (id == kList && code == LBN_DBLCLK) {
        int i = static_cast<int>(SendMessage(GetDlgItem(hwnd, kList), LB_GETCARETINDEX, 0, 0));
        if (i >= 0 && i < static_cast<int>(d->Entries.size())) {
          if (d->Entries[static_cast<size_t>(i)].second) {
            SetWindowText(GetDlgItem(hwnd, kName), "");
            Navigate(d, Resolve(d, d->Entries[static_cast<size_t>(i)].first));
          } else {
            SelectionToName(d);
            Accept(d);
          }
        }
      }
      if (id == kTypes && code == LBN_SELCHANGE) {
        d->Params->FilterIndex = static_cast<int>(SendMessage(GetDlgItem(hwnd, kTypes), LB_GETCURSEL, 0, 0)) + 1;
        d->Pattern.clear();
        Fill(d);
      }
      return 0;
    }
    default: return DefWindowProc(hwnd, msg, wp, lp);
  }
}

void RegisterDialogClass() {
  WNDCLASSEX wc{};
  wc.cbSize = sizeof(wc);
  if (GetClassInfoEx(nullptr, kClass, &wc)) return;
  wc = WNDCLASSEX{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = &DialogProc;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = kClass;
  RegisterClassEx(&wc);
}

HWND Child(HWND parent, const char* cls, const char* text, DWORD style, int x, int y, int w, int h, int id,
           HFONT font, DWORD exStyle = 0) {
  HWND c = CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, w, h, parent,
                          reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
  SendMessage(c, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  return c;
}

}  // namespace stdctl_filedlg

bool MatchesFilePattern(const std::string& name, const std::string& patterns) {
  size_t p = 0;
  while (p <= patterns.size()) {
    size_t e = patterns.find(';', p);
    std::string one = patterns.substr(p, e == std::string::npos ? std::string::npos : e - p);
    size_t a = one.find_first_not_of(' '), b = one.find_last_not_of(' ');
    if (a != std::string::npos) {
      one = one.substr(a, b - a + 1);
      if (one == "*.*" || stdctl_filedlg::Match(one.c_str(), name.c_str())) return true;
    }
    if (e == std::string::npos) break;
    p = e + 1;
  }
  return false;
}

bool RunFileDialog(TFileDialogParams& Params) {
  using namespace stdctl_filedlg;
  RegisterStdControls();
  RegisterDialogClass();
  auto d = std::make_unique<TDialog>();
  d->Params = &Params;
  Params.Files.clear();
  NONCLIENTMETRICS ncm{};
  ncm.cbSize = sizeof(ncm);
  SystemParametersInfo(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0);
  HFONT font = CreateFontIndirect(&ncm.lfMessageFont);
  d->Font = font;
  std::string title = !Params.Title.empty() ? Params.Title : Params.Save ? "Save As" : "Open";
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
  DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
  RECT wr{0, 0, 440, 330};
  AdjustWindowRectEx(&wr, style, FALSE, exStyle);
  int w = wr.right - wr.left, h = wr.bottom - wr.top;
  HWND root = Params.Owner ? GetAncestor(Params.Owner, GA_ROOT) : nullptr;
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (root) GetWindowRect(root, &area);
  HWND dlg = CreateWindowEx(exStyle, kClass, title.c_str(), style, area.left + (area.right - area.left - w) / 2,
                            area.top + (area.bottom - area.top - h) / 2, w, h, root, nullptr, nullptr, nullptr);
  if (!dlg) {
    DeleteObject(font);
    return false;
  }
  d->Wnd = dlg;
  SetProp(dlg, kProp, d.get());
  Child(dlg, WC_EDIT, "", ES_AUTOHSCROLL | ES_READONLY, 90, 8, 270, 22, kFolder, font, WS_EX_CLIENTEDGE);
  Child(dlg, WC_BUTTON, "&Up", WS_TABSTOP | BS_PUSHBUTTON, 366, 7, 66, 24, kUp, font);
  Child(dlg, WC_LISTBOX, "",
        WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT | (Params.MultiSelect ? LBS_EXTENDEDSEL : 0), 8,
        38, 424, 184, kList, font, WS_EX_CLIENTEDGE);
  HWND name = Child(dlg, WC_EDIT, "", WS_TABSTOP | ES_AUTOHSCROLL, 100, 230, 250, 22, kName, font, WS_EX_CLIENTEDGE);
  HWND types = Child(dlg, WC_LISTBOX, "", WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, 100, 258, 250,
                     60, kTypes, font, WS_EX_CLIENTEDGE);
  Child(dlg, WC_BUTTON, Params.Save ? "&Save" : "&Open", WS_TABSTOP | BS_DEFPUSHBUTTON, 358, 229, 74, 24, IDOK, font);
  Child(dlg, WC_BUTTON, "Cancel", WS_TABSTOP | BS_PUSHBUTTON, 358, 258, 74, 24, IDCANCEL, font);
  if (Params.Filters.empty()) Params.Filters.push_back({"All files (*.*)", "*"});
  for (auto& f : Params.Filters) SendMessage(types, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.first.c_str()));
  if (Params.FilterIndex < 1 || Params.FilterIndex > static_cast<int>(Params.Filters.size())) Params.FilterIndex = 1;
  SendMessage(types, LB_SETCURSEL, static_cast<WPARAM>(Params.FilterIndex - 1), 0);
  // the starting folder: asked for, that of the proposed name, or the current one
  std::error_code ec;
  fs::path start = !Params.InitialDir.empty() ? fs::path(Params.InitialDir) : fs::path();
  fs::path proposed(Params.FileName);
  if (start.empty() && proposed.has_parent_path()) start = proposed.parent_path();
  if (start.empty() || !fs::is_directory(start, ec)) start = fs::current_path(ec);
  d->Folder = fs::weakly_canonical(start, ec).string();
  Fill(d.get());
  SetWindowText(name, proposed.filename().string().c_str());
  ShowWindow(dlg, SW_SHOW);
  SetActiveWindow(dlg);
  SetFocus(name);
  SendMessage(name, EM_SETSEL, 0, -1);
  TDialog* s = d.get();
  RunModalLoop(dlg, root, [s] { return s->Result != 0; });
  bool ok = s->Result == IDOK;
  RemoveProp(dlg, kProp);
  DestroyWindow(dlg);
  DeleteObject(font);
  return ok;
}
