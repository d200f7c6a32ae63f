// Text: fonts realized with FreeType and fontconfig, metrics, measuring and glyph output.
#include "TextInternal.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_SYNTHESIS_H

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
// Clang reports sanitizers through __has_feature. The test is nested because a compiler without
// that macro could not parse the call in the same #if.
#define VC_LEAK_CHECKED 1
#endif
#endif
#if !defined(VC_LEAK_CHECKED) && defined(__SANITIZE_ADDRESS__)
#define VC_LEAK_CHECKED 1
#endif
#ifdef VC_LEAK_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

using namespace gdi_detail;

namespace {

// The handle is created once, on first use. If initialization fails it stays null, FT_New_Face
// then reports an error, and OpenFile records that as a null face.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    FT_Init_FreeType(&l);
    return l;
  }();
  return lib;
}

// fontconfig's configuration, loaded on first use and released at exit, so that its caches are
// not left allocated when the process ends.
void EnsureFontconfig() {
  static struct TFontconfig {
    TFontconfig() {
#ifdef VC_LEAK_CHECKED
      // Parts of what fontconfig parses are held where a leak checker cannot follow them until
      // FcFini frees them: loading is kept out of its view, and nothing else of the library is.
      __lsan::ScopedDisabler unseen;
#endif
      FcInit();
    }
    // The cached TFaceFile entries copy weight and slant out of the patterns, so they hold no
    // pointer into data that FcFini frees.
    ~TFontconfig() { FcFini(); }
  } config;
}

// What fontconfig actually matched for a request, which may differ from what was asked. Face is
// borrowed from OpenFile's cache and may be shared by several entries; it is null when the file
// could not be opened.
struct TFaceFile {
  FT_Face Face = nullptr;
  int Weight = 0;  // fontconfig weight of the file
  bool Italic = false;
};

