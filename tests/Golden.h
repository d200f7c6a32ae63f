// Reviewed pictures: a rendered bitmap compared pixel for pixel (colour only) with
// golden/<name>.png in the test's source folder (VC_TEST_DATA). On a mismatch the rendered picture
// is written as <name>.actual.png into the working folder; VC_UPDATE_GOLDEN=1 writes the golden
// picture anew (look at it before keeping it).
#pragma once

#include "Graphics.h"
#include "ImageCodecs.h"

#include <string>

// The golden picture's path: <VC_TEST_DATA>/golden/<name>.png.
std::string GoldenPath(const std::string& name);

// Adds a test failure naming the first differing pixels when the picture differs from the golden one.
void ExpectGolden(const TRasterImage& actual, const std::string& name);
void ExpectGolden(TBitmap* actual, const std::string& name);

// Writes the picture as $VC_REVIEW_DIR/<name>.png for a person to look at; nothing without that folder.
void WriteReviewPicture(const TRasterImage& picture, const std::string& name);
void WriteReviewPicture(TBitmap* picture, const std::string& name);
