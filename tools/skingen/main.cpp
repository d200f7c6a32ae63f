// skingen: builds the program's skins.
//
//   skingen --out DIR              writes every skin stream to DIR/<SkinName>.skin
//   skingen --preview NAME FILE    writes a PNG sheet of one skin: a sample window, then every
//                                  picture with all its frames
#include "SkinBuilder.h"

#include "Classes.h"
#include "Graphics.h"
#include "dxGDIPlusAPI.h"
#include "dxGDIPlusClasses.h"
#include "dxSkinsCore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

using namespace skingen;

namespace {

// Writes one stream per style and stops at the first rename that fails, returning 1; skins written
// before that stay in place. The directory is only prefixed to the file name here, never created.
int WriteSkins(const std::string& dir) {
  for (const SkinStyle& style : SkinStyles()) {
    BuiltSkin built = BuildSkin(style);
    TMemoryStream stream;
    built.Skin->WriteToStream(stream);
    std::string path = dir + "/" + style.Name + ".skin";
    // The stream is saved under a side name and renamed once complete, so a save that throws
    // leaves no partial data under the final name.
    std::string temp = path + ".tmp";
    stream.SaveToFile(temp);
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
      std::fprintf(stderr, "skingen: cannot write %s\n", path.c_str());
      return 1;
    }
  }
  return 0;
}

// Draws one element frame into a rect the way the skin painter lays out a picture: fixed margins,
// stretched edges and centre, or the frame centred unscaled.
class Preview {
public:
  // Keeps a reference to the skin and pointers into built.Pictures, so both must outlive this
  // object and the picture list must not change meanwhile.
  Preview(TdxSkin& skin, const BuiltSkin& built) : FSkin(skin) {
    for (const BuiltPicture& p : built.Pictures) FSheets[p.Group + "/" + p.Element + (p.Glyph ? "#g" : "")] = &p.Sheet;
  }

  // Null when either the group or the element is missing. Draw then paints nothing, but callers
  // that read offsets or colours from the result need the element to exist.
  TdxSkinElement* Element(const char* group, const char* name) {
    TdxSkinControlGroup* g = FSkin.GetGroupByName(group);
    return g ? g->GetElementByName(name) : nullptr;
  }

  // Each edge is truncated to a whole pixel on its own, so rects sharing an edge still meet: l =
  // 10.6 and r = 20.2 give pixels 10 to 19, a width of 10. With glyph set, the element's glyph is
  // painted instead of its face.
  void Draw(Canvas& c, const char* group, const char* name, RectF r, int image = 0, TdxSkinElementState state = esNormal,
            bool glyph = false) {
    TdxSkinElement* e = Element(group, name);
    if (!e) return;
    // Drawn by the engine itself into a transparent bitmap, then blended over the sheet: the
    // preview shows what the program draws.
    int dl = int(r.l), dt = int(r.t), w = int(r.r) - dl, h = int(r.b) - dt;
    if (w <= 0 || h <= 0) return;
    TBitmap b;
    b.SetPixelFormat(pf32bit);
    b.SetSize(w, h);
    // Every pixel must start as zero, because the copy loop below takes alpha 0 to mean that
    // nothing was painted there.
    for (int y = 0; y < h; ++y) std::fill_n(static_cast<uint32_t*>(b.ScanLine(y)), w, 0u);
    if (glyph)
      e->Glyph()->Draw(b.Canvas()->Handle(), TRect{0, 0, w, h}, image, state);
    else
      e->PaintElement(b.Canvas()->Handle(), TRect{0, 0, w, h}, image, state);
    for (int y = 0; y < h; ++y) {
      const auto* line = static_cast<const uint32_t*>(b.ScanLine(y));
      for (int x = 0; x < w; ++x) {
        uint32_t p = line[x], a = p >> 24;
        // Besides saving work, this keeps the division by alpha below from dividing by zero.
        if (!a) continue;
        // Premultiplied pixels; GDI fills leave alpha 0 only where nothing was drawn.
        auto channel = [&](int shift) { return float((p >> shift) & 0xFF) / float(a); };
        // Blend takes straight alpha, so the colour is divided by its own alpha first. For
        // 0x80400000, alpha is 128 and red 64, which gives red 64/128 = 0.5 at opacity 128/255,
        // about 0.5.
        c.Blend(dl + x, dt + y, Rgba{channel(16), channel(8), channel(0), a / 255.0f});
      }
    }
  }

