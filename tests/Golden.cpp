/*
 * Compares a rendered picture with a stored PNG, or rewrites the stored one when VC_UPDATE_GOLDEN
 * is 1. The TBitmap overloads convert to a raster image and pass it to the raster overloads, which
 * do the comparing and writing. A mismatch in size or colour also saves the rendered picture to
 * the working folder.
 */
#include "Golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// A file that can't be opened yields no bytes, so it fails just as an undecodable one does.
bool ReadPng(const std::string& path, TRasterImage& image) {
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  return !data.empty() && DecodePNG(data.data(), data.size(), image);
}

// Written opaque: only the colour is compared, and a picture with stray alpha would hide pixels.
bool WritePng(const std::string& path, TRasterImage image) {
  // The image was passed by value, so the caller's alpha stays as it was.
  for (uint32_t& p : image.Pixels) p |= 0xFF000000u;
  image.HasAlpha = false;
  std::vector<uint8_t> data;
  if (!EncodePNG(image, data)) return false;
  std::ofstream file(path, std::ios::binary);
  file.write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
  return bool(file);
}

}  // namespace

std::string GoldenPathIn(const char* sourceDir, const std::string& name) {
  const char* dir = std::getenv("VC_TEST_DATA");
  return std::string(dir ? dir : sourceDir) + "/golden/" + name + ".png";
}

void ExpectGoldenAt(const char* sourceDir, const TRasterImage& actual, const std::string& name) {
  const std::string path = GoldenPathIn(sourceDir, name);
  const char* update = std::getenv("VC_UPDATE_GOLDEN");
  // Update mode returns without comparing; any value other than exactly "1" compares as usual.
  if (update && std::string(update) == "1") {
    EXPECT_TRUE(WritePng(path, actual)) << path;
    return;
  }
  TRasterImage want;
  ASSERT_TRUE(ReadPng(path, want)) << path;
  const std::string actualPath = name + ".actual.png";
  // Sizes must agree first, since the loop below reads both pictures at the same coordinates.
  if (want.Width != actual.Width || want.Height != actual.Height) {
    WritePng(actualPath, actual);
    FAIL() << name << " is " << actual.Width << " x " << actual.Height << ", the golden picture " << want.Width
           << " x " << want.Height << "; the rendered picture is " << actualPath;
  }
  // Counts every differing pixel but names only the first five: with 8 differences, five positions
  // are reported and the total says 8. The mask drops the top byte, so alpha doesn't count.
  int diff = 0;
  for (int y = 0; y < want.Height; ++y)
    for (int x = 0; x < want.Width; ++x)
      if ((want.At(x, y) & 0xFFFFFF) != (actual.At(x, y) & 0xFFFFFF) && diff++ < 5)
        ADD_FAILURE() << name << " differs at " << x << "," << y;
  if (diff) {
    WritePng(actualPath, actual);
    ADD_FAILURE() << name << ": " << diff << " pixels differ from " << path << "; the rendered picture is "
                  << actualPath << " in the working folder";
  }
}

void ExpectGoldenAt(const char* sourceDir, TBitmap* actual, const std::string& name) {
  TRasterImage image;
  // A failed conversion leaves this function here, so the unfilled image is never compared.
  ASSERT_TRUE(ImageFromBitmap(actual->Handle(), image)) << name;
  ExpectGoldenAt(sourceDir, image, name);
}

void WriteReviewPicture(const TRasterImage& picture, const std::string& name) {
  const char* dir = std::getenv("VC_REVIEW_DIR");
  // Without VC_REVIEW_DIR nothing is written and the test isn't affected.
  if (dir) {
    EXPECT_TRUE(WritePng(std::string(dir) + "/" + name + ".png", picture)) << name;
  }
}

void WriteReviewPicture(TBitmap* picture, const std::string& name) {
  TRasterImage image;
  ASSERT_TRUE(ImageFromBitmap(picture->Handle(), image)) << name;
  WriteReviewPicture(image, name);
}
