// Regions as lists of rectangles in y-x bands: bands are sorted top to bottom and do not overlap,
// each holds sorted, disjoint x intervals, and vertically adjacent bands with equal intervals are
// merged, so two equal point sets always have the same representation.
#pragma once

#include "WinTypes.h"

#include <vector>

class TRegion {
public:
  struct TBand {
    int Top, Bottom;
    std::vector<int> Xs;  // pairs: left, right (exclusive)
  };

  TRegion() = default;
  explicit TRegion(const RECT& r);

  bool Empty() const { return FBands.empty(); }
  RECT Box() const;
  int Complexity() const;  // NULLREGION, SIMPLEREGION or COMPLEXREGION
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;
  std::vector<RECT> Rects() const;
  const std::vector<TBand>& Bands() const { return FBands; }
  // The x intervals of the band holding row y (null when the row is empty).
  const std::vector<int>* Row(int y) const;

  void Offset(int dx, int dy);
  enum class TOp { And, Or, Xor, Diff };
  static TRegion Combine(const TRegion& a, const TRegion& b, TOp op);
  TRegion Intersect(const TRegion& b) const { return Combine(*this, b, TOp::And); }
  TRegion Intersect(const RECT& r) const { return Combine(*this, TRegion(r), TOp::And); }
  TRegion Subtract(const RECT& r) const { return Combine(*this, TRegion(r), TOp::Diff); }

  // Builds a region row by row: rows must be added in increasing y, intervals sorted and disjoint.
  class TBuilder {
  public:
    void AddRow(int y, std::vector<int> xs);
    void AddBand(int top, int bottom, std::vector<int> xs);
    TRegion Finish();

  private:
    std::vector<TBand> FBands;
  };

  friend bool operator==(const TRegion& a, const TRegion& b);

private:
  std::vector<TBand> FBands;
};