  // Swaps the red and blue bytes, since TColor holds red in the low byte and Hex expects it in the
  // high one: 0x00332211 becomes 0x112233. The top byte is dropped.
  static Rgba FromColor(TColor c) { return Hex(((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF)); }

  // A missing colour shows up as bright magenta in the sheet instead of stopping the preview.
  Rgba SkinColor(const char* name) {
    TdxSkinColor* c = FSkin.GetColorByName(name);
    return c ? FromColor(c->Value()) : Hex(0xFF00FF);
  }

private:
  TdxSkin& FSkin;
  std::map<std::string, const Canvas*> FSheets;
};

// Paints a mock window at fixed offsets; only the frame follows w and h. With y0 = 10 and h = 300
// the lowest control ends at y = 294, above the bottom frame at 306, so added rows need a taller
// window.
void SampleWindow(Preview& p, Canvas& c, int x0, int y0, int w, int h, bool active) {
  TdxSkinElementState frameState = active ? esActive : esActiveDisabled;
  TdxSkinElement* caption = p.Element("Form", "FormCaption");
  int captionH = 24, frameW = 4;
  p.Draw(c, "Form", "FormCaption", RectF{float(x0), float(y0), float(x0 + w), float(y0 + captionH)}, 0, frameState);
  p.Draw(c, "Form", "FormFrameLeft", RectF{float(x0), float(y0 + captionH), float(x0 + frameW), float(y0 + h - frameW)}, 0, frameState);
  p.Draw(c, "Form", "FormFrameRight", RectF{float(x0 + w - frameW), float(y0 + captionH), float(x0 + w), float(y0 + h - frameW)}, 0, frameState);
  p.Draw(c, "Form", "FormFrameBottom", RectF{float(x0), float(y0 + h - frameW), float(x0 + w), float(y0 + h)}, 0, frameState);
  c.FillRect({float(x0 + frameW), float(y0 + captionH), float(x0 + w - frameW), float(y0 + h - frameW)},
             Preview::FromColor(p.Element("Form", "FormContent")->Color()));
  TRect co = caption->ContentOffset()->Rect();
  // Caption buttons are squares filling the caption height left by the content offset, placed from
  // right to left with a gap of 2. Offsets of 3 and 3 give a side of 18; with x0 = 10 and w = 560
  // the first spans 548 to 566 and the next ends at 546.
  int side = captionH - co.top - co.bottom, right = x0 + w - frameW;
  const char* buttons[] = {"FormButtonClose", "FormButtonMaximize", "FormButtonMinimize"};
  TdxSkinElementState states[] = {esHot, esNormal, esNormal};
  for (int i = 0; i < 3; ++i) {
    TdxSkinElementState s = active ? states[i] : esActiveDisabled;
    p.Draw(c, "Form", buttons[i], RectF{float(right - side), float(y0 + co.top), float(right), float(y0 + co.top + side)}, 0, s);
    right -= side + 2;
  }
  // An inactive window shows only its frame, caption and background, which is why a height of 60
  // is enough for it.
  if (!active) return;

  float cx = x0 + 16, cy = y0 + captionH + 14;
  TdxSkinElementState faces[] = {esNormal, esHot, esPressed, esDisabled};
  for (int i = 0; i < 4; ++i) p.Draw(c, "Common", "Button", {cx + i * 82.0f, cy, cx + i * 82.0f + 75, cy + 23}, 0, faces[i]);
  cy += 36;
  // One row of images times states, 18 pixels apart: image 1 in its first state is cell 4, at
  // offset 72. The last box ends at 11 * 18 + 13 = 211, clear of the radio buttons starting at
  // 230.
  for (int img = 0; img < 3; ++img)
    for (int i = 0; i < 4; ++i)
      p.Draw(c, "Editors", "Checkbox", {cx + (img * 4 + i) * 18.0f, cy, cx + (img * 4 + i) * 18.0f + 13, cy + 13}, img, faces[i]);
  for (int img = 0; img < 2; ++img)
    for (int i = 0; i < 4; ++i)
      p.Draw(c, "Editors", "RadioButton", {cx + 230 + (img * 4 + i) * 18.0f, cy, cx + 230 + (img * 4 + i) * 18.0f + 13, cy + 13}, img, faces[i]);
  cy += 26;
  // A combo box: the edit frame in the container colours, the button with its glyph.
  RectF edit{cx, cy, cx + 160, cy + 21};
  c.FillRect(edit, p.SkinColor("ContentColor"));
  c.Fill(InnerStroke(RoundRect(edit, 0), 1), p.SkinColor("ContainerBorderColor"));
  // Inset by one pixel at the top, right and bottom so that the button leaves the edit border
  // visible.
  RectF btn{edit.r - 18, edit.t + 1, edit.r - 1, edit.b - 1};
  p.Draw(c, "Editors", "EditorButton", btn, 0, esNormal);
  TdxSkinElement* eb = p.Element("Editors", "EditorButton");
  TRect ebo = eb->ContentOffset()->Rect();
  // The glyph gets the button's rect less its content offset.
  p.Draw(c, "Editors", "ComboButtonGlyph", btn.Inset(ebo.left, ebo.top, ebo.right, ebo.bottom), 0, esNormal, true);
  RectF edit2{cx + 180, cy, cx + 340, cy + 21};
  c.FillRect(edit2, p.SkinColor("ContentColor"));
  c.Fill(InnerStroke(RoundRect(edit2, 0), 1), p.SkinColor("ContainerHighlightBorderColor"));
  RectF btn2{edit2.r - 18, edit2.t + 1, edit2.r - 1, edit2.b - 1};
  p.Draw(c, "Editors", "EditorButton", btn2, 0, esHot);
  p.Draw(c, "Editors", "ComboButtonGlyph", btn2.Inset(ebo.left, ebo.top, ebo.right, ebo.bottom), 0, esNormal, true);
  cy += 32;
  RectF bar{cx, cy, cx + 300, cy + 18};
  p.Draw(c, "Editors", "ProgressBorder", bar);
  TRect po = p.Element("Editors", "ProgressBorder")->ContentOffset()->Rect();
  RectF inner = bar.Inset(po.left, po.top, po.right, po.bottom);
  p.Draw(c, "Editors", "ProgressChunk", {inner.l, inner.t, inner.l + inner.w() * 0.62f, inner.b});
  cy += 30;
  // A list: header cells, rows in the content colours with a selected row, a vertical scroll bar.
  float lx = cx, lw = 300;
  TdxSkinElementState heads[] = {esNormal, esHot, esPressed};
  for (int i = 0; i < 3; ++i) p.Draw(c, "Common", "Header", {lx + i * 94.0f, cy, lx + i * 94.0f + 94, cy + 20}, 0, heads[i]);
  float rows = cy + 20;
  for (int i = 0; i < 5; ++i) {
    Rgba col = i == 2 ? p.SkinColor("SelectionColor") : p.SkinColor(i % 2 ? "ContentOddColor" : "ContentEvenColor");
    c.FillRect({lx, rows + i * 17.0f, lx + lw - 17 + 15, rows + i * 17.0f + 17}, col);
  }
  // The bar starts at lx + 298, exactly where the rows end, and runs from the header's top to the
  // bottom of the fifth row.
  float sx = lx + lw - 2, sb = rows + 5 * 17;
  p.Draw(c, "Common", "ScrollButton", {sx, cy, sx + 17, cy + 17}, 0, esNormal);
  p.Draw(c, "Common", "ScrollContentVert", {sx, cy + 17, sx + 17, sb - 17}, 0, esNormal);
  // Painted after the track, which would otherwise cover it.
  p.Draw(c, "Common", "ScrollThumbVert", {sx, cy + 30, sx + 17, cy + 62}, 0, esHot);
  p.Draw(c, "Common", "ScrollButton", {sx, sb - 17, sx + 17, sb}, 1, esNormal);
  p.Draw(c, "Common", "SizeGrip", {sx, sb, sx + 17, sb + 17});
  c.Fill(InnerStroke(RoundRect({lx - 1, cy - 1, sx + 18, sb + 1}, 0), 1), p.SkinColor("ContainerBorderColor"));
}

int WritePreview(const char* name, const std::string& file) {
  const SkinStyle* style = FindSkinStyle(name);
  if (!style) {
    std::fprintf(stderr, "skingen: no skin named %s\n", name);
    return 1;
  }
  BuiltSkin built = BuildSkin(*style);
  Preview preview(*built.Skin, built);

  const int width = 1180, pad = 10;
  // Flow layout of every picture under the sample windows.
  struct Placed {
    const BuiltPicture* p;
    int x, y;
  };
  std::vector<Placed> placed;
  // Starts below the sample windows, the taller of which ends at 310.
  int x = pad, y = 330, rowH = 0;
  for (const BuiltPicture& p : built.Pictures) {
    int w = p.Sheet.Width(), h = p.Sheet.Height();
    if (w > width - 2 * pad) w = width - 2 * pad;
    // Wraps when the picture would cross the right margin: at x = 900 a width of 300 reaches 1200,
    // past 1170, so it moves to the next row, below the tallest picture of the current one. A
    // width capped at 1160 just fits from x = 10.
    if (x + w > width - pad) x = pad, y += rowH + pad, rowH = 0;
    placed.push_back({&p, x, y});
    x += w + pad;
    rowH = std::max(rowH, h);
  }
  // Created only after the layout pass, as its height depends on where the last row ends.
  Canvas sheet(width, y + rowH + pad);
  sheet.FillRect({0, 0, float(width), float(sheet.Height())}, Hex(0xF4F4F4));
  SampleWindow(preview, sheet, pad, pad, 560, 300, true);
  SampleWindow(preview, sheet, 600, pad, 560, 60, false);
  for (const Placed& pl : placed) {
    // A checkerboard under each picture shows its transparency.
    for (int cy = 0; cy < pl.p->Sheet.Height(); cy += 4)
      for (int cx = 0; cx < pl.p->Sheet.Width(); cx += 4)
        sheet.FillRect({float(pl.x + cx), float(pl.y + cy), float(pl.x + cx + 4), float(pl.y + cy + 4)},
                       Hex(((cx + cy) / 4) % 2 ? 0xD8D8D8 : 0xFFFFFF));
    sheet.Draw(pl.p->Sheet, pl.x, pl.y);
  }
  sheet.SavePng(file);
  return 0;
}

} // namespace

// Exit codes: 0 on success, 1 on a failure or exception, 2 on wrong usage.
int main(int argc, char** argv) {
  try {
    dxSkinsCoreLoad();
    if (argc == 3 && std::strcmp(argv[1], "--out") == 0) return WriteSkins(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "--preview") == 0) {
      // The engine draws the preview: it needs the image module and the PNG picture.
      InitializedxGDIPlusAPI();
      InitializedxGDIPlusClasses();
      // The result is held so that the skin and bitmaps local to WritePreview are destroyed before
      // the finalizers run, in reverse order of initialization.
      int Result = WritePreview(argv[2], argv[3]);
      FinalizedxGDIPlusClasses();
      FinalizedxGDIPlusAPI();
      return Result;
    }
    std::fprintf(stderr, "usage: skingen --out DIR | skingen --preview SKIN FILE.png\n");
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "skingen: %s\n", e.what());
    return 1;
  }
}
