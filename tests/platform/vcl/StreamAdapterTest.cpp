#include "StreamAdapter.h"

#include "Graphics.h"

#include <gtest/gtest.h>

// The image module reads and writes a class-library stream through the adapter, at the stream's
// own position, and the stream outlives the adapter.
TEST(GraphicsStreamAdapter, ImagesGoThroughAClassLibraryStream) {
  TBitmap source(3, 2);
  source.Canvas()->Brush()->SetColor(clRed);
  source.Canvas()->FillRect(TRect{0, 0, 3, 2});
  TMemoryStream stream;
  stream.Write("abc", 3);  // an offset before the image
  source.SaveToStream(&stream);
  stream.SetPosition(3);
  IStream* adapter = new TStreamAdapter(&stream);
  GpImage* image = nullptr;
  ASSERT_EQ(GdipLoadImageFromStream(adapter, &image), Ok);
  UINT w = 0;
  GdipGetImageWidth(image, &w);
  EXPECT_EQ(w, 3u);
  GdipDisposeImage(image);

  char buf[4] = {};
  ULONG got = 0;
  ULONGLONG at = 0;
  EXPECT_EQ(adapter->Seek(1, STREAM_SEEK_SET, &at), S_OK);
  EXPECT_EQ(at, 1u);
  EXPECT_EQ(adapter->Read(buf, 2, &got), S_OK);
  EXPECT_STREQ(buf, "bc");
  EXPECT_EQ(adapter->Seek(-1, STREAM_SEEK_SET, nullptr), E_INVALIDARG);
  EXPECT_EQ(adapter->Seek(0, STREAM_SEEK_END, &at), S_OK);
  EXPECT_EQ(Int64(at), stream.Size());
  EXPECT_EQ(adapter->Read(buf, 2, &got), S_FALSE);  // short read at the end
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(adapter->Write("xy", 2, &got), S_OK);
  EXPECT_EQ(got, 2u);
  adapter->AddRef();
  EXPECT_EQ(adapter->Release(), 1u);
  EXPECT_EQ(adapter->Release(), 0u);
  stream.SetPosition(stream.Size() - 2);
  char tail[3] = {};
  stream.Read(tail, 2);
  EXPECT_STREQ(tail, "xy");
}
