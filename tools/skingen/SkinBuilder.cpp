/*
 * Turns a SkinStyle (a set of base colours, a corner radius and a gloss value) into a TdxSkin
 * whose element pictures are drawn in code. BuildSkin runs a Builder once: the constructor
 * converts the style's colours and derives further ones, then Build creates the skin and goes
 * through the control groups in turn. A group method first makes its group current, because
 * elements, pictures and group properties are added to whichever group is current. A picture is
 * described by a Pic with a painter; SetPicture runs the painter for each image and state, joins
 * the frames into one sheet, stores it as PNG in the skin and keeps the canvas in the result's
 * picture list. Button-like painters share Look, StateLook and PaintFace, so a state looks the
 * same from one control to the next.
 */
#include "SkinBuilder.h"

#include "dxSkinsCore.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace skingen {

namespace {

using States = TdxSkinElementStates;
// The state sets decide how many frames a picture has, and a painter is called just for the states
// in its set. Adding a state here lengthens the sheet of each element using the set, and its
// painters then have to cope with that state; StateLook answers the plain face for those it has no
// case for.
const States stNormal{esNormal};
const States stButton{esNormal, esHot, esPressed, esDisabled};
const States stItem{esNormal, esHot, esPressed};
const States stCaptionButton{esNormal, esHot, esPressed, esActiveDisabled};
const States stFrame{esActive, esActiveDisabled};
const States stTab{esNormal, esHot, esPressed, esDisabled, esFocused, esChecked};
const States stChecked{esNormal, esHot, esPressed, esDisabled, esChecked, esHotCheck};
const States stNormalDisabled{esNormal, esDisabled};

// Serves both as the way a glyph points and as the side of a window or group that a piece belongs
// to. FrameSidePaint and the group captions use it in the second sense.
enum Dir { dLeft, dUp, dRight, dDown };

// One picture: ImageCount image sets of one frame per state, stacked or side by side.
using FramePainter = std::function<void(Canvas&, const RectF&, int image, TdxSkinElementState state)>;
// The elements fill this by position, as in {13, 26, stItem, 1, painter, margins}, so the order of
// the fields is part of how it is used. A new field belongs at the end, with a default, or the
// existing lists would put their values in the wrong places.
struct Pic {
  int w = 0, h = 0;
  // A single normal frame by default. The number of frames in the sheet is images times the number
  // of states in this set.
  States states = stNormal;
  int images = 1;
  // Has to be set before the Pic reaches SetPicture: calling an empty std::function throws. It is
  // called during SetPicture and not kept in the skin, which is why painters may capture the
  // builder.
  FramePainter paint;
  TRect margins{};
  TdxSkinStretchMode stretch = smStretch;
  // Layout of the frames in the sheet: true stacks them downwards, false puts them side by side.
  // It is unrelated to the vertical flag of the painters, which sets the direction of a gradient.
  bool vertical = true;
};

// The colours of one face: four gradient stops from the top edge to the bottom edge, the outline,
// and the thin light line just inside it. Look fills it, Stops turns the first four into a
// gradient, and painters may replace single members in between.
struct FaceLook {
  Rgba top, mid1, mid2, bottom, border, highlight;
};

// Lives for one Build call. It keeps references to the style and the result, so both must outlive
// it, and its painters capture this, so they must not be run after it is gone.
class Builder {
public:
  Builder(const SkinStyle& style, BuiltSkin& out) : S(style), Out(out) {
    // The conversions come first because the derived colours further down read them; text, form,
    // face, content, hot and accent must hold their values before faceText is reached. The colour
    // members have no initialisers, so one that is left out here would be used unset.
    form = Hex(S.Form), content = Hex(S.Content), text = Hex(S.Text);
    capTop = Hex(S.CaptionTop), capBot = Hex(S.CaptionBottom), capIn = Hex(S.CaptionInactive);
    frame = Hex(S.FrameOuter), capText = Hex(S.CaptionText), capTextIn = Hex(S.CaptionTextInactive);
    face = Hex(S.Face), faceBrd = Hex(S.FaceBorder), hot = Hex(S.Hot), hotBrd = Hex(S.HotBorder);
    pressed = Hex(S.Pressed), pressBrd = Hex(S.PressedBorder), accent = Hex(S.Accent);
    sel = Hex(S.Selection), selText = Hex(S.SelectionText), glyph = Hex(S.Glyph);
    edit = Hex(S.EditBorder), editHot = Hex(S.EditBorderHot), closeHot = Hex(S.CloseHot);
    white = Hex(0xFFFFFF);
    // Text on a face has to contrast with it: a face with a luma below 0.45 gets a near white, a
    // lighter one keeps the style's text colour. The hot face is judged separately, since a dark
    // style may have a light highlight or the other way round.
    faceText = Luma(face) < 0.45f ? Hex(0xF2F2F2) : text;
    hotText = Luma(hot) < 0.45f ? Hex(0xF2F2F2) : text;
    disabledText = Mix(Desaturate(text, 0.8f), form, 0.55f);
    panel = Mix(form, content, 0.45f);
    header = Mix(face, content, 0.55f);
    // The check and radio marks are drawn on boxes whose fill is close to the content colour. An
    // accent with a luma above 0.6 is darkened for them, so that a pale accent does not fade into
    // a light box.
    mark = Luma(accent) > 0.6f ? Darken(accent, 0.45f) : accent;
    captionGlyph = capText;
  }

  // The order of the calls is the order in which the groups are added to the skin. Call it once
  // per result: a second call would replace Out.Skin but append to Out.Pictures, leaving the
  // pictures of the first run in the list.
  void Build() {
    // The skin must exist before the first group is added. Out owns it; Skin is a plain pointer
    // for the helpers and stays valid as long as Out.Skin is not replaced.
    Out.Skin = std::make_unique<TdxSkin>(S.Name);
    Skin = Out.Skin.get();
    SkinColors();
    Bars();
    Common();
    Docking();
    Editors();
    Form();
    Grid();
    NavBar();
    NavPane();
    PageControl();
    Reports();
    Ribbon();
    Scheduler();
    VerticalGrid();
  }

private:
  const SkinStyle& S;
  BuiltSkin& Out;
  TdxSkin* Skin = nullptr;
  TdxSkinControlGroup* G = nullptr;
  Rgba form, content, text, capTop, capBot, capIn, frame, capText, capTextIn, face, faceBrd, hot, hotBrd, pressed,
      pressBrd, accent, sel, selText, glyph, edit, editHot, closeHot, white, faceText, hotText, disabledText, panel, header,
      mark, captionGlyph;

  // ---------------------------------------------------------------------------------------------
  // Model helpers

  void Group(const char* name) { G = Skin->AddGroup(name); }

  // Adds to the current group, so Group must have been called before. The same element name occurs
  // in several groups, such as FormCaption in Form and in Ribbon or Splitter in Common and in
  // NavPane, and G alone decides which one is meant.
  TdxSkinElement* El(const char* name) { return G->AddElement(name); }

  // Draws the whole sheet of an element and hands it to the skin. With asGlyph the picture goes
  // into the element's glyph instead of its image, and the image count is left alone; the glyph
  // pictures made here have one image.
  void SetPicture(TdxSkinElement* e, const Pic& p, bool asGlyph = false) {
    std::vector<TdxSkinElementState> order;
    // Frames follow the numeric order of the state enumeration, not the order in which a set lists
    // its states. The set itself is stored with the image, so frame positions and states have to
    // be derived from the same order.
    for (int s = 0; s < dxSkinElementStateCount; ++s)
      if (p.states.Contains(TdxSkinElementState(s))) order.push_back(TdxSkinElementState(s));
    // The states of the first image come first, then those of the second, and so on. Checkbox has
    // 3 images and 4 states of 13 by 13 pixels: 12 frames, a sheet of 13 by 156. The first state
    // of image 2 is frame 2 * 4 = 8 and starts at y = 104.
    int frames = p.images * int(order.size());
    Canvas sheet(p.vertical ? p.w : p.w * frames, p.vertical ? p.h * frames : p.h);
    int k = 0;
    for (int i = 0; i < p.images; ++i)
      for (TdxSkinElementState s : order) {
        // A new canvas per frame gives the painter coordinates that start at 0, whatever the
        // frame's place in the sheet. A painter that returns without drawing therefore leaves its
        // frame as the canvas was created, with nothing of the frame before it.
        Canvas fc(p.w, p.h);
        p.paint(fc, RectF{0, 0, float(p.w), float(p.h)}, i, s);
        sheet.Draw(fc, p.vertical ? 0 : k * p.w, p.vertical ? k * p.h : 0);
        ++k;
      }
    TdxSkinImage* image = asGlyph ? e->Glyph() : e->Image();
    image->SetStates(p.states);
    image->SetImageLayout(p.vertical ? ilVertical : ilHorizontal);
    image->Margins()->AssignRect(p.margins);
    image->SetStretch(p.stretch);
    // The sheet must be encoded before it is moved into the picture list below; after the move its
    // contents can no longer be relied on.
    image->SetPictureData(sheet.EncodePng());
    if (!asGlyph) e->SetImageCount(p.images);
    Out.Pictures.push_back({G->Name(), e->Name(), asGlyph, std::move(sheet)});
  }

  // Returns the element so that text colour, content offset or minimum size can be chained onto
  // the call.
  TdxSkinElement* PicEl(const char* name, const Pic& p) {
    TdxSkinElement* e = El(name);
    SetPicture(e, p);
    return e;
  }

  // An element without a picture, known by its colour. A null textColor leaves the element's text
  // colour untouched. The pointer is read before the method returns, so the address of a local
  // colour, such as groupText in Grid, is fine.
  TdxSkinElement* ColorEl(const char* name, const Rgba& c, const Rgba* textColor = nullptr) {
    TdxSkinElement* e = El(name);
    e->SetColor(ToColor(c));
    if (textColor) e->SetTextColor(ToColor(*textColor));
    return e;
  }

  // The property is created with the class passed to AddProperty and then cast to that same class
  // without a check, so the two types in the line must be kept the same. The holder can be an
  // element or the group itself.
  static void SetColorProp(TdxSkinPersistent* holder, const char* name, const Rgba& c) {
    static_cast<TdxSkinColor*>(holder->AddProperty(name, TdxSkinColor::ClassInfo()))->SetValue(ToColor(c));
  }
  static void SetIntProp(TdxSkinPersistent* holder, const char* name, int value) {
    static_cast<TdxSkinIntegerProperty*>(holder->AddProperty(name, TdxSkinIntegerProperty::ClassInfo()))->SetValue(value);
  }
  static void SetBoolProp(TdxSkinPersistent* holder, const char* name, bool value) {
    static_cast<TdxSkinBooleanProperty*>(holder->AddProperty(name, TdxSkinBooleanProperty::ClassInfo()))->SetValue(value);
  }
  static TRect M(int l, int t, int r, int b) { return TRect{l, t, r, b}; }

  // ---------------------------------------------------------------------------------------------
  // Looks

  FaceLook Look(const Rgba& base, const Rgba& border, float gloss) const {
    // The gloss value runs through the whole face. At gloss 0, mid1 is lightened by 0.40 and the
    // highlight has an alpha of 0.30; at gloss 1 these become 0.28 and 0.65. The same value is the
    // mixing weight of mid2 and bottom, so it sets how strongly the upper and lower halves differ.
    FaceLook f;
    f.top = Lighten(base, 0.62f);
    f.mid1 = Lighten(base, 0.28f + 0.12f * (1 - gloss));
    f.mid2 = Mix(f.mid1, base, gloss);
    f.bottom = Mix(Darken(base, 0.04f), Lighten(base, 0.32f), gloss);
    f.border = border;
    f.highlight = WithAlpha(white, 0.3f + 0.35f * gloss);
    return f;
  }

  // Maps a state to a face. Hot and pressed have base and border colours of their own in the
  // style; the checked looks are mixed from those two, and focus changes just the border, which is
  // pulled towards the accent. The default covers the normal state and those without a case,
  // esActive and esActiveDisabled among them.
  FaceLook StateLook(TdxSkinElementState s) const {
    switch (s) {
      case esHot: return Look(hot, hotBrd, S.Gloss);
      case esPressed: return Look(pressed, pressBrd, S.Gloss);
      case esDisabled: {
        // A disabled face is moved towards the form and loses part of its colour, with half the
        // gloss. The highlight Look worked out is then replaced by a fixed alpha of 0.2, which is
        // below the 0.3 that Look gives at the least.
        FaceLook f = Look(Desaturate(Mix(face, form, 0.55f), 0.5f), Mix(faceBrd, form, 0.55f), S.Gloss * 0.5f);
        f.highlight = WithAlpha(white, 0.2f);
        return f;
      }
      case esChecked: return Look(Mix(pressed, hot, 0.55f), pressBrd, S.Gloss);
      case esHotCheck: return Look(Mix(hot, pressed, 0.35f), hotBrd, S.Gloss);
      case esFocused: return Look(face, Mix(faceBrd, accent, 0.6f), S.Gloss);
      default: return Look(face, faceBrd, S.Gloss);
    }
  }

  // The second and third stops lie 0.01 apart on purpose: the gradient jumps from mid1 to mid2
  // there and gives the edge of the gloss. On a button 22 pixels high that is from 9.9 to 10.12,
  // less than a pixel, so the break looks sharp.
  std::vector<std::pair<float, Rgba>> Stops(const FaceLook& f) const {
    return {{0.0f, f.top}, {0.45f, f.mid1}, {0.46f, f.mid2}, {1.0f, f.bottom}};
  }

