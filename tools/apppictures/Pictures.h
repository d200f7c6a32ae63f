// The converter's pictures, drawn from shapes, and the layout filler that streams them into
// window layouts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace apppictures {

// Names of every picture, in drawing order.
std::vector<std::string> PictureNames();

// The BMP file of one picture (24-bit for opaque and colour-keyed ones, 32-bit with alpha for
// the ribbon's images and the icon picture); throws for an unknown name.
std::vector<uint8_t> PictureBmp(const std::string& Name);

// An ICO file with the application icon at 16, 32 and 48 pixels.
std::vector<uint8_t> AppIcon();

// Writes <dir>/<NAME>.bmp for every picture and <dir>/APP_ICON.ico.
void WriteAll(const std::string& Dir);

// Replaces each line `<Prop>.Data = picture 'NAME'` by `<Prop>.Data = {hex}` holding the
// picture as the property's reader takes it: a `...Picture.Data` property gets the picture's
// graphic class name before the bitmap, any other property the bitmap alone (a 32-bit size,
// then the BMP file). Pictures are read from <dir>/<NAME>.bmp. Throws, naming the layout and
// line, for a picture that is not there.
std::string FillLayout(const std::string& Text, const std::string& Dir, const std::string& LayoutName);

}  // namespace apppictures