// A null pointer gives an empty string. The cast to unsigned char is needed because tolower is
// undefined for negative values, which a plain char can hold for bytes from 0x80 up.
std::string Lower(const char* s) {
  std::string r(s ? s : "");
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Windows face names the system asks for, mapped to installed faces with close metrics.
std::string MapFaceName(const char* name, BYTE pitchAndFamily) {
  // Keys must be in lower case, because the lookup uses the result of Lower.
  static const std::map<std::string, std::string> map = {
      {"", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"microsoft sans serif", "Liberation Sans"},
      {"ms shell dlg", "Liberation Sans"},
      {"ms shell dlg 2", "Liberation Sans"},
      {"tahoma", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"segoe ui", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"system", "Liberation Sans"},
      {"trebuchet ms", "Liberation Sans"},
      {"calibri", "Liberation Sans"},
      {"arial narrow", "Liberation Sans Narrow"},
      {"verdana", "DejaVu Sans"},
      {"dejavu sans", "DejaVu Sans"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
      {"lucida console", "Liberation Mono"},
      {"consolas", "Liberation Mono"},
      {"fixedsys", "Liberation Mono"},
      {"terminal", "Liberation Mono"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
      {"ms serif", "Liberation Serif"},
      {"georgia", "Liberation Serif"},
      {"cambria", "Liberation Serif"},
      {"marlett", "DejaVu Sans"},
      {"wingdings", "DejaVu Sans"},
      {"symbol", "DejaVu Sans"},
  };
  std::string key = Lower(name);
  auto it = map.find(key);
  if (it != map.end()) {
    // With no name given, the pitch and family bits choose the face. Pitch is tested first, so
    // FIXED_PITCH together with FF_ROMAN gives the monospaced face.
    if (key.empty() && (pitchAndFamily & 3) == FIXED_PITCH) return "Liberation Mono";
    if (key.empty() && (pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
    return it->second;
  }
  // A name outside the table goes on to fontconfig with its case unchanged, and fontconfig's
  // matching picks the nearest installed family.
  return name;
}

// One FreeType face per font file and index, opened once.
FT_Face OpenFile(const char* file, int index) {
  // Requests that resolve to the same file share one FT_Face, and with it the pixel size and
  // transform last set on it. Code that loads a glyph must therefore set both first, as
  // TRealFont::Glyph does through SetSize.
  static std::map<std::string, FT_Face> byFile;
  std::string fk = std::string(file) + "#" + std::to_string(index);
  auto f = byFile.find(fk);
  if (f != byFile.end()) return f->second;
  FT_Face face = nullptr;
  if (FT_New_Face(Library(), file, index, &face) != 0) face = nullptr;
  // A failure is stored as null too, so a file that cannot be opened is not tried again.
  byFile[fk] = face;
  return face;
}

// Finds the closest installed file for a family and style and remembers the answer. The returned
// pointer is never null, but its Face can be. It stays valid as the cache grows, because the map
// holds each entry through a unique_ptr.
TFaceFile* OpenFace(const std::string& family, bool bold, bool italic) {
  static std::map<std::string, std::unique_ptr<TFaceFile>> byRequest;
  // The style suffix keeps the variants apart: "Liberation Sans|", "Liberation Sans|b",
  // "Liberation Sans|i" and "Liberation Sans|bi" are four entries.
  std::string key = family + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto it = byRequest.find(key);
  if (it != byRequest.end()) return it->second.get();
  EnsureFontconfig();
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitution steps must come before FcFontMatch: they apply the configured aliases and
  // fill in the properties the request left open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  // The match is the nearest font, not necessarily one with the asked weight or slant. The real
  // values are read back below so that RealizeFont can tell whether bold must be synthesized.
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  auto face = std::make_unique<TFaceFile>();
  if (match) {
    FcChar8* file = nullptr;
    int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    FcPatternGetString(match, FC_FILE, 0, &file);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    // The file string belongs to the match pattern, so the face has to be opened before the
    // pattern is destroyed.
    if (file) face->Face = OpenFile(reinterpret_cast<char*>(file), index);
    face->Weight = weight;
    face->Italic = slant != FC_SLANT_ROMAN;
    FcPatternDestroy(match);
  }
  TFaceFile* p = face.get();
  byRequest[key] = std::move(face);
  return p;
}

// A face for a character that neither the realized face nor its fallback has: the faces found so
// far first, then fontconfig's list of installed faces sorted by closeness to a plain sans face
// that covers the character. Null when no installed face has it.
FT_Face FaceForChar(uint32_t cp) {
  // Answers are kept per character, null included, so a character that no installed face has costs
  // one search only.
  static std::map<uint32_t, FT_Face> byChar;
  static std::vector<FT_Face> found;
  auto it = byChar.find(cp);
  if (it != byChar.end()) return it->second;
  FT_Face face = nullptr;
  // Trying faces that already helped avoids a fontconfig sort for each new character of the same
  // script.
  for (FT_Face f : found)
    if (FT_Get_Char_Index(f, cp)) {
      face = f;
      break;
    }
  if (!face) {
    EnsureFontconfig();
    FcPattern* pat = FcPatternCreate();
    FcCharSet* want = FcCharSetCreate();
    FcCharSetAddChar(want, cp);
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    FcPatternAddCharSet(pat, FC_CHARSET, want);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res;
    // FcFalse turns trimming off, so the list keeps fonts whose characters are already covered by
    // fonts sorted before them.
    FcFontSet* set = FcFontSort(nullptr, pat, FcFalse, nullptr, &res);
    for (int i = 0; set && i < set->nfont && !face; ++i) {
      FcCharSet* has = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      // Sorting orders the fonts but does not drop those lacking the character, so coverage is
      // checked one by one. The charset and file name are owned by the pattern and must not be
      // freed here.
      if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch || !FcCharSetHasChar(has, cp))
        continue;
      if (FcPatternGetString(set->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
      FcPatternGetInteger(set->fonts[i], FC_INDEX, 0, &index);
      FT_Face f = OpenFile(reinterpret_cast<char*>(file), index);
      // The opened face is asked again, because Glyph relies on FreeType's character map and not
      // on fontconfig's record of the coverage.
      if (f && FT_Get_Char_Index(f, cp)) face = f;
    }
    if (set) FcFontSetDestroy(set);
    FcCharSetDestroy(want);
    FcPatternDestroy(pat);
    if (face && std::find(found.begin(), found.end(), face) == found.end()) found.push_back(face);
  }
  byChar[cp] = face;
  return face;
}

// Rounds up, but forgives floating-point noise just above a whole number: 12.3 gives 13, while
// 12.0000000001 gives 12 and not 13.
int Ceil26(double v) { return static_cast<int>(std::ceil(v - 1e-6)); }

// Sets the pixel size and the rotation that the next FT_Load_Char on this face will use. Matrix
// entries are 16.16 fixed point, so 65536 is 1.0; a quarter turn gives xx = 0, xy = -65536, yx =
// 65536, yy = 0. An angle of 0 clears the transform, since the shared face may still carry one
// from another font.
void SetSize(int ppemX, int ppem, double angle, FT_Face face) {
  FT_Set_Pixel_Sizes(face, FT_UInt(ppemX), FT_UInt(ppem));
  if (angle != 0) {
    FT_Matrix m;
    double c = std::cos(angle), s = std::sin(angle);
    m.xx = FT_Fixed(c * 65536);
    m.xy = FT_Fixed(-s * 65536);
    m.yx = FT_Fixed(s * 65536);
    m.yy = FT_Fixed(c * 65536);
    FT_Set_Transform(face, &m, nullptr);
  } else {
    FT_Set_Transform(face, nullptr, nullptr);
  }
}

}  // namespace

namespace gdi_detail {

// Guards the font and glyph caches and the state of the shared FT_Face objects. It has to be
// recursive: Tabbed holds it while calling GetTextExtentPoint32 and ExtTextOut, which lock it
// again.
std::recursive_mutex& TextLock() {
  static std::recursive_mutex m;
  return m;
}

// The symbols the caption-glyph face draws for its letters and digits, from a face that has them.
uint32_t MarlettSymbol(uint32_t cp) {
  // Characters without an entry pass through unchanged. Glyph looks the result up in the realized
  // face, and its usual fallbacks still apply if that face lacks the symbol.
  switch (cp) {
    case '0': return 0x2581;  // minimize bar
    case '1': return 0x25A1;  // maximize box
    case '2': return 0x2750;  // restore boxes
    case '3': return 0x25C0;  // arrows left, right, up, down
    case '4': return 0x25B6;
    case '5': return 0x25B2;
    case '6': return 0x25BC;
    case '8': return 0x25B8;  // sub-menu arrow
    case 'a': return 0x2713;  // check
    case 'h': return 0x2022;  // bullet
    case 'r': return 0x2715;  // close cross
    case 's': return 0x003F;  // help
    default: return cp;
  }
}

// Renders a character on first use and caches it under the key as asked, before any Marlett
// mapping. A glyph that cannot be loaded is cached too, with an empty bitmap, so drawing it does
// nothing and the load is not repeated.
const TGlyph& TRealFont::Glyph(uint32_t key) {
  auto it = Glyphs.find(key);
  if (it != Glyphs.end()) return it->second;
  uint32_t cp = Marlett ? MarlettSymbol(key) : key;
  TGlyph g;
  FT_Face face = static_cast<FT_Face>(Face);
  // Glyph index 0 is FreeType's answer for a missing character. The order is the realized face,
  // then Fallback, then, from 0x80 up, a search of the installed faces. If none has it, the
  // realized face draws its own missing-glyph shape.
  if (face && FT_Get_Char_Index(face, cp) == 0) {
    // a character the face lacks is drawn from a face that has it
    if (Fallback && FT_Get_Char_Index(static_cast<FT_Face>(Fallback), cp))
      face = static_cast<FT_Face>(Fallback);
    else if (FT_Face other = cp >= 0x80 ? FaceForChar(cp) : nullptr)
      face = other;
  }
  if (face) {
    // Unrotated advance and box first: layout never depends on the angle.
    FT_Int32 load = FT_LOAD_DEFAULT | (Mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    // The size is set on each cache miss because fonts of other sizes may have used this same face
    // since.
    SetSize(PpemX, Ppem, 0, face);
    if (FT_Load_Char(face, cp, load) == 0) {
      if (SynthBold) FT_GlyphSlot_Embolden(face->glyph);
      // FreeType measures in 1/64 pixel. The advance rounds to nearest: 480 (7.5 pixels) gives 8.
      // The left bearing rounds down and the width rounds up: 390 (about 6.1 pixels) gives 7.
      g.Advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
      g.BoxLeft = static_cast<int>(face->glyph->metrics.horiBearingX >> 6);
      g.BoxWidth = static_cast<int>((face->glyph->metrics.width + 63) >> 6);
      // The transform takes effect on loading, so a turned glyph is loaded a second time for its
      // bitmap, while the advance and box from the upright load are kept. If the second load
      // fails, the glyph keeps those metrics and has no bitmap.
      if (Angle != 0) {
        SetSize(PpemX, Ppem, Angle, face);
        if (FT_Load_Char(face, cp, load) != 0) goto done;
        if (SynthBold) FT_GlyphSlot_Embolden(face->glyph);
      }
      if (FT_Render_Glyph(face->glyph, Mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
        const FT_Bitmap& bm = face->glyph->bitmap;
        g.Left = face->glyph->bitmap_left;
        g.Top = face->glyph->bitmap_top;
        g.W = static_cast<int>(bm.width);
        g.H = static_cast<int>(bm.rows);
        g.Cov.resize(size_t(g.W) * g.H);
        for (int y = 0; y < g.H; ++y) {
          // Rows are stepped by pitch and not by width, because a bitmap row can be padded and a
          // mono row packs eight pixels into a byte.
          const unsigned char* row = bm.buffer + y * bm.pitch;
          for (int x = 0; x < g.W; ++x) {
            // Mono bitmaps hold the leftmost pixel in the highest bit: x = 10 reads byte 1, bit 5.
            // The bits are widened to 0 or 255 so that drawing sees one coverage format for both
            // modes.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            g.Cov[size_t(y) * g.W + x] = v;
          }
        }
      }
    }
  }
done:
  // Leaves the shared face without a rotation, on the failure path through the goto as well.
  if (Angle != 0 && face) FT_Set_Transform(face, nullptr, nullptr);
  return Glyphs.emplace(key, std::move(g)).first->second;
}

// Turns a logical font into a face, pixel sizes and metrics, once per distinct LOGFONT. The
// returned reference stays valid while the cache grows, because entries are held by unique_ptr.
// Callers in this document hold TextLock while they use it.
TRealFont& RealizeFont(HFONT font) {
  static std::map<std::string, std::unique_ptr<TRealFont>> cache;
  HFONT__* fo = FontOf(font);
  LOGFONT lf = fo ? fo->Lf : LOGFONT{};
  if (!fo) std::strcpy(lf.lfFaceName, "MS Sans Serif");
  // The key is the raw bytes of the fields before the name, plus the name in lower case. Names
  // differing only in case share an entry, and bytes left over after the name's terminator cannot
  // split one.
  std::string key(reinterpret_cast<const char*>(&lf), offsetof(LOGFONT, lfFaceName));
  key += Lower(lf.lfFaceName);
  auto it = cache.find(key);
  if (it != cache.end()) return *it->second;

  auto f = std::make_unique<TRealFont>();
  f->Lf = lf;
  bool bold = lf.lfWeight >= FW_SEMIBOLD;
  f->Family = MapFaceName(lf.lfFaceName, lf.lfPitchAndFamily);
  f->Marlett = Lower(lf.lfFaceName) == "marlett";
  TFaceFile* file = OpenFace(f->Family, bold, lf.lfItalic != 0);
  FT_Face face = file ? file->Face : nullptr;
  // A family whose file cannot be opened falls back to the default sans face. If that fails too,
  // Face stays null, and the font still gets metrics from the constants below.
  if (!face) {
    file = OpenFace("Liberation Sans", bold, lf.lfItalic != 0);
    face = file ? file->Face : nullptr;
  }
  f->Face = face;
  TFaceFile* fb = OpenFace("DejaVu Sans", bold, false);
  // The fallback is dropped when it is the very face already in use, since searching it again
  // could not find more.
  f->Fallback = fb && fb->Face != face ? fb->Face : nullptr;
  // Bold is synthesized only when the matched file is lighter than demibold; a real bold file must
  // not be thickened twice.
  f->SynthBold = bold && file && file->Weight < FC_WEIGHT_DEMIBOLD;
  f->Mono = lf.lfQuality == NONANTIALIASED_QUALITY;
  // The escapement is in tenths of a degree, so 900 becomes pi / 2.
  f->Angle = lf.lfEscapement * M_PI / 1800.0;

  // Values in font units that stand in when no face could be opened, for an em of 2048.
  double upem = 2048, winAsc = 1854, winDesc = 434, lineGap = 67, avg = 1176, maxAdv = 2048;
  double hheaAsc = 1854, hheaDesc = 434;
  double ulPos = -217, ulThick = 150, strike = 530;
  if (face) {
    upem = face->units_per_EM ? face->units_per_EM : 2048;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
    hheaAsc = face->ascender;
    // FreeType gives the descender as a negative number below the baseline; here descents are
    // positive.
    hheaDesc = -face->descender;
    // FreeType marks a font without an OS/2 table by version 0xFFFF. The face's own ascender and
    // descender then serve, with half an em as the average width.
    if (os2 && os2->version != 0xFFFF) {
      winAsc = os2->usWinAscent;
      winDesc = os2->usWinDescent;
      avg = os2->xAvgCharWidth;
      strike = os2->yStrikeoutPosition;
    } else {
      winAsc = hheaAsc;
      winDesc = hheaDesc;
      avg = upem / 2;
    }
    lineGap = hhea ? hhea->Line_Gap : 0;
    maxAdv = face->max_advance_width;
    ulPos = face->underline_position;
    ulThick = face->underline_thickness;
    f->FixedPitch = FT_IS_FIXED_WIDTH(face);
  }
  // Negative heights give the em size, positive ones the cell size (ascent + descent).
  double ppem;
  // With an em of 2048, an ascent of 1854 and a descent of 434, a height of -12 gives 12 pixels
  // per em, and a height of 20 gives 20 * 2048 / 2288 = 17.9, rounded to 18. A height of 0 is
  // treated as a cell of 16.
  if (lf.lfHeight < 0) ppem = -lf.lfHeight;
  else if (lf.lfHeight > 0) ppem = lf.lfHeight * upem / (winAsc + winDesc);
  else ppem = 16 * upem / (winAsc + winDesc);
  f->Ppem = std::max(1, static_cast<int>(std::lround(ppem)));
  double scale = f->Ppem / upem;
  f->Ascent = Ceil26(winAsc * scale);
  f->Descent = Ceil26(winDesc * scale);
  if (lf.lfHeight > 0) {
    // The cell is exactly the asked height.
    int extra = lf.lfHeight - (f->Ascent + f->Descent);
    // Rounding ascent and descent up separately can miss the asked height. For height 20 in the
    // example above they come to 17 and 4; the extra of -1 goes to the ascent, giving 16 + 4 = 20,
    // and the descent is left as it was.
    f->Ascent += extra;
  }
  f->Height = f->Ascent + f->Descent;
  f->InternalLeading = std::max(0, f->Height - f->Ppem);
  // The line gap less the amount by which the win cell is already taller than the hhea one. A
  // result below zero is clamped to 0 on the next line.
  double ext = lineGap - ((winAsc + winDesc) - (hheaAsc + hheaDesc));
  f->ExternalLeading = std::max(0, static_cast<int>(std::lround(ext * scale)));
  f->AveCharWidth = std::max(1, static_cast<int>(std::lround(avg * scale)));
  f->PpemX = f->Ppem;
  if (lf.lfWidth > 0 && f->AveCharWidth > 0) {
    // A requested width stretches the glyphs horizontally only: with 18 pixels per em, a natural
    // average of 10 and a request of 5, PpemX becomes 9. The average width is then reported
    // exactly as asked.
    f->PpemX = std::max(1, static_cast<int>(std::lround(double(f->Ppem) * lf.lfWidth / f->AveCharWidth)));
    f->AveCharWidth = lf.lfWidth;
  }
  f->MaxCharWidth = std::max(1, static_cast<int>(std::lround(maxAdv * f->PpemX / upem)));
  // The font gives the underline position as negative below the baseline; the sign is turned
  // because bands are placed with down as positive. The minimum of 1 keeps lines visible at small
  // sizes.
  f->UnderlinePos = std::max(1, static_cast<int>(std::lround(-ulPos * scale)));
  f->UnderlineThick = std::max(1, static_cast<int>(std::lround(ulThick * scale)));
  f->StrikePos = std::max(1, static_cast<int>(std::lround(strike * scale)));
  if (f->SynthBold) f->AveCharWidth += 1;
  // The reference is taken before the move, which leaves f null.
  TRealFont& ref = *f;
  cache[key] = std::move(f);
  return ref;
}

TRealFont& RealizeDCFont(HDC__* dc) { return RealizeFont(dc->S.Font); }

// Decodes the character starting at byte i, which must be below len, and puts the bytes used in n.
// For E2 82 AC it goes 0x2, 0x82, 0x20AC with n = 3. A stray continuation byte, a sequence cut off
// by len or a wrong byte inside one gives 0xFFFD with n = 1, so loops always advance and resume at
// the next byte.
uint32_t DecodeUtf8At(const char* s, int len, int i, int& n) {
  auto b = static_cast<unsigned char>(s[i]);
  uint32_t cp = b;
  n = 1;
  if (b < 0x80) return cp;
  if (b >= 0xF0 && b < 0xF8) {
    cp = b & 7;
    n = 4;
  } else if (b >= 0xE0) {
    cp = b & 15;
    n = 3;
  } else if (b >= 0xC0) {
    cp = b & 31;
    n = 2;
  } else {
    return 0xFFFD;
  }
  if (i + n > len) {
    n = 1;
    return 0xFFFD;
  }
  for (int k = 1; k < n; ++k) {
    auto cb = static_cast<unsigned char>(s[i + k]);
    if ((cb & 0xC0) != 0x80) {
      n = 1;
      return 0xFFFD;
    }
    cp = (cp << 6) | (cb & 0x3F);
  }
  return cp;
}

// Offset gets one entry more than Cp, the closing length, so character i covers bytes Offset[i] up
// to Offset[i + 1]. "a" followed by the euro sign gives offsets 0, 1, 4. A null text is empty, and
// a negative length means the text ends at its terminator.
TChars DecodeUtf8(const char* s, int len) {
  TChars c;
  if (!s) len = 0;
  else if (len < 0) len = static_cast<int>(std::strlen(s));
  int i = 0;
  while (i < len) {
    int n = 1;
    c.Cp.push_back(DecodeUtf8At(s, len, i, n));
    c.Offset.push_back(i);
    i += n;
  }
  c.Offset.push_back(len);
  return c;
}

// Adds font advances and character extra only; the space justification that Advances applies is
// not included.
int TextWidth(HDC__* dc, TRealFont& f, const uint32_t* cp, size_t n) {
  int w = 0;
  for (size_t i = 0; i < n; ++i) w += f.Advance(cp[i]) + dc->S.CharExtra;
  return w;
}

// Draws glyphs from a pen start on the baseline, given in surface pixels, or collects their pixels
// when a path is open. The advances come from the caller, so spacing is settled before this point.
// The clip, if given, narrows the DC's effective clip and is in surface coordinates too.
void DrawGlyphRun(HDC__* dc, TRealFont& f, const uint32_t* cp, const int* adv, size_t n, double x, double y,
                  const RECT* clip) {
  TSurface* s = dc->Surface();
  if (!s) return;
  const TRegion& eff = dc->EffectiveClip();
  TRegion limited;
  const TRegion* region = &eff;
  if (clip) {
    limited = eff.Intersect(*clip);
    region = &limited;
  }
  if (region->Empty()) return;
  bool inPath = dc->S.Path.State == TPathData::TState::Open;
  uint32_t fg = DCPixel(dc, dc->S.TextColor);
  bool mono = dc->Mono();
  double c = std::cos(f.Angle), sn = std::sin(f.Angle);
  double pos = 0;
  std::map<int, std::vector<std::pair<int, int>>> pathRows;
  for (size_t i = 0; i < n; ++i) {
    const TGlyph& g = f.Glyph(cp[i]);
    // Each position is rounded from the exact running sum, so rounding errors do not add up along
    // a turned line. Surface y grows downward, hence the minus for the sine.
    int px = static_cast<int>(std::lround(x + pos * c)), py = static_cast<int>(std::lround(y - pos * sn));
    pos += adv[i];
    for (int gy = 0; gy < g.H; ++gy) {
      // Top counts rows up from the baseline: with py = 20 and Top = 9 the first bitmap row lands
      // on row 11.
      int sy = py - g.Top + gy;
      const std::vector<int>* xs = region->Row(sy);
      if (!xs && !inPath) continue;
      // A surface row is fetched only for drawing, and then only for rows the clip region
      // contains. Path pixels are collected without regard to the clip's rows, so no row pointer
      // is taken for them.
      uint32_t* row = inPath ? nullptr : s->Row(sy);
      for (int gx = 0; gx < g.W; ++gx) {
        uint32_t a = g.Cov[size_t(gy) * g.W + gx];
        if (!a) continue;
        int sx = px + g.Left + gx;
        if (inPath) {
          // A path has no partial coverage, so pixels at least half covered count as inside, each
          // as an interval one pixel wide.
          if (a >= 128) pathRows[sy].emplace_back(sx, sx + 1);
          continue;
        }
        bool in = false;
        for (size_t k = 0; k < xs->size(); k += 2)
          if (sx >= (*xs)[k] && sx < (*xs)[k + 1]) {
            in = true;
            break;
          }
        if (!in) continue;
        uint32_t& d = row[sx];
        // On a mono surface or with a non-antialiased font a pixel is either set or left alone,
        // with the threshold at 128. Full coverage needs no blending either.
        if (mono || a == 255 || f.Mono) {
          if (a >= 128) d = fg;
          continue;
        }
        uint32_t out = 0;
        for (int ch = 0; ch < 24; ch += 8) {
          int dv = (d >> ch) & 0xFF, fv = (fg >> ch) & 0xFF;
          // Blends one channel, rounded to nearest. Division truncates toward zero, so the bias of
          // 127 takes the sign of the difference: from 0 to 255 at coverage 128 gives 128, and
          // from 255 to 0 gives 127. Equal values stay as they are.
          out |= uint32_t(dv + ((fv - dv) * int(a) + (fv > dv ? 127 : -127)) / 255) << ch;
        }
        d = out;  // GDI text leaves alpha at 0
      }
    }
  }
  if (inPath && !pathRows.empty()) {
    TRegion::TBuilder b;
    // The map yields rows in increasing y, which AddRow requires.
    for (auto& [yy, v] : pathRows) {
      std::sort(v.begin(), v.end());
      std::vector<int> xs;
      for (auto [a0, a1] : v) {
        // Overlapping or touching pixels are merged, since a row must hold disjoint intervals:
        // (3,4), (4,5), (4,5), (7,8) becomes 3, 5, 7, 8.
        if (!xs.empty() && xs.back() >= a0) xs.back() = std::max(xs.back(), a1);
        else {
          xs.push_back(a0);
          xs.push_back(a1);
        }
      }
      b.AddRow(yy, std::move(xs));
    }
    dc->S.Path.Extra = TRegion::Combine(dc->S.Path.Extra, b.Finish(), TRegion::TOp::Or);
  }
}

}  // namespace gdi_detail

// ---------------------------------------------------------------------------------------------
// Metrics and measuring

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  HDC__* d = DCOf(dc);
  if (!d || !tm) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TRealFont& f = RealizeDCFont(d);
  *tm = TEXTMETRIC{};
  tm->tmHeight = f.Height;
  tm->tmAscent = f.Ascent;
  tm->tmDescent = f.Descent;
  tm->tmInternalLeading = f.InternalLeading;
  tm->tmExternalLeading = f.ExternalLeading;
  tm->tmAveCharWidth = f.AveCharWidth;
  tm->tmMaxCharWidth = f.MaxCharWidth;
  // A weight of 0 means "don't care" in a LOGFONT; the metrics report a real weight instead.
  tm->tmWeight = f.Lf.lfWeight ? f.Lf.lfWeight : FW_NORMAL;
  tm->tmOverhang = 0;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = char(0xFF);
  tm->tmDefaultChar = 0x1F;
  tm->tmBreakChar = 0x20;
  tm->tmItalic = f.Lf.lfItalic;
  tm->tmUnderlined = f.Lf.lfUnderline;
  tm->tmStruckOut = f.Lf.lfStrikeOut;
  // TMPF_FIXED_PITCH set means a variable pitch font.
  BYTE family = f.Lf.lfPitchAndFamily & 0xF0;
  if (!family) family = f.FixedPitch ? FF_MODERN : FF_SWISS;
  tm->tmPitchAndFamily = BYTE(family | TMPF_TRUETYPE | TMPF_VECTOR | (f.FixedPitch ? 0 : TMPF_FIXED_PITCH));
  // DEFAULT_CHARSET is only meaningful as a request, so it is reported as ANSI_CHARSET.
  tm->tmCharSet = f.Lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : f.Lf.lfCharSet;
  return TRUE;
}

// Measures the text and finds how many of its bytes fit into maxExtent. A negative maxExtent means
// no limit. The returned size always covers the whole text, even when only part of it fits. An
// empty text may be null and still gets the font's height.
BOOL GetTextExtentExPoint(HDC dc, LPCSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  HDC__* d = DCOf(dc);
  if (!d || !size || (count > 0 && !text) || count < 0) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TRealFont& f = RealizeDCFont(d);
  int w = 0, fitBytes = 0;
  bool fitting = true;
  int breaks = 0;
  // Decoded on the way: long texts are measured without a copy.
  for (int i = 0, n = 1; i < count; i += n) {
    uint32_t cp = DecodeUtf8At(text, count, i, n);
    w += f.Advance(cp) + d->S.CharExtra;
    if (cp == ' ' && d->S.BreakCount > 0) {
      // BreakExtra is spread over the spaces, with the remainder going to the first ones: 7 pixels
      // over 3 breaks gives 3, 2, 2. Advances must use the same rule, or drawn text would not
      // match its measured width.
      w += d->S.BreakExtra / d->S.BreakCount + (breaks < d->S.BreakExtra % d->S.BreakCount ? 1 : 0);
      ++breaks;
    }
    // Counts and partial extents are per byte: a multi-byte character's bytes share its extent.
    if (dx)
      for (int b = i; b < i + n; ++b) dx[b] = w;
    // Once a character does not fit, counting stops for good, even if a later negative spacing
    // brings the width back under the limit. The count ends on a whole character.
    if (fitting && (maxExtent < 0 || w <= maxExtent)) fitBytes = i + n;
    else fitting = false;
  }
  if (fit) *fit = fitBytes;
  size->cx = w;
  size->cy = f.Height;
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentExPoint(dc, text, count, -1, nullptr, nullptr, size);
}

BOOL GetTextExtentPoint(HDC dc, LPCSTR text, int count, LPSIZE size) {
  return GetTextExtentPoint32(dc, text, count, size);
}

BOOL GetCharWidth32(HDC dc, UINT first, UINT last, LPINT widths) {
  HDC__* d = DCOf(dc);
  if (!d || !widths || last < first) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TRealFont& f = RealizeDCFont(d);
  // The values are taken as code points, not as bytes of UTF-8. The caller's array needs last -
  // first + 1 entries. Character extra is not added.
  for (UINT c = first; c <= last; ++c) widths[c - first] = f.Advance(c);
  return TRUE;
}

BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths) { return GetCharWidth32(dc, first, last, widths); }

BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, ABC* widths) {
  HDC__* d = DCOf(dc);
  if (!d || !widths || last < first) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TRealFont& f = RealizeDCFont(d);
  for (UINT c = first; c <= last; ++c) {
    const TGlyph& gl = f.Glyph(c);
    ABC& a = widths[c - first];
    a.abcA = gl.BoxLeft;
    a.abcB = UINT(gl.BoxWidth);
    // The three parts add up to the advance: advance 8, left 1 and width 6 leave C = 1. C is
    // negative when the glyph's box reaches past its advance.
    a.abcC = gl.Advance - gl.BoxLeft - gl.BoxWidth;
  }
  return TRUE;
}

// Reports the name the font was created with, not the installed face drawn in its place. A null
// buffer asks for the size including the terminator, while a copy returns the length without it:
// "Arial" into 5 bytes gives "Aria" and 4.
int GetTextFace(HDC dc, int count, LPSTR name) {
  HDC__* d = DCOf(dc);
  if (!d) return 0;
  HFONT__* f = FontOf(d->S.Font);
  std::string face = f && f->Lf.lfFaceName[0] ? f->Lf.lfFaceName : "System";
  if (!name) return int(face.size() + 1);
  if (count <= 0) return 0;
  int n = std::min<int>(count - 1, int(face.size()));
  std::memcpy(name, face.data(), size_t(n));
  name[n] = 0;
  return n;
}

// ---------------------------------------------------------------------------------------------
// Output

namespace {

// Advances per character: font advance plus character extra plus justification, or the caller's
// per-byte distances.
std::vector<int> Advances(HDC__* d, TRealFont& f, const TChars& c, const INT* dx) {
  std::vector<int> adv(c.Cp.size());
  int breaks = 0;
  for (size_t i = 0; i < c.Cp.size(); ++i) {
    if (dx) {
      // A character of several bytes takes the sum of its bytes' distances. The caller's distances
      // are final: neither character extra nor justification is added to them.
      int a = 0;
      for (int b = c.Offset[i]; b < c.Offset[i + 1]; ++b) a += dx[b];
      adv[i] = a;
      continue;
    }
    adv[i] = f.Advance(c.Cp[i]) + d->S.CharExtra;
    if (c.Cp[i] == ' ' && d->S.BreakCount > 0) {
      adv[i] += d->S.BreakExtra / d->S.BreakCount + (breaks < d->S.BreakExtra % d->S.BreakCount ? 1 : 0);
      ++breaks;
    }
  }
  return adv;
}

// The rectangle is already in surface coordinates; the color still has to be converted for the DC.
void FillSurfaceRect(HDC__* d, const RECT& r, COLORREF color) {
  TBrushPaint p;
  p.Kind = TBrushPaint::TKind::Solid;
  p.Color = DCPixel(d, color);
  FillRectRop2(d, r, p, R2_COPYPEN);
}

}  // namespace

// Draws in a fixed order: opaque rectangle, text background, glyphs, then underline and strikeout,
// so that later parts are not painted over. Positions are worked out as a baseline start in
// surface pixels, with offsets along and across the text so that rotation applies to all parts
// alike.
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const INT* dx) {
  HDC__* d = DCOf(dc);
  // Text is always characters here; glyph indices of a shaping engine are not taken.
  if (!d || (count > 0 && !text) || (options & ETO_GLYPH_INDEX)) return FALSE;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TRealFont& f = RealizeDCFont(d);
  TChars c = DecodeUtf8(text, int(count));
  std::vector<int> adv = Advances(d, f, c, dx);
  int width = 0;
  for (int a : adv) width += a;
  UINT align = d->S.TextAlign;
  // In this mode the current position replaces the caller's point, and it is moved on at the end.
  if (align & TA_UPDATECP) {
    x = d->S.CurPos.x;
    y = d->S.CurPos.y;
  }
  RECT srect{};
  if (rect) {
    srect = d->ToSurface(*rect);
    // A mirrored mapping can swap the edges, and clipping and filling need them in order.
    if (srect.right < srect.left) std::swap(srect.left, srect.right);
    if (srect.bottom < srect.top) std::swap(srect.top, srect.bottom);
  }
  if (rect && (options & ETO_OPAQUE)) FillSurfaceRect(d, srect, d->S.BkColor);
  // Reference point to pen start along the baseline.
  double along = 0, across = 0;  // along: text direction offset; across: baseline below the point
  // TA_CENTER contains the TA_RIGHT bit, so the bits are masked and compared as a whole; a plain
  // bit test would take centered text for right-aligned. TA_BASELINE and TA_BOTTOM below are
  // related in the same way.
  switch (align & TA_CENTER) {
    case TA_RIGHT: along = -width; break;
    case TA_CENTER: along = -width / 2; break;
    default: break;
  }
  switch (align & TA_BASELINE) {
    case TA_BASELINE: across = 0; break;
    case TA_BOTTOM: across = -f.Descent; break;
    default: across = f.Ascent; break;
  }
  double cs = std::cos(f.Angle), sn = std::sin(f.Angle);
  double ox = d->SX(x), oy = d->SY(y);
  // Baseline start: move `along` in the text direction and `across` perpendicular (down).
  double bx = ox + along * cs + across * sn;
  // At a quarter turn (cosine 0, sine 1) an ascent of 16 moves the baseline start 16 pixels to the
  // right of the point instead of below it.
  double by = oy - along * sn + across * cs;
  bool inPath = d->S.Path.State == TPathData::TState::Open;
  const bool clipped = rect && (options & ETO_CLIPPED);
  // A band along the baseline, [from, to) across it (down positive), in the text's direction:
  // a rectangle when upright, else the same rectangle turned with the text.
  auto fillBand = [&](int from, int to, COLORREF color) {
    // Rounded the same way as the first glyph's position in DrawGlyphRun, so the bands line up
    // with the glyphs.
    const double ox0 = std::lround(bx), oy0 = std::lround(by);
    TBrushPaint paint;
    paint.Kind = TBrushPaint::TKind::Solid;
    paint.Color = DCPixel(d, color);
    if (f.Angle == 0) {
      RECT r{LONG(ox0), LONG(oy0) + from, LONG(ox0) + width, LONG(oy0) + to};
      if (clipped && !IntersectRect(&r, &r, &srect)) return;
      FillRectRop2(d, r, paint, R2_COPYPEN);
      return;
    }
    // Whole-pixel corners for right angles, so a turned band covers the pixels an upright one would.
    auto snap = [](double v) { return std::abs(v - std::round(v)) < 1e-9 ? std::round(v) : v; };
    auto at = [&](double a, double c) {
      return TPointF{snap(ox0 + a * cs + c * sn), snap(oy0 - a * sn + c * cs)};
    };
    TRegion band = PolygonRegionF({{at(0, from), at(width, from), at(width, to), at(0, to)}}, WINDING);
    if (clipped) band = band.Intersect(srect);
    FillRegionRop2(d, band, paint, R2_COPYPEN);
  };
  // The background reaches from the ascent above the baseline to the descent below it. It is not
  // painted while a path is open, when only the glyph shapes are collected.
  if (!inPath && d->S.BkMode == OPAQUE && width > 0) fillBand(-f.Ascent, f.Descent, d->S.BkColor);
  DrawGlyphRun(d, f, c.Cp.data(), adv.data(), c.Cp.size(), bx, by, clipped ? &srect : nullptr);
  if (!inPath && width > 0) {
    if (f.Lf.lfUnderline) fillBand(f.UnderlinePos, f.UnderlinePos + f.UnderlineThick, d->S.TextColor);
    if (f.Lf.lfStrikeOut) fillBand(-f.StrikePos, -f.StrikePos + f.UnderlineThick, d->S.TextColor);
  }
  if (align & TA_UPDATECP) {
    // Left-aligned text moves the position to its end, right-aligned text to its start, and
    // centered text leaves it. Only x is changed.
    if ((align & TA_CENTER) == TA_LEFT) d->S.CurPos.x = x + width;
    else if ((align & TA_CENTER) == TA_RIGHT) d->S.CurPos.x = x - width;
  }
  return TRUE;
}

BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count) {
  // A negative count must be refused before the conversion to UINT, which would turn it into a
  // huge length.
  if (count < 0) return FALSE;
  return ExtTextOut(dc, x, y, 0, nullptr, text, UINT(count), nullptr);
}

namespace {

// Positions of tab stops: none given = every 8 average characters; one = that interval; more =
// those positions, then the last interval repeated.
int NextTab(int pos, int tabCount, const INT* tabs, int origin, int aveWidth) {
  // The result is always past pos: text ending exactly on a stop goes on to the next. With an
  // average width of 10 the default step is 80, so a distance of 80 from the origin leads to 160.
  int rel = pos - origin;
  if (tabCount <= 0 || !tabs) {
    int step = 8 * aveWidth;
    return origin + (rel / step + 1) * step;
  }
  if (tabCount == 1) {
    // The minimum of 1 keeps a zero tab from causing a division by zero.
    int step = std::max(1, std::abs(tabs[0]));
    return origin + (rel / step + 1) * step;
  }
  // Takes the first stop beyond the position, so the stops are expected in increasing order.
  for (int i = 0; i < tabCount; ++i)
    if (std::abs(tabs[i]) > rel) return origin + std::abs(tabs[i]);
  int last = std::abs(tabs[tabCount - 1]);
  int step = std::max(1, last - std::abs(tabs[tabCount - 2]));
  // With stops 40 and 100 the interval is 60: a distance of 130 gives 100 + (30 / 60 + 1) * 60 =
  // 160.
  return origin + last + ((rel - last) / step + 1) * step;
}

// Splits the text at tabs, measures each piece, draws it if asked, and moves on to the next stop.
// Drawing and measuring share this one loop so that both reach the same positions.
LONG Tabbed(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabs, int origin, bool draw) {
  HDC__* d = DCOf(dc);
  if (!d || (count > 0 && !text)) return 0;
  std::lock_guard<std::recursive_mutex> g(TextLock());
  TRealFont& f = RealizeDCFont(d);
  if (count < 0) count = text ? int(std::strlen(text)) : 0;
  int pos = x;
  int start = 0;
  // Runs one step past the last character, so that the piece after the final tab is handled like
  // the others.
  for (int i = 0; i <= count; ++i) {
    if (i == count || text[i] == '\t') {
      SIZE sz{};
      GetTextExtentPoint32(dc, text + start, i - start, &sz);
      if (draw && i > start) {
        UINT align = d->S.TextAlign;
        // Each piece must start exactly at pos, so horizontal alignment and use of the current
        // position are switched off for the call and restored after it. Vertical alignment stays
        // in force.
        d->S.TextAlign = align & ~UINT(TA_UPDATECP | TA_CENTER);
        ExtTextOut(dc, pos, y, 0, nullptr, text + start, UINT(i - start), nullptr);
        d->S.TextAlign = align;
      }
      pos += sz.cx;
      if (i < count) {
        int next = NextTab(pos, tabCount, tabs, origin, f.AveCharWidth);
        if (draw && d->S.BkMode == OPAQUE) {
          // ExtTextOut paints the background behind its own characters only, so the space a tab
          // skips is filled here.
          RECT gap{d->SX(pos), d->SY(y), d->SX(next), d->SY(y) + f.Height};
          FillSurfaceRect(d, gap, d->S.BkColor);
        }
        pos = next;
      }
      start = i + 1;
    }
  }
  // Width goes in the low word and height in the high word, each cut to 16 bits.
  return LONG(MAKELONG(WORD(pos - x), WORD(f.Height)));
}

}  // namespace

LONG TabbedTextOut(HDC dc, int x, int y, LPCSTR text, int count, int tabCount, const INT* tabs, int tabOrigin) {
  return Tabbed(dc, x, y, text, count, tabCount, tabs, tabOrigin, true);
}

DWORD GetTabbedTextExtent(HDC dc, LPCSTR text, int count, int tabCount, const INT* tabs) {
  return DWORD(Tabbed(dc, 0, 0, text, count, tabCount, tabs, 0, false));
}

// Calls proc for each matching family name in the map's sorted order, until it returns 0. The
// result is the last value proc returned, or 1 if no name matched.
int EnumFontFamiliesEx(HDC dc, LOGFONT* lf, FONTENUMPROC proc, LPARAM param, DWORD) {
  if (!DCOf(dc) || !lf || !proc) return 0;
  // Family name -> whether any of its files is scalable: only such faces carry the TrueType mark,
  // bitmap-only families are reported as raster fonts.
  std::map<std::string, bool> scalable;
  EnsureFontconfig();
  if (FcPattern* pat = FcPatternCreate()) {
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_SCALABLE, nullptr);
    if (FcFontSet* set = FcFontList(nullptr, pat, os)) {
      for (int i = 0; i < set->nfont; ++i) {
        FcChar8* fam = nullptr;
        if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch || !fam) continue;
        FcBool outline = FcFalse;
        FcPatternGetBool(set->fonts[i], FC_SCALABLE, 0, &outline);
        // A family can be listed several times with different files; a new entry starts as false,
        // and one scalable file is enough to mark it.
        bool& s = scalable[reinterpret_cast<char*>(fam)];
        s = s || outline == FcTrue;
      }
      FcFontSetDestroy(set);
    }
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
  }
  // The Windows names the system asks for stand for installed outline faces.
  for (const char* alias : {"Arial", "Courier New", "MS Sans Serif", "Segoe UI", "Tahoma", "Times New Roman", "Verdana"})
    scalable.emplace(alias, true);
  std::string want = Lower(lf->lfFaceName);
  int last = 1;
  for (const auto& [n, outline] : scalable) {
    // An empty name asks for all families; otherwise the whole name must match, ignoring case.
    if (!want.empty() && Lower(n.c_str()) != want) continue;
    LOGFONT l{};
    std::strncpy(l.lfFaceName, n.c_str(), LF_FACESIZE - 1);
    l.lfHeight = -11;
    l.lfWeight = FW_NORMAL;
    l.lfCharSet = lf->lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf->lfCharSet;
    HFONT font = CreateFontIndirect(&l);
    // The font is selected into the caller's DC only so that GetTextMetrics can measure it. The
    // old font goes back before DeleteObject, as a font must not be deleted while selected.
    HGDIOBJ old = SelectObject(dc, font);
    NEWTEXTMETRIC tm{};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(font);
    ENUMLOGFONTEX e{};
    e.elfLogFont = l;
    std::strncpy(e.elfFullName, n.c_str(), sizeof e.elfFullName - 1);
    // The LOGFONT is the first member of the larger structure, so a callback may cast the pointer
    // back to reach the full name.
    last = proc(&e.elfLogFont, &tm, outline ? TRUETYPE_FONTTYPE : RASTER_FONTTYPE, param);
    if (!last) break;
  }
  return last;
}