  // Paints from the inside out: the fill, a highlight ring one pixel in, and the border last on
  // the outermost pixel. The highlight's radius is one less than the outline's, so that the two
  // curves run parallel; the lower limit of 0 keeps square faces, whose radius is 0, from asking
  // for a negative one.
  void PaintFace(Canvas& c, const RectF& r, const FaceLook& f, float radius, bool vertical = true) const {
    c.Fill(RoundRect(r, radius), Gradient(r, vertical, Stops(f)));
    c.Fill(InnerStroke(RoundRect(r.Inset(1), std::max(0.0f, radius - 1)), 1), f.highlight);
    c.Fill(InnerStroke(RoundRect(r, radius), 1), f.border);
  }

  // A button face in every state.
  FramePainter Face(float radius = -1, bool vertical = true) const {
    // A negative radius means the style's own. Zero is a real value and gives square corners, as
    // ButtonGroupButton asks for through ItemFace. The radius is settled here, when the painter is
    // made, and captured by value.
    float rad = radius < 0 ? S.Radius : radius;
    return [this, rad, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      PaintFace(c, r, StateLook(s), rad, vertical);
    };
  }

  // A face that is only seen when hot, pressed or checked (menu items, tool buttons, links).
  FramePainter ItemFace(float radius = -1) const {
    // Takes the radius by the same rule as Face. The normal and disabled frames stay empty, so the
    // bar or menu behind the item shows there; hot, pressed, checked and focused frames get the
    // same faces as a button.
    float rad = radius < 0 ? S.Radius : radius;
    return [this, rad](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s == esNormal || s == esDisabled) return;
      PaintFace(c, r, StateLook(s), rad);
    };
  }

  // A null border draws the fill alone. The pointer is read during the call and not stored, so
  // callers may pass the address of a local.
  void PaintPanel(Canvas& c, const RectF& r, const Rgba& top, const Rgba& bottom, const Rgba* border, float radius,
                  bool vertical = true) const {
    c.Fill(RoundRect(r, radius), Gradient(r, vertical, {{0.0f, top}, {1.0f, bottom}}));
    if (border) c.Fill(InnerStroke(RoundRect(r, radius), 1), *border);
  }

  // The colours are captured by value, because callers pass temporaries and locals. The painter
  // ignores the state: an element that lists several states with a Panel, such as
  // InRibbonGalleryPane, gets that many equal frames.
  FramePainter Panel(Rgba top, Rgba bottom, bool bordered, float radius = 0, bool vertical = true) const {
    return [this, top, bottom, bordered, radius, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      Rgba b = faceBrd;
      PaintPanel(c, r, top, bottom, bordered ? &b : nullptr, radius, vertical);
    };
  }

  // ---------------------------------------------------------------------------------------------
  // Glyphs

  static void Arrow(Canvas& c, float cx, float cy, float s, Dir d, const Rgba& col) {
    // s is half the length of the base, and the arrow is s long from base to tip. ComboButtonGlyph
    // draws it at (4.5, 3) with s = 3.6 in a frame of 9 by 6: the base runs from x 0.9 to 8.1 at y
    // 1.2, and the tip is at y 4.8.
    std::vector<PointF> p;
    switch (d) {
      case dDown: p = {{cx - s, cy - s / 2}, {cx + s, cy - s / 2}, {cx, cy + s / 2}}; break;
      case dUp: p = {{cx - s, cy + s / 2}, {cx + s, cy + s / 2}, {cx, cy - s / 2}}; break;
      case dLeft: p = {{cx + s / 2, cy - s}, {cx + s / 2, cy + s}, {cx - s / 2, cy}}; break;
      case dRight: p = {{cx - s / 2, cy - s}, {cx - s / 2, cy + s}, {cx + s / 2, cy}}; break;
    }
    c.Fill(Polygon(p), col);
  }

  static void Chevron(Canvas& c, float cx, float cy, float s, Dir d, const Rgba& col, float w = 0.8f) {
    // The same three points as in Arrow, but with the tip in the middle of the list. This is an
    // open line, so the order decides which two strokes are drawn; with the tip last, one stroke
    // would run along the base.
    std::vector<PointF> p;
    switch (d) {
      case dDown: p = {{cx - s, cy - s / 2}, {cx, cy + s / 2}, {cx + s, cy - s / 2}}; break;
      case dUp: p = {{cx - s, cy + s / 2}, {cx, cy - s / 2}, {cx + s, cy + s / 2}}; break;
      case dLeft: p = {{cx + s / 2, cy - s}, {cx - s / 2, cy}, {cx + s / 2, cy + s}}; break;
      case dRight: p = {{cx - s / 2, cy - s}, {cx + s / 2, cy}, {cx - s / 2, cy + s}}; break;
    }
    c.Fill(Polyline(p, w), col);
  }

  static void DoubleChevron(Canvas& c, float cx, float cy, float s, Dir d, const Rgba& col) {
    // The two chevrons are moved along the axis they point in, 0.6 * s to either side of the
    // centre. With s = 3 that is 1.8 each way, so they sit 3.6 pixels apart and the pair as a
    // whole stays centred.
    float off = s * 0.6f;
    bool horz = d == dLeft || d == dRight;
    Chevron(c, horz ? cx - off : cx, horz ? cy : cy - off, s, d, col, 0.7f);
    Chevron(c, horz ? cx + off : cx, horz ? cy : cy + off, s, d, col, 0.7f);
  }

  static void CheckMark(Canvas& c, const RectF& r, const Rgba& col) {
    // The points are fractions of the rectangle, so the mark scales with its box. The stroke
    // follows the width but stays at 0.8 or more: a width of 10 gives 0.85, while one below about
    // 9.4 is held at the minimum so the mark stays visible.
    float w = r.w(), h = r.h();
    c.Fill(Polyline({{r.l + 0.18f * w, r.t + 0.52f * h}, {r.l + 0.42f * w, r.t + 0.76f * h}, {r.l + 0.84f * w, r.t + 0.26f * h}},
                    std::max(0.8f, w * 0.085f)),
           col);
  }

  static void Cross(Canvas& c, const RectF& r, const Rgba& col, float halfWidth) {
    // Both strokes are joined into one shape and filled once, so the crossing is not painted
    // twice; with a translucent colour a second coat would show as a darker spot.
    c.Fill(Union(Segment({r.l, r.t}, {r.r, r.b}, halfWidth), Segment({r.l, r.b}, {r.r, r.t}, halfWidth)), col);
  }

  static void Grip(Canvas& c, float cx, float cy, bool vertical, const Rgba& dark, const Rgba& light, int count = 4) {
    // The dots are 4 pixels apart and centred on (cx, cy): a count of 4 gives offsets of -6, -2, 2
    // and 6, a count of 3 gives -4, 0 and 4. The light square goes first, one pixel further down
    // and to the right, so that the dark one covers most of it and leaves a lit edge.
    for (int i = 0; i < count; ++i) {
      float off = (i - (count - 1) / 2.0f) * 4;
      float x = vertical ? cx : cx + off, y = vertical ? cy + off : cy;
      c.FillRect({x - 0.5f, y - 0.5f, x + 1.5f, y + 1.5f}, light);
      c.FillRect({x - 1.5f, y - 1.5f, x + 0.5f, y + 0.5f}, dark);
    }
  }

  // Caption-button symbols: 1 help, 2 minimize, 3 maximize, 4 restore, 5 close.
  static void CaptionSymbol(Canvas& c, const RectF& r, int kind, const Rgba& col) {
    float s = std::min(r.w(), r.h());
    // The coordinates below are multiples of u from the centre, so one drawing serves each size. A
    // 16-pixel button has u = 0.89 and a cross reaching 3.6 pixels from the centre; the 10-pixel
    // docking glyph has u = 0.56. The smaller side counts, so symbols in oblong rectangles are not
    // distorted. A kind outside 1 to 5 draws nothing.
    float u = s / 18.0f; // designed on an 18-pixel button
    float cx = (r.l + r.r) / 2, cy = (r.t + r.b) / 2;
    switch (kind) {
      case 1:
        c.Fill(Polyline({{cx - 3 * u, cy - 2.5f * u}, {cx - 2.2f * u, cy - 4.4f * u}, {cx, cy - 5 * u}, {cx + 2.4f * u, cy - 4.2f * u},
                         {cx + 3 * u, cy - 2.2f * u}, {cx + 2 * u, cy - 0.6f * u}, {cx, cy + 0.4f * u}, {cx, cy + 2 * u}},
                        1.1f * u),
               col);
        c.Fill(Circle(cx, cy + 4.3f * u, 1.25f * u), col);
        break;
      case 2: c.FillRect({cx - 4.5f * u, cy + 2.5f * u, cx + 4.5f * u, cy + 4.5f * u}, col); break;
      case 3:
        c.Fill(InnerStroke(RoundRect({cx - 5 * u, cy - 4.5f * u, cx + 5 * u, cy + 4.5f * u}, 0), 1.2f * u), col);
        c.FillRect({cx - 5 * u, cy - 4.5f * u, cx + 5 * u, cy - 2.5f * u}, col);
        break;
      case 4:
        c.Fill(InnerStroke(RoundRect({cx - 2.5f * u, cy - 5.5f * u, cx + 5.5f * u, cy + 1.5f * u}, 0), 1.1f * u), col);
        c.FillRect({cx - 2.5f * u, cy - 5.5f * u, cx + 5.5f * u, cy - 4 * u}, col);
        c.FillRect({cx - 5.5f * u, cy - 2.5f * u, cx + 2.5f * u, cy + 5.5f * u}, Solid(WithAlpha(col, 0)));
        c.Fill(InnerStroke(RoundRect({cx - 5.5f * u, cy - 2.5f * u, cx + 2.5f * u, cy + 5.5f * u}, 0), 1.1f * u), col);
        c.FillRect({cx - 5.5f * u, cy - 2.5f * u, cx + 2.5f * u, cy - 1 * u}, col);
        break;
      case 5: Cross(c, {cx - 4 * u, cy - 4 * u, cx + 4 * u, cy + 4 * u}, col, 1.15f * u); break;
    }
  }

  // ---------------------------------------------------------------------------------------------
  // Skin colours

  void SkinColors() {
    // These colours are added to the skin itself, not to a group, so this step needs no current
    // group. Even rows get the plain content colour and odd rows a slight mix with the face.
    // HeaderBackgroundColor is the same derived colour that Common gives its Header element, so
    // change them together through header.
    Skin->AddColor("ContainerBorderColor", ToColor(edit));
    Skin->AddColor("ContainerHighlightBorderColor", ToColor(editHot));
    Skin->AddColor("ContentColor", ToColor(content));
    Skin->AddColor("ContentEvenColor", ToColor(content));
    Skin->AddColor("ContentOddColor", ToColor(Mix(content, face, 0.18f)));
    Skin->AddColor("DockControlHiddenBarTextColor", ToColor(text));
    Skin->AddColor("HeaderBackgroundColor", ToColor(header));
    Skin->AddColor("HeaderBackgroundTextColor", ToColor(text));
    Skin->AddColor("LayoutControlColor", ToColor(form));
    Skin->AddColor("SelectionColor", ToColor(sel));
    Skin->AddColor("SelectionTextColor", ToColor(selText));
  }

  // ---------------------------------------------------------------------------------------------
  // Bars

  void Bars() {
    Group("Bars");
    Rgba barTop = Lighten(form, 0.55f), barBot = Mix(form, face, 0.5f);
    PicEl("Bar", {24, 26, stNormal, 1, Panel(barTop, barBot, true, S.Radius), M(4, 4, 4, 4)});
    // The last argument of Panel turns the gradient sideways for a bar that runs downwards. The
    // sheet itself keeps the default stacked layout, which makes no difference with a single
    // frame.
    PicEl("BarVertical", {26, 24, stNormal, 1, Panel(barTop, barBot, true, S.Radius, false), M(4, 4, 4, 4)});
    // These helpers return a painter and capture d by value as well as this, since the painter is
    // run later, inside PicEl, when the arguments of the helper are gone. The same pattern is used
    // in the other groups.
    auto customize = [this](Dir d) {
      return [this, d](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // The normal frame gets a look of its own, darker than a plain face, because the button
        // has to be seen at the end of the bar even when idle. The other states take the shared
        // looks.
        PaintFace(c, r, s == esNormal ? Look(Mix(face, faceBrd, 0.35f), faceBrd, S.Gloss) : StateLook(s), S.Radius);
        float cx = (r.l + r.r) / 2, cy = (r.t + r.b) / 2;
        if (d == dDown) {
          Arrow(c, cx, r.b - 7, 3, dDown, glyph);
          c.FillRect({cx - 3, r.b - 12, cx + 3, r.b - 11}, glyph);
        } else {
          Arrow(c, r.r - 7, cy, 3, dRight, glyph);
          c.FillRect({r.r - 12, cy - 3, r.r - 11, cy + 3}, glyph);
        }
      };
    };
    // The bottom margin of 14 covers the glyph: the bar lies 12 to 11 pixels from the lower edge
    // and the arrow about 8.5 to 5.5. Moving the glyph further from the edge means raising the
    // margin with it. BarCustomizeVertical does the same at its right edge, with its three frames
    // side by side.
    PicEl("BarCustomize", {13, 26, stItem, 1, customize(dDown), M(3, 3, 3, 14)});
    PicEl("BarCustomizeVertical", {26, 13, stItem, 1, customize(dRight), M(3, 3, 14, 3), smStretch, false});
    // The flag speaks of the bar's picture, not of the row of dots, hence the negation when Grip
    // is called. BarDragGrip, 7 wide and 24 high, passes false and gets its four dots one below
    // the other; the other one, 24 by 7, gets them side by side.
    auto dragGrip = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState) {
        Grip(c, (r.l + r.r) / 2, (r.t + r.b) / 2, !vertical, Darken(form, 0.35f), white, 4);
      };
    };
    PicEl("BarDragGrip", {7, 24, stNormal, 1, dragGrip(false), M(0, 0, 0, 0), smNoResize});
    PicEl("BarDragGripVertical", {24, 7, stNormal, 1, dragGrip(true), M(0, 0, 0, 0), smNoResize});
    auto separator = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState) {
        // The flag means the separator of a vertical bar, whose line lies flat. A dark and a white
        // line meet at the middle to look engraved: in the 6-pixel wide picture the dark one
        // covers x 2 to 3 and the white one x 3 to 4. Two pixels stay free at either end.
        float m = vertical ? (r.t + r.b) / 2 : (r.l + r.r) / 2;
        Rgba dark = Mix(faceBrd, form, 0.35f);
        if (vertical) {
          c.FillRect({r.l + 2, m - 1, r.r - 2, m}, dark);
          c.FillRect({r.l + 2, m, r.r - 2, m + 1}, WithAlpha(white, 0.8f));
        } else {
          c.FillRect({m - 1, r.t + 2, m, r.b - 2}, dark);
          c.FillRect({m, r.t + 2, m + 1, r.b - 2}, WithAlpha(white, 0.8f));
        }
      };
    };
    PicEl("BarSeparator", {6, 20, stNormal, 1, separator(false), M(0, 3, 0, 3)});
    PicEl("BarSeparatorVertical", {20, 6, stNormal, 1, separator(true), M(3, 0, 3, 0)});
    ColorEl("Dock", Mix(form, face, 0.25f));
    PicEl("FloatBar", {24, 24, stNormal, 1, Panel(Lighten(form, 0.4f), form, true, 2), M(3, 3, 3, 3)});
    // A plain link has no picture, just the text colour; the bar behind it serves as its
    // background.
    TdxSkinElement* linkStatic = El("LinkStatic");
    linkStatic->SetTextColor(ToColor(text));
    PicEl("LinkSelected", {22, 22, stChecked, 1, ItemFace(), M(3, 3, 3, 3)})->SetTextColor(ToColor(hotText));
    PicEl("MainMenu", {24, 22, stNormal, 1, Panel(Lighten(form, 0.5f), Mix(form, face, 0.3f), false), M(0, 1, 0, 1)});
    PicEl("MainMenuVertical", {22, 24, stNormal, 1, Panel(Lighten(form, 0.5f), Mix(form, face, 0.3f), false, 0, false), M(1, 0, 1, 0)});
    PicEl("MainMenuLinkSelected", {22, 20, stChecked, 1, ItemFace(), M(3, 3, 3, 3)})->SetTextColor(ToColor(hotText));
    PicEl("MainMenuCustomize", {13, 22, stItem, 1, customize(dDown), M(3, 3, 3, 14)});
    PicEl("MainMenuDrag", {7, 22, stNormal, 1, dragGrip(false), M(0, 0, 0, 0), smNoResize});
    TdxSkinElement* popup = PicEl("PopupMenu", {24, 24, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, content);
      Rgba b = Mix(faceBrd, text, 0.15f);
      c.Fill(InnerStroke(RoundRect(r, 0), 1), b);
    }, M(2, 2, 2, 2)});
    popup->SetColor(ToColor(content));
    PicEl("PopupMenuCheck", {20, 20, stChecked, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      // Unlike the item faces, the normal frame is painted here, since a checked entry must be
      // recognisable without the mouse over it. It uses a mix of the hot and pressed colours, so
      // it resembles a pressed item.
      PaintFace(c, r.Inset(1), s == esNormal ? Look(Mix(hot, pressed, 0.3f), hotBrd, S.Gloss) : StateLook(s), 2);
      CheckMark(c, r.Inset(5), glyph);
    }, M(4, 4, 4, 4)});
    PicEl("PopupMenuExpandButton", {20, 16, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      DoubleChevron(c, (r.l + r.r) / 2, (r.t + r.b) / 2, 3, dDown, glyph);
    }, M(4, 3, 4, 3)});
    PicEl("PopupMenuLinkSelected", {22, 22, stChecked, 1, ItemFace(), M(3, 3, 3, 3)})->SetTextColor(ToColor(hotText));
    PicEl("PopupMenuSeparator", {20, 3, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      // The coordinates are fixed rows, not taken from the rectangle: one line in the middle of a
      // picture 3 pixels high, leaving a free row above and below. A change of the height needs a
      // change here too.
      c.FillRect({r.l, 1, r.r, 2}, Mix(faceBrd, content, 0.5f));
    }, M(0, 0, 0, 0)});
    PicEl("PopupMenuSideStrip", {24, 8, stNormal, 1, Panel(Lighten(face, 0.5f), face, false, 0, false), M(0, 0, 1, 0)});
    PicEl("PopupMenuSideStripNonRecent", {24, 8, stNormal, 1, Panel(Mix(face, faceBrd, 0.2f), Mix(face, faceBrd, 0.35f), false, 0, false), M(0, 0, 1, 0)});
    PicEl("PopupMenuDropDownButtonLabel", {20, 22, stItem, 1, ItemFace(), M(3, 3, 3, 3)});
    PicEl("PopupMenuDropDownButtonArrow", {12, 22, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      Arrow(c, (r.l + r.r) / 2, (r.t + r.b) / 2, 3, dDown, glyph);
    }, M(3, 3, 3, 3)});
    TdxSkinElement* status = PicEl("StatusBar", {24, 22, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, Gradient(r, true, {{0.0f, Mix(capBot, form, 0.5f)}, {0.5f, Mix(capBot, form, 0.25f)}, {1.0f, capBot}}));
      c.FillRect({r.l, r.t, r.r, r.t + 1}, Darken(capBot, 0.2f));
    }, M(0, 2, 0, 0)});
    // The bar ends in the caption's lower colour, so its text is chosen by the luma of that
    // colour: caption text on a dark one, ordinary text on a light one. The dock window caption
    // and the NavPane caption use the same test.
    status->SetTextColor(ToColor(Luma(capBot) < 0.45f ? capText : text));
    TdxSkinElement* tip = PicEl("ScreenTipWindow", {24, 30, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      Rgba b = Mix(faceBrd, text, 0.3f);
      PaintPanel(c, r, white, Mix(content, face, 0.45f), &b, 2);
    }, M(4, 4, 4, 4)});
    tip->ContentOffset()->AssignRect(M(6, 6, 6, 6));
    SetColorProp(tip, "ScreenTipItem", Mix(text, white, 0.25f));
    SetColorProp(tip, "ScreenTipTitleItem", text);
    PicEl("ScreenTipSeparator", {20, 4, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect({r.l, 1, r.r, 2}, Mix(faceBrd, white, 0.3f));
      c.FillRect({r.l, 2, r.r, 3}, white);
    }, M(0, 0, 0, 0)});
    // This property belongs to the group, not to an element; G is still the Bars group at this
    // point.
    SetColorProp(G, "DisabledTextColor", disabledText);
  }

  // ---------------------------------------------------------------------------------------------
  // Common

  void Common() {
    Group("Common");
    TdxSkinElement* button = PicEl("Button", {32, 22, stButton, 1, Face(), M(4, 4, 4, 4)});
    button->ContentOffset()->AssignRect(M(4, 3, 4, 3));
    button->SetTextColor(ToColor(faceText));
    button->SetColor(ToColor(face));
    SetColorProp(button, "DisabledText", disabledText);

    auto headerPaint = [this](bool special) {
      return [this, special](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // The special header differs in the normal frame alone, since the hot and pressed tests
        // replace the base for both kinds.
        Rgba base = special ? Mix(face, accent, 0.12f) : header;
        if (s == esHot) base = Mix(hot, content, 0.35f);
        if (s == esPressed) base = Mix(pressed, content, 0.25f);
        c.FillRect(r, Gradient(r, true, {{0.0f, Lighten(base, 0.7f)}, {0.5f, Lighten(base, 0.3f)}, {1.0f, base}}));
        Rgba line = Mix(faceBrd, content, 0.35f);
        c.FillRect({r.l, r.b - 1, r.r, r.b}, line);
        // The divider to the next header stands at the right edge and stops 3 pixels short of top
        // and bottom, with a light line on its left for depth. Both lie within the 3-pixel right
        // margin of the picture.
        c.FillRect({r.r - 1, r.t + 3, r.r, r.b - 3}, line);
        c.FillRect({r.r - 2, r.t + 3, r.r - 1, r.b - 3}, WithAlpha(white, 0.7f));
      };
    };
    TdxSkinElement* h = PicEl("Header", {40, 20, stItem, 1, headerPaint(false), M(3, 3, 3, 3)});
    h->SetColor(ToColor(header));
    h->SetTextColor(ToColor(text));
    h->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    h = PicEl("HeaderSpecial", {40, 20, stItem, 1, headerPaint(true), M(3, 3, 3, 3)});
    h->SetColor(ToColor(Mix(face, accent, 0.12f)));
    h->SetTextColor(ToColor(text));
    h->ContentOffset()->AssignRect(M(2, 2, 2, 2));

    Rgba groupBody = Lighten(form, 0.45f);
    // The radii are in the order top left, top right, bottom right, bottom left, as
    // RoundRectCorners takes them. A half transparent white ring inside the border gives the frame
    // a raised look.
    auto groupFrame = [this, groupBody](float tl, float tr, float br, float bl) {
      return [this, groupBody, tl, tr, br, bl](Canvas& c, const RectF& r, int, TdxSkinElementState) {
        c.Fill(RoundRectCorners(r, tl, tr, br, bl), groupBody);
        c.Fill(InnerStroke(RoundRectCorners(r, tl, tr, br, bl), 1), Mix(faceBrd, form, 0.3f));
        c.Fill(InnerStroke(RoundRectCorners(r.Inset(1), tl, tr, br, bl), 1), WithAlpha(white, 0.5f));
      };
    };
    float R = S.Radius + 1;
    TdxSkinElement* e = PicEl("GroupPanel", {24, 24, stNormal, 1, groupFrame(R, R, R, R), M(5, 5, 5, 5)});
    e->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    ColorEl("GroupPanelNoBorder", groupBody);
    // One row describes a group box whose caption sits on the given side: the two element names,
    // the corner radii of the frame, and the frame's content offset, which is 1 on the side that
    // touches the caption and 2 elsewhere.
    struct Side {
      const char* frame;
      const char* caption;
      float tl, tr, br, bl;
      TRect offset;
      Dir side;
    };
    const Side sides[] = {
        {"GroupPanelTop", "GroupPanelCaptionTop", 0, 0, R, R, M(2, 1, 2, 2), dUp},
        {"GroupPanelBottom", "GroupPanelCaptionBottom", R, R, 0, 0, M(2, 2, 2, 1), dDown},
        {"GroupPanelLeft", "GroupPanelCaptionLeft", 0, R, R, 0, M(1, 2, 2, 2), dLeft},
        {"GroupPanelRight", "GroupPanelCaptionRight", R, 0, 0, R, M(2, 2, 1, 2), dRight},
    };
    for (const Side& sd : sides) {
      e = PicEl(sd.frame, {24, 24, stNormal, 1, groupFrame(sd.tl, sd.tr, sd.br, sd.bl), M(5, 5, 5, 5)});
      e->ContentOffset()->AssignRect(sd.offset);
    }
    for (const Side& sd : sides) {
      bool vertical = sd.side == dUp || sd.side == dDown;
      // A caption is rounded just where its frame is square, so that the two together form one
      // rounded box. For the caption on top, tl and tr are R and the lower two are 0, while the
      // frame's row has 0, 0, R, R. Keep the two in step when a radius is changed.
      float tl = sd.side == dUp || sd.side == dLeft ? R : 0, tr = sd.side == dUp || sd.side == dRight ? R : 0;
      float br = sd.side == dDown || sd.side == dRight ? R : 0, bl = sd.side == dDown || sd.side == dLeft ? R : 0;
      Rgba top = Lighten(Mix(face, form, 0.3f), 0.5f), bottom = Mix(face, form, 0.3f);
      // Captions above and below are 24 by 22 with a downward gradient; those at the sides are 22
      // by 24 with the gradient running across. The painter captures the values it needs by copy
      // and does not refer to the loop's sd.
      e = PicEl(sd.caption, {vertical ? 24 : 22, vertical ? 22 : 24, stNormal, 1,
                             [this, tl, tr, br, bl, top, bottom, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState) {
                               Sdf shape = RoundRectCorners(r, tl, tr, br, bl);
                               c.Fill(shape, Gradient(r, vertical, {{0.0f, top}, {1.0f, bottom}}));
                               c.Fill(InnerStroke(shape, 1), Mix(faceBrd, form, 0.3f));
                             },
                             M(5, 5, 5, 5)});
      e->ContentOffset()->AssignRect(vertical ? M(6, 3, 6, 3) : M(3, 6, 3, 6));
      e->SetTextColor(ToColor(Luma(bottom) < 0.45f ? white : text));
    }

    // Scroll bars: the buttons hold four arrow sets (up, down, left, right).
    PicEl("ScrollButton", {17, 17, stButton, 4, [this](Canvas& c, const RectF& r, int image, TdxSkinElementState s) {
      // The normal face is moved towards the form so that idle scroll buttons stay in the
      // background. The image number indexes dirs, so the count of 4 in the Pic must match the
      // array: 4 images and 4 states make 16 frames, a sheet of 17 by 272.
      FaceLook f = s == esNormal ? Look(Mix(face, form, 0.35f), Mix(faceBrd, form, 0.3f), S.Gloss) : StateLook(s);
      PaintFace(c, r.Inset(0.5f), f, std::min(2.0f, S.Radius));
      const Dir dirs[] = {dUp, dDown, dLeft, dRight};
      Arrow(c, 8.5f, 8.5f, 3.5f, dirs[image], s == esDisabled ? Mix(glyph, form, 0.6f) : glyph);
    }, M(3, 3, 3, 3)});
    auto thumb = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // The thumb is inset by 2 pixels across the bar, so the trough shows on both sides of it,
        // and by just half a pixel along the bar. The gradient runs across the thumb's thickness,
        // which is why the direction is negated for PaintFace.
        RectF t = vertical ? r.Inset(2, 0.5f, 2, 0.5f) : r.Inset(0.5f, 2, 0.5f, 2);
        FaceLook f = s == esNormal ? Look(Mix(face, faceBrd, 0.15f), faceBrd, S.Gloss) : StateLook(s);
        PaintFace(c, t, f, std::min(3.0f, S.Radius + 1), !vertical);
      };
    };
    PicEl("ScrollThumbVert", {17, 16, stButton, 1, thumb(true), M(3, 5, 3, 5)});
    PicEl("ScrollThumbHorz", {16, 17, stButton, 1, thumb(false), M(5, 3, 5, 3), smStretch, false});
    auto trough = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // Normal and disabled frames share the first base colour; the two tests replace it for
        // pressed and hot. The darkest stop lies on the left or top edge, which makes the trough
        // look sunken beneath the thumb.
        Rgba base = Mix(form, content, 0.35f);
        if (s == esPressed) base = Mix(form, faceBrd, 0.35f);
        if (s == esHot) base = Mix(form, content, 0.55f);
        c.FillRect(r, Gradient(r, !vertical, {{0.0f, Darken(base, 0.06f)}, {0.3f, base}, {1.0f, Lighten(base, 0.3f)}}));
      };
    };
    PicEl("ScrollContentVert", {17, 8, stButton, 1, trough(true), M(0, 0, 0, 0)});
    PicEl("ScrollContentHorz", {8, 17, stButton, 1, trough(false), M(0, 0, 0, 0), smStretch, false});
    PicEl("SizeGrip", {13, 13, stNormal, 1, [this](Canvas& c, const RectF&, int, TdxSkinElementState) {
      Rgba dark = Mix(faceBrd, glyph, 0.3f);
      // Builds a triangle of six dots along the diagonal with 1, 2 and 3 dots per step: (10,10),
      // then (10,6) and (6,10), then (10,2), (6,6) and (2,10). It fills the lower right corner,
      // and the fixed coordinates suit the 13-pixel picture, which is not resized.
      for (int row = 0; row < 3; ++row)
        for (int col = 0; col <= row; ++col) {
          float x = 10 - col * 4, y = 10 - (row - col) * 4;
          c.FillRect({x, y, x + 2, y + 2}, white);
          c.FillRect({x - 1, y - 1, x + 1, y + 1}, dark);
        }
    }, M(0, 0, 0, 0), smNoResize});
    auto splitter = [this](bool horizontal) {
      return [this, horizontal](Canvas& c, const RectF& r, int image, TdxSkinElementState) {
        // The splitter has a single state and tells its two looks apart by image: 0 is the form's
        // colour, 1 is mixed from the hot colour. The flag means a splitter lying flat, whose
        // border lines are then at the top and bottom.
        Rgba base = image == 1 ? Mix(hot, form, 0.3f) : form;
        c.FillRect(r, Gradient(r, !horizontal, {{0.0f, Lighten(base, 0.4f)}, {1.0f, Darken(base, 0.05f)}}));
        Rgba line = Mix(faceBrd, form, 0.4f);
        if (horizontal) {
          c.FillRect({r.l, r.t, r.r, r.t + 1}, line);
          c.FillRect({r.l, r.b - 1, r.r, r.b}, line);
        } else {
          c.FillRect({r.l, r.t, r.l + 1, r.b}, line);
          c.FillRect({r.r - 1, r.t, r.r, r.b}, line);
        }
      };
    };
    PicEl("Splitter", {6, 24, stNormal, 2, splitter(false), M(1, 0, 1, 0)});
    PicEl("SplitterHorz", {24, 6, stNormal, 2, splitter(true), M(0, 1, 0, 1), smStretch, false});
  }

  // ---------------------------------------------------------------------------------------------
  // Docking

  void Docking() {
    Group("Docking");
    PicEl("TabHeaderBackground", {20, 24, stNormal, 1, Panel(Mix(form, face, 0.4f), form, false), M(0, 0, 0, 0)});
    PicEl("TabHeaderLine", {20, 3, stNormal, 1, Panel(faceBrd, Mix(faceBrd, form, 0.5f), false), M(0, 0, 0, 0)});
    PicEl("TabHeaderAutoHideBar", {20, 24, stItem, 1, Face(2), M(3, 3, 3, 3)});
    PicEl("DockWindowButton", {16, 16, stItem, 1, ItemFace(2), M(3, 3, 3, 3)});
    PicEl("DockWindowButtonGlyphs", {10, 10, stNormal, 4, [this](Canvas& c, const RectF& r, int image, TdxSkinElementState) {
      // close, pin, unpin, maximize
      RectF g = r.Inset(2);
      // The glyphs are laid out on fixed coordinates of the 10 by 10 frame, except for the cross
      // and the last one, which follow the rectangle. The default branch borrows the caption
      // button's maximize symbol, so a change to that symbol shows here too.
      switch (image) {
        case 0: Cross(c, g, glyph, 0.8f); break;
        case 1:
          c.Fill(InnerStroke(RoundRect({3, 1, 7, 6}, 0), 1), glyph);
          c.FillRect({2, 6, 8, 7}, glyph);
          c.FillRect({4.5f, 7, 5.5f, 10}, glyph);
          break;
        case 2:
          c.Fill(InnerStroke(RoundRect({4, 3, 9, 7}, 0), 1), glyph);
          c.FillRect({3, 2, 4, 8}, glyph);
          c.FillRect({0, 4.5f, 3, 5.5f}, glyph);
          break;
        default: CaptionSymbol(c, r, 3, glyph); break;
      }
    }, M(0, 0, 0, 0), smNoResize});
    PicEl("TabHeader", {30, 22, stTab, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      // An idle tab is left empty and the header background shows through. The checked tab takes
      // the content colour with no gloss, so it looks joined to the page. The lower corners are
      // the rounded ones, because these tabs hang below the window's content.
      if (s == esNormal) return;
      FaceLook f = s == esChecked ? Look(content, faceBrd, 0) : StateLook(s);
      c.Fill(RoundRectCorners(r, 0, 0, S.Radius, S.Radius), Gradient(r, true, Stops(f)));
      c.Fill(InnerStroke(RoundRectCorners(r, 0, 0, S.Radius, S.Radius), 1), f.border);
    }, M(4, 2, 4, 4)});
    auto hideBar = [this](bool vertical) { return Panel(Mix(form, face, 0.3f), form, true, 0, !vertical); };
    PicEl("AutoHideBar", {20, 24, stNormal, 1, hideBar(false), M(2, 2, 2, 2)});
    PicEl("AutoHideBarLeft", {24, 20, stNormal, 1, hideBar(true), M(2, 2, 2, 2)});
    PicEl("AutoHideBarRight", {24, 20, stNormal, 1, hideBar(true), M(2, 2, 2, 2)});
    PicEl("AutoHideBarBottom", {20, 24, stNormal, 1, hideBar(false), M(2, 2, 2, 2)});
    TdxSkinElement* caption = PicEl("DockWindowCaption", {30, 20, States{esNormal, esActive}, 1,
                                                          [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
                                                            Rgba base = s == esActive ? Mix(capBot, hot, 0.0f) : Mix(face, form, 0.4f);
                                                            PaintFace(c, r, Look(base, Mix(faceBrd, base, 0.3f), S.Gloss), S.Radius);
                                                          },
                                                          M(4, 4, 4, 4)});
    // The text colour set on the element is judged against the active caption, which uses the
    // caption's lower colour. The inactive caption has a face close to the form's and gets its own
    // text colour in the property below.
    caption->SetTextColor(ToColor(Luma(capBot) < 0.45f ? capText : text));
    caption->ContentOffset()->AssignRect(M(4, 2, 4, 2));
    SetColorProp(caption, "InactiveCaptionTextColor", text);
    // The outline takes 1 pixel and the ring inside it 2, which adds up to the 3 used for the
    // margins and the content offset. The three figures depend on each other.
    PicEl("DockWindowBorder", {12, 12, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.Fill(InnerStroke(RoundRect(r, 0), 1), faceBrd);
      c.Fill(InnerStroke(RoundRect(r.Inset(1), 0), 2), Mix(form, face, 0.4f));
    }, M(3, 3, 3, 3)})->ContentOffset()->AssignRect(M(3, 3, 3, 3));
    SetColorProp(G, "TabHeaderTextColor", text);
    SetColorProp(G, "TabHeaderTextColorActive", Darken(text, 0.2f));
    SetIntProp(G, "ActiveTabHeaderDownGrow", 0);
    SetIntProp(G, "ActiveTabHeaderHGrow", 2);
    SetIntProp(G, "ActiveTabHeaderUpGrow", 2);
  }

  // ---------------------------------------------------------------------------------------------
  // Editors

  void Editors() {
    Group("Editors");
    TdxSkinElement* button = PicEl("EditorButton", {15, 19, stButton, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      FaceLook f = s == esNormal ? Look(Mix(face, content, 0.25f), Mix(faceBrd, edit, 0.5f), S.Gloss) : StateLook(s);
      PaintFace(c, r, f, std::min(2.0f, S.Radius));
    }, M(3, 3, 3, 3)});
    button->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    button->SetTextColor(ToColor(glyph));
    TdxSkinElement* close = PicEl("CloseButton", {15, 15, stButton, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s == esHot || s == esPressed) PaintFace(c, r, StateLook(s), std::min(2.0f, S.Radius));
      Cross(c, r.Inset(4.5f), s == esDisabled ? Mix(glyph, form, 0.6f) : glyph, 0.9f);
    }, M(3, 3, 3, 3)});
    close->SetTextColor(ToColor(glyph));
    // Wraps a drawing function that needs neither image nor state, and stores the result as the
    // element's glyph rather than as its image. These elements have no background picture of their
    // own; the glyph is laid over another element's button.
    auto glyphEl = [this](const char* name, int w, int h, std::function<void(Canvas&, const RectF&)> draw) {
      TdxSkinElement* e = El(name);
      SetPicture(e, {w, h, stNormal, 1, [draw](Canvas& c, const RectF& r, int, TdxSkinElementState) { draw(c, r); }, M(0, 0, 0, 0), smNoResize},
                 true);
    };
    glyphEl("ComboButtonGlyph", 9, 6, [this](Canvas& c, const RectF&) { Arrow(c, 4.5f, 3, 3.6f, dDown, glyph); });
    glyphEl("SpinUpGlyph", 7, 5, [this](Canvas& c, const RectF&) { Arrow(c, 3.5f, 2.5f, 3, dUp, glyph); });
    glyphEl("SpinDownGlyph", 7, 5, [this](Canvas& c, const RectF&) { Arrow(c, 3.5f, 2.5f, 3, dDown, glyph); });
    glyphEl("SpinLeftGlyph", 5, 7, [this](Canvas& c, const RectF&) { Arrow(c, 2.5f, 3.5f, 3, dLeft, glyph); });
    glyphEl("SpinRightGlyph", 5, 7, [this](Canvas& c, const RectF&) { Arrow(c, 2.5f, 3.5f, 3, dRight, glyph); });

    // Check boxes: unchecked, checked, grayed; radio buttons: unchecked, checked.
    auto boxLook = [this](TdxSkinElementState s, Rgba& border, Rgba& top, Rgba& bottom) {
      // Sets the three colours through its references, starting with the normal look and replacing
      // it for the other states. Checkbox and RadioButton both use it, so they match in each
      // state. For a disabled box, bottom is assigned from top after top has changed, which makes
      // the fill flat.
      border = edit, top = Mix(face, content, 0.2f), bottom = content;
      if (s == esHot) border = hotBrd, top = Mix(hot, content, 0.3f), bottom = Mix(hot, content, 0.75f);
      if (s == esPressed) border = pressBrd, top = Mix(pressed, content, 0.2f), bottom = Mix(pressed, content, 0.6f);
      if (s == esDisabled) border = Mix(edit, form, 0.5f), top = Mix(form, content, 0.5f), bottom = top;
    };
    PicEl("Checkbox", {13, 13, stButton, 3, [this, boxLook](Canvas& c, const RectF& r, int image, TdxSkinElementState s) {
      Rgba border, top, bottom;
      boxLook(s, border, top, bottom);
      c.Fill(RoundRect(r, 1.5f), Gradient(r, true, {{0.0f, top}, {1.0f, bottom}}));
      c.Fill(InnerStroke(RoundRect(r, 1.5f), 1), border);
      Rgba m = s == esDisabled ? Mix(mark, form, 0.6f) : mark;
      // The image number is the check state: 0 draws the empty box, 1 adds the tick and 2 a filled
      // square for the grayed state. The mark is the contrast-adjusted accent and is mixed towards
      // the form when disabled.
      if (image == 1) CheckMark(c, r.Inset(1.5f), m);
      if (image == 2) c.Fill(RoundRect(r.Inset(3.5f), 1), Gradient(r.Inset(3.5f), true, {{0.0f, Lighten(m, 0.4f)}, {1.0f, m}}));
    }, M(0, 0, 0, 0)});
    PicEl("RadioButton", {13, 13, stButton, 2, [this, boxLook](Canvas& c, const RectF& r, int image, TdxSkinElementState s) {
      Rgba border, top, bottom;
      boxLook(s, border, top, bottom);
      c.Fill(Circle(6.5f, 6.5f, 6.3f), Gradient(r, true, {{0.0f, top}, {1.0f, bottom}}));
      c.Fill(InnerStroke(Circle(6.5f, 6.5f, 6.3f), 1), border);
      Rgba m = s == esDisabled ? Mix(mark, form, 0.6f) : mark;
      if (image == 1) c.Fill(Circle(6.5f, 6.5f, 2.8f), Gradient(r.Inset(3.5f), true, {{0.0f, Lighten(m, 0.45f)}, {1.0f, m}}));
    }, M(0, 0, 0, 0)});

    TdxSkinElement* clock = PicEl("ClockFace", {96, 96, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      float cx = 48, cy = 48;
      c.Fill(Circle(cx, cy, 46), Gradient(r, true, {{0.0f, Lighten(face, 0.4f)}, {1.0f, face}}));
      c.Fill(InnerStroke(Circle(cx, cy, 46), 2), faceBrd);
      c.Fill(Circle(cx, cy, 41), content);
      for (int i = 0; i < 60; ++i) {
        // One tick per minute, 6 degrees apart. Ticks start at radius 39 and run inwards: those at
        // multiples of 5 are 6 long and end at 33, the others 2.5 long and end at 36.5. The first
        // one, i = 0, points to the right; as the ring is symmetrical, the starting angle does not
        // matter.
        float a = float(i) * 6.2831853f / 60, len = i % 5 == 0 ? 6.0f : 2.5f, w = i % 5 == 0 ? 1.2f : 0.6f;
        PointF p1{cx + std::cos(a) * 39, cy + std::sin(a) * 39}, p2{cx + std::cos(a) * (39 - len), cy + std::sin(a) * (39 - len)};
        c.Fill(Segment(p1, p2, w), i % 5 == 0 ? text : Mix(text, content, 0.4f));
      }
    }, M(0, 0, 0, 0)});
    clock->SetTextColor(ToColor(text));
    PicEl("ClockGlass", {96, 96, stNormal, 1, [this](Canvas& c, const RectF&, int, TdxSkinElementState) {
      // The shine is the part of an ellipse that lies inside the dial's inner circle of radius 41,
      // the same radius ClockFace uses. It fades from an alpha of 0.55 at y 7 to nothing at y 52,
      // the ellipse's lower end, so that no edge is seen there. The hub in the middle comes last
      // and covers the shine.
      c.Fill(Intersect(Circle(48, 48, 41), Ellipse({14, 7, 82, 52})), Gradient({0, 7, 96, 52}, true, {{0.0f, WithAlpha(white, 0.55f)}, {1.0f, WithAlpha(white, 0.0f)}}));
      c.Fill(Circle(48, 48, 3.5f), text);
    }, M(0, 0, 0, 0)});

    // Navigator: first, prior page, prior, next, next page, last, insert, delete, edit, post; then
    // cancel, refresh, save bookmark, go to bookmark, filter, append.
    auto navGlyph = [this](int kind) {
      return [this, kind](Canvas& c, const RectF& r, int image, TdxSkinElementState s) {
        // One list of 16 symbols feeds two pictures: Navigator starts at 0 and takes 10,
        // NavigatorVert starts at 10 and takes 6. Image 2 of the second picture is therefore
        // symbol 12, the bookmark. A symbol inserted in the middle shifts those after it in both
        // pictures.
        int k = kind + image;
        Rgba col = s == esDisabled ? Mix(glyph, form, 0.6f) : glyph;
        float cx = 5.5f, cy = 5.5f;
        switch (k) {
          case 0: c.FillRect({1.5f, 1.5f, 3, 9.5f}, col); Arrow(c, 6.5f, cy, 4, dLeft, col); break;
          case 1: Arrow(c, 3.5f, cy, 3.5f, dLeft, col); Arrow(c, 7.5f, cy, 3.5f, dLeft, col); break;
          case 2: Arrow(c, cx, cy, 4, dLeft, col); break;
          case 3: Arrow(c, cx, cy, 4, dRight, col); break;
          case 4: Arrow(c, 3.5f, cy, 3.5f, dRight, col); Arrow(c, 7.5f, cy, 3.5f, dRight, col); break;
          case 5: Arrow(c, 4.5f, cy, 4, dRight, col); c.FillRect({8, 1.5f, 9.5f, 9.5f}, col); break;
          case 6: c.FillRect({4.5f, 1, 6.5f, 10}, col); c.FillRect({1, 4.5f, 10, 6.5f}, col); break;
          case 7: c.FillRect({1, 4.5f, 10, 6.5f}, col); break;
          case 8: c.Fill(Segment({2, 9}, {9, 2}, 1.2f), col); c.FillRect({1, 9.5f, 4, 10.5f}, col); break;
          case 9: CheckMark(c, r, col); break;
          case 10: Cross(c, r.Inset(2), Mix(col, closeHot, 0.6f), 1.0f); break;
          case 11:
            // A wedge from the centre to the right edge is cut out of the ring, and the arrow head
            // is set at the gap, so the ring reads as a turning arrow.
            c.Fill(Subtract(InnerStroke(Circle(cx, cy, 4.2f), 1.4f), Polygon({{cx, cy}, {11, 0}, {11, 5}})), col);
            Arrow(c, 9, 3.2f, 2, dDown, col);
            break;
          case 12: c.Fill(Polygon({{2.5f, 1}, {8.5f, 1}, {8.5f, 10}, {5.5f, 7}, {2.5f, 10}}), col); break;
          case 13: c.Fill(InnerStroke(Polygon({{2.5f, 1}, {8.5f, 1}, {8.5f, 10}, {5.5f, 7}, {2.5f, 10}}), 1), col); break;
          case 14: c.Fill(Polygon({{1, 1.5f}, {10, 1.5f}, {6.5f, 5.5f}, {6.5f, 9.5f}, {4.5f, 10}, {4.5f, 5.5f}}), col); break;
          default: c.FillRect({4.5f, 2, 6.5f, 9}, col); c.FillRect({2, 4.5f, 9, 6.5f}, col); c.FillRect({1, 9.5f, 10, 10.5f}, col); break;
        }
      };
    };
    PicEl("Navigator", {11, 11, stNormalDisabled, 10, navGlyph(0), M(0, 0, 0, 0), smNoResize});
    PicEl("NavigatorVert", {11, 11, stNormalDisabled, 6, navGlyph(10), M(0, 0, 0, 0), smNoResize});

    auto progressBorder = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState) {
        Rgba top = Mix(form, content, 0.3f), bottom = content;
        c.Fill(RoundRect(r, std::min(3.0f, S.Radius)), Gradient(r, !vertical, {{0.0f, Darken(top, 0.05f)}, {1.0f, bottom}}));
        c.Fill(InnerStroke(RoundRect(r, std::min(3.0f, S.Radius)), 1), edit);
      };
    };
    PicEl("ProgressBorder", {24, 16, stNormal, 1, progressBorder(false), M(4, 4, 4, 4)})->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    PicEl("ProgressBorderVert", {16, 24, stNormal, 1, progressBorder(true), M(4, 4, 4, 4)})->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    auto chunk = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int, TdxSkinElementState) {
        // The gloss is held at 0.6 or more, so a progress bar keeps its two-tone shine even in a
        // flat style.
        FaceLook f = Look(accent, Darken(accent, 0.25f), std::max(0.6f, S.Gloss));
        c.FillRect(r, Gradient(r, !vertical, Stops(f)));
        c.FillRect(vertical ? RectF{r.l, r.t, r.l + 1, r.b} : RectF{r.l, r.t, r.r, r.t + 1}, WithAlpha(white, 0.45f));
      };
    };
    PicEl("ProgressChunk", {12, 12, stNormal, 1, chunk(false), M(0, 0, 0, 0)});
    PicEl("ProgressChunkVert", {12, 12, stNormal, 1, chunk(true), M(0, 0, 0, 0)});

    // Track bar tracks: enabled, enabled selection, disabled, disabled selection.
    auto track = [this](bool vertical) {
      return [this, vertical](Canvas& c, const RectF& r, int image, TdxSkinElementState) {
        // The image number carries two flags: odd numbers are the selected part of the track, and
        // numbers from 2 up are disabled. Image 3 is thus the disabled selection, whose colour is
        // the accent with most of its saturation taken out and mixed with the form.
        bool selection = image % 2 == 1, disabled = image >= 2;
        Rgba base = selection ? accent : Mix(form, faceBrd, 0.25f);
        if (disabled) base = Mix(Desaturate(base, 0.7f), form, 0.5f);
        c.Fill(RoundRect(r, 2), Gradient(r, !vertical, {{0.0f, Darken(base, 0.15f)}, {1.0f, Lighten(base, 0.35f)}}));
        c.Fill(InnerStroke(RoundRect(r, 2), 1), Darken(base, 0.25f));
      };
    };
    PicEl("TrackBarTrack", {20, 5, stNormal, 4, track(false), M(3, 2, 3, 2)});
    PicEl("TrackBarTrackVert", {5, 20, stNormal, 4, track(true), M(2, 3, 2, 3), smStretch, false});
    auto thumb = [this](Dir pointing, bool both) {
      return [this, pointing, both](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        FaceLook f = StateLook(s);
        std::vector<PointF> p;
        // The outline is moved in by half a pixel to keep its edges within the frame, and the
        // point is 4 pixels long. For the 11 by 19 thumb pointing down, the shoulders are at y
        // 14.5 and the tip is at (5.5, 18.5). With both set the shape is a plain rectangle, and
        // pointing then just decides the direction of the gradient.
        float l = r.l + 0.5f, t = r.t + 0.5f, rr = r.r - 0.5f, b = r.b - 0.5f, tip = 4;
        if (both) p = {{l, t}, {rr, t}, {rr, b}, {l, b}};
        else if (pointing == dDown) p = {{l, t}, {rr, t}, {rr, b - tip}, {(l + rr) / 2, b}, {l, b - tip}};
        else if (pointing == dUp) p = {{(l + rr) / 2, t}, {rr, t + tip}, {rr, b}, {l, b}, {l, t + tip}};
        else if (pointing == dRight) p = {{l, t}, {rr - tip, t}, {rr, (t + b) / 2}, {rr - tip, b}, {l, b}};
        else p = {{l + tip, t}, {rr, t}, {rr, b}, {l + tip, b}, {l, (t + b) / 2}};
        bool vertical = pointing == dLeft || pointing == dRight;
        Sdf shape = Polygon(p);
        c.Fill(shape, Gradient(r, !vertical, Stops(f)));
        c.Fill(InnerStroke(shape, 1), f.border);
      };
    };
    PicEl("TrackBarThumbUp", {11, 19, stButton, 1, thumb(dUp, false), M(0, 0, 0, 0)});
    PicEl("TrackBarThumb", {11, 19, stButton, 1, thumb(dDown, false), M(0, 0, 0, 0)});
    PicEl("TrackBarThumbBoth", {11, 19, stButton, 1, thumb(dDown, true), M(0, 0, 0, 0)});
    PicEl("TrackBarThumbVertUp", {19, 11, stButton, 1, thumb(dLeft, false), M(0, 0, 0, 0), smStretch, false});
    PicEl("TrackBarThumbVert", {19, 11, stButton, 1, thumb(dRight, false), M(0, 0, 0, 0), smStretch, false});
    PicEl("TrackBarThumbVertBoth", {19, 11, stButton, 1, thumb(dRight, true), M(0, 0, 0, 0), smStretch, false});

    SetColorProp(G, "BackgroundColor", content);
    SetColorProp(G, "BackgroundDisabledColor", Mix(content, form, 0.5f));
    SetColorProp(G, "TextColor", text);
    SetColorProp(G, "TextDisabledColor", disabledText);
  }

  // ---------------------------------------------------------------------------------------------
  // Form: the window frame, its caption buttons and the client background

  void CaptionPaint(Canvas& c, const RectF& r, TdxSkinElementState s, bool small) const {
    // States other than esActive are drawn as inactive, which for these pictures means
    // esActiveDisabled. The inactive caption is built from a single colour, lightened for its top.
    bool active = s == esActive;
    Rgba top = active ? capTop : Lighten(capIn, 0.35f), bottom = active ? capBot : capIn;
    FaceLook f = Look(Mix(top, bottom, 0.6f), frame, S.Gloss);
    // The four stops Look worked out are replaced, since a caption is given its top and bottom
    // colours by the style instead of deriving them from one base. The gloss still sets how far
    // the lower half departs from the top: a weight of 0.35 at gloss 0 and of 0.70 at gloss 1.
    f.top = Lighten(top, 0.25f), f.mid1 = top, f.bottom = bottom;
    f.mid2 = Mix(top, bottom, 0.35f + 0.35f * S.Gloss);
    c.FillRect(r, Gradient(r, true, Stops(f)));
    Rgba outer = active ? frame : Mix(frame, capIn, 0.5f);
    // The outline runs along the top and both sides but not the bottom, where the side frames
    // carry it on. The translucent white lines at the sides start at row 2, below the one at the
    // top, so that they do not overlap in the corners and look brighter there.
    c.FillRect({r.l, r.t, r.r, r.t + 1}, outer);
    c.FillRect({r.l, r.t, r.l + 1, r.b}, outer);
    c.FillRect({r.r - 1, r.t, r.r, r.b}, outer);
    c.FillRect({r.l + 1, r.t + 1, r.r - 1, r.t + 2}, WithAlpha(white, 0.55f));
    c.FillRect({r.l + 1, r.t + 2, r.l + 2, r.b}, WithAlpha(white, 0.35f));
    c.FillRect({r.r - 2, r.t + 2, r.r - 1, r.b}, WithAlpha(white, 0.2f));
    // The line between caption and client.
    c.FillRect({r.l + 4, r.b - 1, r.r - 4, r.b}, WithAlpha(Darken(bottom, 0.25f), small ? 0.5f : 0.8f));
  }

  // Paints one edge of the window frame. The outline uses the same colours as CaptionPaint, so
  // that the caption and the sides meet without a visible step; a change to one has to be made in
  // the other.
  void FrameSidePaint(Canvas& c, const RectF& r, TdxSkinElementState s, Dir side) const {
    bool active = s == esActive;
    Rgba body = active ? capBot : capIn, outer = active ? frame : Mix(frame, capIn, 0.5f);
    c.FillRect(r, body);
    // Columns (rows for the bottom) from the outside in: outline, light, body, inner line.
    auto line = [&](int index, const Rgba& col) {
      switch (side) {
        case dLeft: c.FillRect({r.l + index, r.t, r.l + index + 1, r.b}, col); break;
        case dRight: c.FillRect({r.r - index - 1, r.t, r.r - index, r.b}, col); break;
        default: c.FillRect({r.l, r.b - index - 1, r.r, r.b - index}, col); break;
      }
    };
    // The index counts from the outer edge whichever side is drawn. In a 4-pixel frame on the
    // right, index 0 is the column at x 3 and index 3 the one at x 0. Index 2 is not painted and
    // keeps the body colour.
    line(0, outer);
    line(1, Lighten(body, 0.45f));
    line(3, Darken(body, 0.12f));
  }

  void Form() {
    Group("Form");
    // The underscore keeps this local from hiding the builder's content colour.
    TdxSkinElement* content_ = El("FormContent");
    content_->SetColor(ToColor(form));

    // Frames: two frames each, active then inactive.
    TdxSkinElement* caption = PicEl("FormCaption", {48, 24, stFrame, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      CaptionPaint(c, r, s, false);
    }, M(4, 4, 4, 4)});
    // The offsets of 5 above and 3 below leave 16 of the 24 pixels, which is the size of the
    // caption buttons further down. Changing the caption's height or these offsets calls for
    // redrawing the buttons at the new size.
    caption->ContentOffset()->AssignRect(M(0, 5, 4, 3));
    caption->SetTextColor(ToColor(capText));
    SetIntProp(caption, "FontDelta", 1);
    TdxSkinElement* small = PicEl("SmallFormCaption", {48, 19, stFrame, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      CaptionPaint(c, r, s, true);
    }, M(4, 4, 4, 4)});
    small->ContentOffset()->AssignRect(M(0, 3, 3, 3));
    small->SetTextColor(ToColor(capText));
    PicEl("FormFrameLeft", {4, 8, stFrame, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      FrameSidePaint(c, r, s, dLeft);
    }, M(1, 0, 0, 0)});
    PicEl("FormFrameRight", {4, 8, stFrame, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      FrameSidePaint(c, r, s, dRight);
    }, M(0, 0, 1, 0)});
    PicEl("FormFrameBottom", {16, 4, stFrame, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      FrameSidePaint(c, r, s, dDown);
      // Corners continue the side frames.
      Canvas left(4, 4), right(4, 4);
      // The corners are first painted as pieces of the side frames, on small canvases of their
      // own. The bottom edge's outline and light row are then laid across them, and the finished
      // corners replace the ends of the bottom strip.
      FrameSidePaint(left, {0, 0, 4, 4}, s, dLeft);
      FrameSidePaint(right, {0, 0, 4, 4}, s, dRight);
      bool active = s == esActive;
      Rgba outer = active ? frame : Mix(frame, capIn, 0.5f);
      left.FillRect({0, 3, 4, 4}, outer);
      right.FillRect({0, 3, 4, 4}, outer);
      // The light row starts at x 1 on the left and ends at x 3 on the right, leaving the
      // outermost column to the outline. The corners are 4 pixels wide, matching the left and
      // right margins of 4, and in the 16-pixel picture the right one lands at x 12.
      left.FillRect({1, 2, 4, 3}, Lighten(active ? capBot : capIn, 0.45f));
      right.FillRect({0, 2, 3, 3}, Lighten(active ? capBot : capIn, 0.45f));
      c.Draw(left, 0, 0);
      c.Draw(right, int(r.r) - 4, 0);
    }, M(4, 0, 4, 1)});

    // Caption buttons: normal, hot, pressed, and the look of an inactive window.
    auto captionButton = [this](int kind, bool small) {
      return [this, kind, small](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // The symbol starts in the caption's text colour and is changed to suit what is painted
        // behind it. The close button has its own red-style base from closeHot with a white
        // symbol; the other buttons use the hot and pressed colours and take white or the glyph
        // colour by the luma of that base.
        Rgba symbol = captionGlyph;
        if (s == esHot || s == esPressed) {
          bool close = kind == 5;
          Rgba base = close ? (s == esHot ? closeHot : Darken(closeHot, 0.2f)) : (s == esHot ? hot : pressed);
          Rgba border = close ? Darken(closeHot, 0.35f) : (s == esHot ? hotBrd : pressBrd);
          PaintFace(c, r.Inset(0.5f), Look(base, border, S.Gloss), std::min(3.0f, S.Radius + 1));
          symbol = close ? white : (Luma(base) < 0.45f ? white : glyph);
        }
        // Buttons of an inactive window get no face, just the symbol in the inactive caption's
        // text colour. This set uses esActiveDisabled for that purpose, not for a button that
        // cannot be pressed.
        if (s == esActiveDisabled) symbol = capTextIn;
        if (s == esNormal && Luma(capBot) > 0.55f) {
          // A faint face gives the light captions' buttons an edge.
          c.Fill(RoundRect(r.Inset(1.5f), std::min(3.0f, S.Radius + 1)), WithAlpha(white, 0.25f));
        }
        CaptionSymbol(c, r.Inset(small ? 1 : 0), kind, symbol);
      };
    };
    PicEl("SmallFormButtonClose", {13, 13, stCaptionButton, 1, captionButton(5, true), M(0, 0, 0, 0)});
    // The position in this list is the symbol kind less one: the loop passes i + 1 to
    // captionButton, so FormButtonHelp gets kind 1 and FormButtonClose kind 5, the one with the
    // close colours. Keep the order in line with CaptionSymbol.
    const char* names[] = {"FormButtonHelp", "FormButtonMinimize", "FormButtonMaximize", "FormButtonRestore", "FormButtonClose"};
    // Drawn at the size the frame gives them: a caption of 24 pixels less the content offsets.
    for (int i = 0; i < 5; ++i) PicEl(names[i], {16, 16, stCaptionButton, 1, captionButton(i + 1, false), M(0, 0, 0, 0)});

    SetColorProp(G, "TextColorInactive", capTextIn);
    // The shadow goes away from the text: darker than a dark caption, whose text is light, and
    // lighter than a light caption, whose text is dark.
    SetColorProp(G, "TextShadowColor", Luma(capBot) < 0.45f ? Darken(capBot, 0.5f) : Lighten(capTop, 0.6f));
  }

  // ---------------------------------------------------------------------------------------------
  // Grid

  void Grid() {
    Group("Grid");
    PicEl("PlusMinus", {9, 9, stNormal, 2, [this](Canvas& c, const RectF& r, int image, TdxSkinElementState) {
      c.Fill(RoundRect(r, 1), Gradient(r, true, {{0.0f, content}, {1.0f, Mix(face, content, 0.4f)}}));
      c.Fill(InnerStroke(RoundRect(r, 1), 1), faceBrd);
      // The flat stroke belongs to both images; image 0 adds the upright one and becomes a plus,
      // image 1 stays a minus. In the 9-pixel box both strokes run from 2 to 7 with the middle
      // pixel at 4, so the cross is exactly centred.
      c.FillRect({2, 4, 7, 5}, glyph);
      if (image == 0) c.FillRect({4, 2, 5, 7}, glyph);
    }, M(0, 0, 0, 0)});
    TdxSkinElement* cell = PicEl("FooterCell", {20, 18, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, Mix(content, face, 0.2f));
      // Dark lines at the top and left and white ones at the bottom and right make the cell look
      // sunken. The white lines come last, so they take the two corners where a dark and a white
      // line meet.
      c.FillRect({r.l, r.t, r.r, r.t + 1}, Mix(faceBrd, content, 0.4f));
      c.FillRect({r.l, r.t, r.l + 1, r.b}, Mix(faceBrd, content, 0.4f));
      c.FillRect({r.l, r.b - 1, r.r, r.b}, white);
      c.FillRect({r.r - 1, r.t, r.r, r.b}, white);
    }, M(2, 2, 2, 2)});
    cell->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    cell->SetTextColor(ToColor(text));
    PicEl("FooterPanel", {20, 20, stNormal, 1, Panel(Mix(form, face, 0.3f), form, false), M(1, 1, 1, 1)})->ContentOffset()->AssignRect(M(1, 1, 1, 1));
    auto filter = [this](bool active) {
      return [this, active](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        if (s != esNormal) PaintFace(c, r, StateLook(s), 2);
        Arrow(c, 6.5f, 7, 3, dDown, active ? accent : glyph);
      };
    };
    PicEl("FilterButton", {13, 13, stItem, 1, filter(false), M(2, 2, 2, 2)});
    PicEl("FilterButtonActive", {13, 13, stItem, 1, filter(true), M(2, 2, 2, 2)});
    PicEl("GridFilterPanel", {20, 20, stNormal, 1, Panel(Mix(form, content, 0.4f), form, false), M(0, 0, 0, 0)})->SetTextColor(ToColor(text));
    ColorEl("GridFixedLine", Mix(faceBrd, content, 0.3f));
    ColorEl("GridLine", Mix(faceBrd, content, 0.65f));
    ColorEl("CardSeparator", Mix(faceBrd, content, 0.5f));
    Rgba rowColor = Mix(form, content, 0.5f);
    ColorEl("GroupRow", rowColor, &text);
    Rgba groupText = Mix(text, form, 0.25f);
    ColorEl("GridGroupPanel", Mix(form, faceBrd, 0.15f), &groupText);
    PicEl("IndicatorImages", {12, 12, stNormal, 3, [this](Canvas& c, const RectF&, int image, TdxSkinElementState) {
      // The three images are told apart by number: an arrow, a text cursor, and a star. Image and
      // not state selects the sign, so each one has a single normal frame.
      if (image == 0) Arrow(c, 6, 6, 4, dRight, glyph);
      if (image == 1) {
        c.FillRect({5.5f, 2, 6.5f, 10}, glyph);
        c.FillRect({3.5f, 1.5f, 8.5f, 2.5f}, glyph);
        c.FillRect({3.5f, 9.5f, 8.5f, 10.5f}, glyph);
      }
      if (image == 2) {
        for (int i = 0; i < 3; ++i) {
          // Three lines through the centre, 60 degrees apart, make a star with six arms of length
          // 4. Half a turn is enough, since a line covers two opposite arms.
          float a = float(i) * 3.14159265f / 3;
          c.Fill(Segment({6 - 4 * std::cos(a), 6 - 4 * std::sin(a)}, {6 + 4 * std::cos(a), 6 + 4 * std::sin(a)}, 0.8f), glyph);
        }
      }
    }, M(0, 0, 0, 0), smNoResize});
  }

  // ---------------------------------------------------------------------------------------------
  // NavBar and NavPane

  void NavBar() {
    Group("NavBar");
    PicEl("Background", {20, 40, stNormal, 1, Panel(Mix(form, face, 0.5f), form, false), M(0, 0, 0, 0)});
    ColorEl("GroupClient", Lighten(form, 0.4f));
    PicEl("Item", {24, 20, stChecked, 1, ItemFace(), M(3, 3, 3, 3)})->SetTextColor(ToColor(text));
    // From here to the end of the method, this local hides the builder's header colour.
    TdxSkinElement* header = PicEl("GroupHeader", {40, 24, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      FaceLook f = s == esNormal ? Look(Mix(face, capBot, 0.3f), faceBrd, S.Gloss) : StateLook(s);
      PaintFace(c, r, f, S.Radius);
    }, M(4, 4, 4, 4)});
    header->ContentOffset()->AssignRect(M(6, 2, 24, 2));
    header->SetTextColor(ToColor(faceText));
    auto roundButton = [this](Dir d) {
      return [this, d](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        FaceLook f = s == esNormal ? Look(Lighten(face, 0.3f), faceBrd, S.Gloss) : StateLook(s);
        // The circle is centred at 9 with a radius of 8 in an 18-pixel picture, which leaves one
        // pixel free all round. The figures are fixed, and the picture is not resized. The two
        // buttons differ just in the direction of the chevrons.
        Sdf circle = Circle(9, 9, 8);
        c.Fill(circle, Gradient(r, true, Stops(f)));
        c.Fill(InnerStroke(circle, 1), f.border);
        DoubleChevron(c, 9, 9, 3, d, glyph);
      };
    };
    PicEl("GroupCloseButton", {18, 18, stItem, 1, roundButton(dUp), M(0, 0, 0, 0), smNoResize});
    PicEl("GroupOpenButton", {18, 18, stItem, 1, roundButton(dDown), M(0, 0, 0, 0), smNoResize});
  }

  void NavPane() {
    Group("NavPane");
    auto chevronButton = [this](Dir d) {
      return [this, d](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
        DoubleChevron(c, (r.l + r.r) / 2, (r.t + r.b) / 2, 3, d, glyph);
      };
    };
    PicEl("CollapseButton", {18, 18, stItem, 1, chevronButton(dLeft), M(3, 3, 3, 3)});
    PicEl("ExpandButton", {18, 18, stItem, 1, chevronButton(dRight), M(3, 3, 3, 3)});
    ColorEl("CollapsedGroupClient", Mix(form, face, 0.4f));
    PicEl("PopupBorder", {12, 12, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, content);
      c.Fill(InnerStroke(RoundRect(r, 0), 1), faceBrd);
    }, M(2, 2, 2, 2)})->ContentOffset()->AssignRect(M(1, 1, 1, 1));
    PicEl("PopupSizeGrip", {12, 12, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      Grip(c, (r.l + r.r) / 2, (r.t + r.b) / 2, false, Darken(form, 0.35f), white, 3);
    }, M(0, 0, 0, 0), smNoResize});
    auto groupButton = [this](bool selected) {
      return [this, selected](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // A selected button keeps a checked look when idle and a lighter one of the same kind when
        // hot; pressed is the same for both kinds. Only the top border and the highlight below it
        // are drawn, so stacked buttons are divided by one line and not by a double one.
        FaceLook f = StateLook(s);
        if (s == esNormal) f = selected ? StateLook(esChecked) : Look(Mix(face, capBot, 0.3f), faceBrd, S.Gloss);
        if (selected && s == esHot) f = StateLook(esHotCheck);
        c.FillRect(r, Gradient(r, true, Stops(f)));
        c.FillRect({r.l, r.t, r.r, r.t + 1}, f.border);
        c.FillRect({r.l, r.t + 1, r.r, r.t + 2}, f.highlight);
      };
    };
    PicEl("GroupButton", {30, 30, stItem, 1, groupButton(false), M(2, 3, 2, 2)})->SetTextColor(ToColor(faceText));
    PicEl("GroupButtonSelected", {30, 30, stItem, 1, groupButton(true), M(2, 3, 2, 2)})->SetTextColor(ToColor(hotText));
    TdxSkinElement* caption = PicEl("Caption", {30, 26, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      PaintFace(c, r, Look(capBot, frame, S.Gloss), 0);
    }, M(3, 3, 3, 3)});
    caption->SetTextColor(ToColor(Luma(capBot) < 0.45f ? capText : text));
    caption->ContentOffset()->AssignRect(M(6, 2, 6, 2));
    // Repeats the height of the picture above, 26 pixels; change the two together.
    SetIntProp(caption, "Height", 26);
    SetIntProp(caption, "FontSize", 12);
    PicEl("Splitter", {30, 7, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, Gradient(r, true, {{0.0f, Lighten(capBot, 0.3f)}, {1.0f, capBot}}));
      Grip(c, (r.l + r.r) / 2, 3.5f, false, Darken(capBot, 0.4f), white, 3);
    }, M(12, 0, 12, 0)});
    PicEl("ScrollUpButton", {16, 16, stButton, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      Arrow(c, 8, 8, 3.5f, dUp, glyph);
    }, M(3, 3, 3, 3)});
    PicEl("ScrollDownButton", {16, 16, stButton, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      Arrow(c, 8, 8, 3.5f, dDown, glyph);
    }, M(3, 3, 3, 3)});
    PicEl("OverflowPanel", {30, 30, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      PaintFace(c, r, Look(Mix(face, capBot, 0.4f), faceBrd, S.Gloss), 0);
    }, M(2, 3, 2, 2)});
    PicEl("OverflowPanelItem", {24, 24, stChecked, 1, ItemFace(), M(3, 3, 3, 3)});
    PicEl("OverflowPanelExpandItem", {16, 24, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      DoubleChevron(c, 8, 12, 3, dRight, glyph);
    }, M(3, 3, 3, 3)});
    ColorEl("GroupClient", Lighten(form, 0.4f));
    PicEl("Item", {24, 20, stChecked, 1, ItemFace(), M(3, 3, 3, 3)})->SetTextColor(ToColor(text));
    PicEl("ItemSelected", {24, 20, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      // Two looks serve the three states: hot and pressed both use the hot checked face. In
      // contrast to Item, the normal frame is painted, which is what marks the selected entry.
      PaintFace(c, r, s == esNormal ? StateLook(esChecked) : StateLook(esHotCheck), S.Radius);
    }, M(3, 3, 3, 3)})->SetTextColor(ToColor(hotText));
  }

  // ---------------------------------------------------------------------------------------------
  // PageControl

  void PageControl() {
    Group("PageControl");
    // The selected tab and the TabPane element are filled with this same colour, so the tab
    // appears to open into the page below it.
    Rgba pane = Lighten(form, 0.45f);
    TdxSkinElement* tab = PicEl("TabHeader", {30, 22, stTab, 1, [this, pane](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      float rad = S.Radius + 1;
      // Tabs that are not selected start 2 pixels lower in the frame, so the selected one stands
      // out above its neighbours.
      RectF t = s == esChecked ? r : r.Inset(0, 2, 0, 0);
      FaceLook f = StateLook(s);
      if (s == esNormal) f = Look(Mix(face, form, 0.5f), faceBrd, S.Gloss * 0.6f);
      if (s == esChecked) {
        f = Look(pane, faceBrd, 0);
        // The lower three stops are set to the page colour itself, since any shading at the foot
        // of the selected tab would show as a seam against the pane.
        f.top = Lighten(pane, 0.6f), f.mid1 = f.mid2 = f.bottom = pane;
      }
      // The shape reaches 4 pixels below the tab and is cut back to the tab's rectangle. This
      // leaves the sides straight and the bottom without a border line, so the tab is open towards
      // the page. The ribbon's Tab is built the same way.
      Sdf shape = RoundRectCorners({t.l, t.t, t.r, t.b + 4}, rad, rad, 0, 0);
      c.Fill(Intersect(shape, RoundRect(t, 0)), Gradient(t, true, Stops(f)));
      c.Fill(Intersect(InnerStroke(shape, 1), RoundRect(t, 0)), f.border);
      if (s == esChecked) c.FillRect({t.l + 1, t.b - 1, t.r - 1, t.b}, pane);
    }, M(5, 5, 5, 3)});
    tab->ContentOffset()->AssignRect(M(6, 3, 6, 3));
    tab->SetTextColor(ToColor(text));
    SetColorProp(tab, "TextColor", text);
    SetColorProp(tab, "TextColorSelected", text);
    SetColorProp(tab, "TextColorDisabled", disabledText);
    SetColorProp(tab, "TextColorHot", Darken(text, 0.2f));
    // Paints no arrow and leaves the normal frame empty, so one painter without a direction serves
    // both elements.
    auto tabButton = [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), 2);
    };
    PicEl("TabButtonHorz", {16, 16, stButton, 1, tabButton, M(3, 3, 3, 3)});
    PicEl("TabButtonVert", {16, 16, stButton, 1, tabButton, M(3, 3, 3, 3)});
    TdxSkinElement* paneEl = PicEl("TabPane", {24, 24, stNormal, 1, [this, pane](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, pane);
      c.Fill(InnerStroke(RoundRect(r, 0), 1), faceBrd);
      c.Fill(InnerStroke(RoundRect(r.Inset(1), 0), 1), WithAlpha(white, 0.5f));
    }, M(3, 3, 3, 3)});
    paneEl->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    paneEl->SetColor(ToColor(pane));
    SetIntProp(G, "RowIndentFar", 0);
    SetIntProp(G, "RowIndentNear", 0);
    SetIntProp(G, "SelectedHeaderDownGrow", 1);
    SetIntProp(G, "SelectedHeaderHGrow", 2);
    SetIntProp(G, "SelectedHeaderUpGrow", 2);
    SetIntProp(G, "HeaderDownGrow", 0);
  }

  // Adds the group without elements or properties, so that a lookup of the group by name finds it
  // in the skin.
  void Reports() { Group("Reports"); }

  // ---------------------------------------------------------------------------------------------
  // Ribbon

  void Ribbon() {
    Group("Ribbon");
    // The colour behind the ribbon's tabs. The tab background and the application menu are shaded
    // from it, and the text of the tabs that are not selected is chosen by its luma.
    Rgba tabBack = Mix(capBot, form, 0.4f);
    TdxSkinElement* appButton = PicEl("FormAppButton", {36, 36, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      // The idle button takes the accent, so it stands out from the face colour of ordinary
      // buttons. The gloss is fixed at 1 whatever the style says, and the ellipse of light is cut
      // to the circle so that it does not spill over the rim.
      Rgba base = s == esHot ? hot : s == esPressed ? pressed : accent;
      Sdf circle = Circle(18, 18, 17);
      c.Fill(circle, Gradient(r, true, Stops(Look(base, Darken(base, 0.35f), 1))));
      c.Fill(InnerStroke(circle, 1), Darken(base, 0.35f));
      c.Fill(Intersect(circle, Ellipse({6, 3, 30, 19})), WithAlpha(white, 0.35f));
    }, M(0, 0, 0, 0), smNoResize});
    SetIntProp(appButton, "RightIndent", 4);
    PicEl("AppMenuBackground", {24, 24, stNormal, 1, Panel(Lighten(tabBack, 0.3f), tabBack, true, S.Radius), M(5, 5, 5, 5)});
    PicEl("AppMenuBackgroundBottom", {24, 24, stNormal, 1, Panel(tabBack, Darken(tabBack, 0.05f), false), M(3, 3, 3, 3)});
    PicEl("TabGroupCollapsed", {40, 80, stItem, 1, Face(), M(4, 4, 4, 4)});
    PicEl("TabGroupCollapsedBox", {32, 32, stNormal, 1, Face(), M(4, 4, 4, 4)});
    TdxSkinElement* caption = PicEl("FormCaption", {48, 30, stFrame, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      CaptionPaint(c, r, s, false);
    }, M(4, 4, 4, 4)});
    caption->SetTextColor(ToColor(capText));
    SetIntProp(caption, "FontDelta", 1);
    SetColorProp(caption, "TextColorInactive", capTextIn);
    SetColorProp(caption, "DocumentNameTextColor", Mix(capText, capTextIn, 0.4f));
    auto side = [this](Dir d) {
      return [this, d](Canvas& c, const RectF& r, int, TdxSkinElementState s) { FrameSidePaint(c, r, s, d); };
    };
    PicEl("FormFrameBottom", {16, 4, stFrame, 1, side(dDown), M(4, 0, 4, 1)});
    PicEl("DialogFrameBottom", {16, 4, stFrame, 1, side(dDown), M(4, 0, 4, 1)});
    PicEl("FormFrameLeft", {4, 8, stFrame, 1, side(dLeft), M(1, 0, 0, 0)});
    PicEl("DialogFrameLeft", {4, 8, stFrame, 1, side(dLeft), M(1, 0, 0, 0)});
    PicEl("FormFrameRight", {4, 8, stFrame, 1, side(dRight), M(0, 0, 1, 0)});
    PicEl("DialogFrameRight", {4, 8, stFrame, 1, side(dRight), M(0, 0, 1, 0)});
    TdxSkinElement* tab = PicEl("Tab", {30, 24, stTab, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      // Idle and disabled tabs stay empty and show the tab background, which is why their text is
      // judged by tabBack below. The selected tab is filled with a tint of the form and so uses
      // the ordinary text colour.
      if (s == esNormal || s == esDisabled) return;
      FaceLook f = s == esChecked ? Look(Lighten(form, 0.4f), faceBrd, S.Gloss * 0.5f) : StateLook(s);
      Sdf shape = RoundRectCorners({r.l, r.t, r.r, r.b + 4}, S.Radius + 1, S.Radius + 1, 0, 0);
      c.Fill(Intersect(shape, RoundRect(r, 0)), Gradient(r, true, Stops(f)));
      c.Fill(Intersect(InnerStroke(shape, 1), RoundRect(r, 0)), f.border);
    }, M(5, 5, 5, 2)});
    tab->SetTextColor(ToColor(Luma(tabBack) < 0.45f ? white : text));
    SetColorProp(tab, "TextColorSelected", text);
    PicEl("TabPanel", {30, 60, stNormal, 1, Panel(Lighten(form, 0.5f), form, true, S.Radius), M(5, 5, 5, 5)});
    PicEl("TabGroupButton", {16, 16, stItem, 1, ItemFace(2), M(3, 3, 3, 3)});
    PicEl("TabGroup", {40, 80, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      Rgba b = Mix(faceBrd, form, 0.3f);
      // Hot alone differs, by a lighter top; the pressed frame equals the normal one.
      PaintPanel(c, r, s == esHot ? Lighten(form, 0.65f) : Lighten(form, 0.5f), form, &b, S.Radius);
    }, M(5, 5, 5, 5)});
    PicEl("TabGroupCaption", {40, 16, stNormal, 1, Panel(Mix(form, capBot, 0.4f), Mix(form, capBot, 0.6f), false), M(3, 0, 3, 3)})->SetTextColor(ToColor(text));
    PicEl("DropDownGalleryBackground", {24, 24, stNormal, 1, Panel(content, content, true), M(2, 2, 2, 2)});
    auto galleryButton = [this](Dir d, bool bar) {
      return [this, d, bar](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        PaintFace(c, r, s == esNormal ? Look(Lighten(form, 0.3f), faceBrd, S.Gloss) : StateLook(s), 1);
        float cx = (r.l + r.r) / 2, cy = (r.t + r.b) / 2;
        // The variant with a bar shifts the arrow down to make room. In the 14 by 20 picture the
        // centre is at y 10: the arrow moves to 12 and the bar covers y 7 to 8.
        Arrow(c, cx, bar ? cy + 2 : cy, 2.5f, d, glyph);
        if (bar) c.FillRect({cx - 3, cy - 3, cx + 3, cy - 2}, glyph);
      };
    };
    PicEl("InRibbonGalleryButtonDown", {14, 20, stButton, 1, galleryButton(dDown, false), M(3, 3, 3, 3)});
    PicEl("InRibbonGalleryButtonDropDown", {14, 20, stButton, 1, galleryButton(dDown, true), M(3, 3, 3, 3)});
    PicEl("InRibbonGalleryButtonUp", {14, 20, stButton, 1, galleryButton(dUp, false), M(3, 3, 3, 3)});
    PicEl("DropDownGalleryGroupHeader", {24, 20, stNormal, 1, Panel(Mix(form, content, 0.5f), form, false), M(0, 0, 0, 1)})->SetTextColor(ToColor(text));
    PicEl("InRibbonGalleryPane", {24, 24, stItem, 1, Panel(content, Mix(content, form, 0.3f), true, 1), M(2, 2, 2, 2)});
    PicEl("DropDownGallerySizePanel", {24, 12, stNormal, 1, Panel(Lighten(form, 0.3f), form, false), M(0, 1, 0, 0)});
    PicEl("DropDownGallerySizeGrip", {10, 10, stNormal, 1, [this](Canvas& c, const RectF&, int, TdxSkinElementState) {
      // Three dots in a row from right to left, at x 7, 4 and 1, placed at the bottom of the
      // 10-pixel picture.
      for (int i = 0; i < 3; ++i) c.FillRect({7.0f - i * 3, 7, 9.0f - i * 3, 9}, glyph);
    }, M(0, 0, 0, 0), smNoResize});
    PicEl("TabBackground", {24, 26, stNormal, 1, Panel(Lighten(tabBack, 0.2f), tabBack, false), M(0, 0, 0, 1)});
    TdxSkinElement* button = PicEl("Button", {22, 22, stChecked, 1, ItemFace(), M(3, 3, 3, 3)});
    button->SetTextColor(ToColor(text));
    // The margins of the two halves are 1 on the side where they meet and 3 elsewhere. The large
    // button is split the same way from top to bottom, and its parts of 40 and 26 pixels add up to
    // the 66 of LargeButton.
    PicEl("SplitButtonLeft", {16, 22, stChecked, 1, ItemFace(), M(3, 3, 1, 3)});
    PicEl("SplitButtonRight", {12, 22, stChecked, 1, ItemFace(), M(1, 3, 3, 3)});
    PicEl("LargeButton", {40, 66, stChecked, 1, ItemFace(), M(4, 4, 4, 4)});
    PicEl("LargeSplitButtonTop", {40, 40, stChecked, 1, ItemFace(), M(4, 4, 4, 1)});
    PicEl("LargeSplitButtonBottom", {40, 26, stChecked, 1, ItemFace(), M(4, 1, 4, 4)});
    PicEl("ButtonArrow", {7, 4, stNormal, 1, [this](Canvas& c, const RectF&, int, TdxSkinElementState) {
      Arrow(c, 3.5f, 2, 3, dDown, glyph);
    }, M(0, 0, 0, 0), smNoResize});
    PicEl("ButtonGroup", {24, 22, stNormal, 1, Panel(Lighten(form, 0.4f), form, true, S.Radius), M(4, 4, 4, 4)});
    PicEl("StatusBarBackground", {24, 22, stNormal, 1, Panel(Mix(capBot, form, 0.4f), capBot, false), M(0, 1, 0, 0)});
    TdxSkinElement* statusButton = PicEl("StatusBarButton", {22, 22, stButton, 1, ItemFace(), M(3, 3, 3, 3)});
    SetColorProp(statusButton, "TextColor", text);
    SetColorProp(statusButton, "TextColorHot", hotText);
    SetColorProp(statusButton, "TextColorDisabled", disabledText);
    PicEl("StatusBarSeparator", {4, 20, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect({1, r.t + 2, 2, r.b - 2}, Darken(capBot, 0.2f));
      c.FillRect({2, r.t + 2, 3, r.b - 2}, WithAlpha(white, 0.6f));
    }, M(0, 3, 0, 3)});
    // The ends are rounded with a radius of 10, and the side margins of 11 cover the curve
    // completely. A larger radius needs larger margins, or the curve would reach into the part
    // between them.
    TdxSkinElement* qatIn = PicEl("QATInRibbonBackground", {30, 24, stNormal, 1, Panel(Lighten(capTop, 0.2f), capBot, true, 10), M(11, 4, 11, 4)});
    SetBoolProp(qatIn, "DisplayCustomizeButtonOutsideQAT", false);
    SetIntProp(qatIn, "IndentBeforeCustomizeButton", 2);
    SetIntProp(qatIn, "Offset", 4);
    TdxSkinElement* qatAbove = PicEl("QATAboveBackground", {30, 24, stNormal, 1, Panel(Lighten(capTop, 0.3f), capTop, false, 3), M(4, 4, 4, 4)});
    SetBoolProp(qatAbove, "DisplayCustomizeButtonOutsideQAT", true);
    SetIntProp(qatAbove, "IndentBeforeCustomizeButton", 4);
    PicEl("QATBelowBackground", {30, 26, stNormal, 1, Panel(Lighten(form, 0.4f), form, true), M(2, 2, 2, 2)});
    PicEl("QATButtonGlyph", {16, 16, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.Fill(RoundRect(r.Inset(2), 2), Gradient(r, true, {{0.0f, Lighten(accent, 0.5f)}, {1.0f, accent}}));
    }, M(0, 0, 0, 0), smNoResize});
    PicEl("QATOverflow", {13, 22, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      DoubleChevron(c, 6.5f, 11, 2.5f, dRight, glyph);
    }, M(3, 3, 3, 3)});
    PicEl("QATCustomizeButton", {13, 22, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      if (s != esNormal) PaintFace(c, r, StateLook(s), S.Radius);
      c.FillRect({3.5f, 9, 9.5f, 10}, glyph);
      Arrow(c, 6.5f, 13, 3, dDown, glyph);
    }, M(3, 3, 3, 3)});
    // Zero asks for square corners, where leaving the argument out would mean the style's radius.
    // Buttons in a group stand next to each other and rounded ones would leave gaps.
    PicEl("ButtonGroupButton", {22, 22, stChecked, 1, ItemFace(0), M(2, 2, 2, 2)});
    PicEl("ButtonGroupSeparator", {2, 22, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect({0, r.t, 1, r.b}, Mix(faceBrd, form, 0.3f));
      c.FillRect({1, r.t, 2, r.b}, WithAlpha(white, 0.6f));
    }, M(0, 2, 0, 2)});
    SetIntProp(G, "TabHeaderDownGrow", 2);
    SetColorProp(G, "AppMenuExtraPaneColor", Mix(content, form, 0.4f));
    SetColorProp(G, "ButtonDisabled", disabledText);
  }

  // ---------------------------------------------------------------------------------------------
  // Scheduler

  void Scheduler() {
    Group("Scheduler");
    auto headerFace = [this](bool selected) {
      return [this, selected](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        // The selected header differs from the plain one in the normal frame alone; hot and
        // pressed replace the base for both.
        Rgba base = selected ? Mix(hot, content, 0.3f) : header;
        if (s == esHot) base = Mix(hot, content, 0.5f);
        if (s == esPressed) base = Mix(pressed, content, 0.3f);
        c.FillRect(r, Gradient(r, true, {{0.0f, Lighten(base, 0.6f)}, {1.0f, base}}));
        c.Fill(InnerStroke(RoundRect(r, 0), 1), Mix(faceBrd, content, 0.3f));
      };
    };
    PicEl("TimeGridHeader", {40, 22, stItem, 1, headerFace(false), M(2, 2, 2, 2)})->SetTextColor(ToColor(text));
    PicEl("TimeGridHeaderSelected", {40, 22, stItem, 1, headerFace(true), M(2, 2, 2, 2)})->SetTextColor(ToColor(text));
    PicEl("DefaultTimeLine", {6, 20, stNormal, 1, Panel(Lighten(accent, 0.5f), accent, false, 0, false), M(0, 0, 0, 0)});
    PicEl("Ruler", {40, 40, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, Mix(form, content, 0.4f));
      c.FillRect({r.r - 1, r.t, r.r, r.b}, Mix(faceBrd, content, 0.3f));
    }, M(2, 2, 2, 2)})->SetTextColor(ToColor(text));
    PicEl("MoreButton", {16, 12, stItem, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
      PaintFace(c, r, s == esNormal ? Look(content, faceBrd, 0) : StateLook(s), 1);
      Arrow(c, 8, 6, 3, dDown, glyph);
    }, M(0, 0, 0, 0), smNoResize});
    ColorEl("AppointmentRightBorder", Mix(faceBrd, text, 0.3f));
    TdxSkinElement* appointment = PicEl("Appointment", {24, 24, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.Fill(RoundRect(r, 2), Gradient(r, true, {{0.0f, white}, {1.0f, Mix(content, face, 0.3f)}}));
      c.Fill(InnerStroke(RoundRect(r, 2), 1), Mix(faceBrd, text, 0.2f));
    }, M(3, 3, 3, 3)});
    appointment->SetTextColor(ToColor(text));
    appointment->ContentOffset()->AssignRect(M(2, 2, 2, 2));
    SetIntProp(appointment, "BorderSize", 1);
    SetColorProp(appointment, "SeparatorColor", Mix(faceBrd, content, 0.4f));
    ColorEl("AllDayArea", Mix(form, content, 0.3f));
    ColorEl("AllDayAreaSelected", Mix(sel, content, 0.5f));
    PicEl("CurrentTimeIndicator", {12, 6, stNormal, 1, Panel(Lighten(closeHot, 0.4f), closeHot, false), M(2, 1, 2, 1)});
    PicEl("TimeGridCurrentTimeIndicator", {12, 5, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect({r.l, 2, r.r, 3}, closeHot);
      // The pointer is 4 pixels wide and lies inside the left margin of 5, so it stays clear of
      // the part of the line to its right. Its middle, y 2.5, is also the middle of the line,
      // which covers y 2 to 3.
      c.Fill(Polygon({{0, 0}, {4, 2.5f}, {0, 5}}), closeHot);
    }, M(5, 0, 0, 0)});
    PicEl("AppointmentBottomShadow", {8, 4, stNormal, 1, [](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      // The shadows fade from black at an alpha of 0.3 to nothing, away from the appointment:
      // downwards here and to the right in the next one. They use no style colour, which is why
      // these painters capture nothing.
      c.FillRect(r, Gradient(r, true, {{0.0f, Hex(0x000000, 0.3f)}, {1.0f, Hex(0x000000, 0.0f)}}));
    }, M(2, 0, 2, 0)});
    PicEl("AppointmentRightShadow", {4, 8, stNormal, 1, [](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.FillRect(r, Gradient(r, false, {{0.0f, Hex(0x000000, 0.3f)}, {1.0f, Hex(0x000000, 0.0f)}}));
    }, M(0, 2, 0, 2)});
    PicEl("AppointmentMask", {24, 24, stNormal, 1, [this](Canvas& c, const RectF& r, int, TdxSkinElementState) {
      c.Fill(RoundRect(r, 2), WithAlpha(white, 0.35f));
    }, M(3, 3, 3, 3)});
    auto navButton = [this](bool next) {
      return [this, next](Canvas& c, const RectF& r, int, TdxSkinElementState s) {
        FaceLook f = s == esNormal ? Look(Mix(face, content, 0.2f), faceBrd, S.Gloss) : StateLook(s);
        float rad = S.Radius + 2;
        // The button for the next period is rounded on its left side and the one for the previous
        // period on its right, so the flat side lies against the edge of the view. The margins
        // follow: 2 on the flat side and 6 on the rounded one.
        Sdf shape = next ? RoundRectCorners(r, rad, 0, 0, rad) : RoundRectCorners(r, 0, rad, rad, 0);
        c.Fill(shape, Gradient(r, false, Stops(f)));
        c.Fill(InnerStroke(shape, 1), f.border);
      };
    };
    // The minimum width equals the picture's width of 20; the height of 0 sets no minimum.
    PicEl("NavButtonPrev", {20, 60, stItem, 1, navButton(false), M(2, 6, 6, 6)})->MinSize()->SetSize({20, 0});
    PicEl("NavButtonNext", {20, 60, stItem, 1, navButton(true), M(6, 6, 2, 6)})->MinSize()->SetSize({20, 0});
    auto navArrow = [this](Dir d) {
      return [this, d](Canvas& c, const RectF&, int, TdxSkinElementState s) {
        // The arrow is darker when hot, and the pressed frame is the same as the normal one. The
        // fixed centre fits the 7 by 11 picture, which is not resized.
        Arrow(c, 3.5f, 5.5f, 4.5f, d, s == esHot ? Darken(glyph, 0.3f) : glyph);
      };
    };
    PicEl("NavButtonPrevArrow", {7, 11, stItem, 1, navArrow(dLeft), M(0, 0, 0, 0), smNoResize});
    PicEl("NavButtonNextArrow", {7, 11, stItem, 1, navArrow(dRight), M(0, 0, 0, 0), smNoResize});
    SetColorProp(G, "NavigatorColor", Mix(form, content, 0.3f));
  }

  // ---------------------------------------------------------------------------------------------
  // VerticalGrid

  void VerticalGrid() {
    Group("VerticalGrid");
    // This group has colours and no pictures. Category is a local whose value is passed on at
    // once, and the address of text is safe because ColorEl reads it before returning.
    Rgba category = Mix(face, form, 0.4f);
    ColorEl("Category", category, &text);
    ColorEl("GridLine", Mix(faceBrd, content, 0.6f));
    ColorEl("BandBorder", Mix(faceBrd, content, 0.3f));
  }
};

} // namespace

// Builds the skin for one style and hands it over by value. The builder is a temporary that is
// gone after this one statement; the painters it made have been run by then, and what remains in
// the result is the skin, owned by its unique pointer, and the drawn sheets.
BuiltSkin BuildSkin(const SkinStyle& style) {
  BuiltSkin result;
  Builder(style, result).Build();
  return result;
}

} // namespace skingen
