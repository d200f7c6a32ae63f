// Helpers shared by the core and the windows: media time texts, message boxes, temporary file
// names, the program's version text.
#pragma once

#include "SysUtils.h"

#include <functional>

class TBitmap;

// "hh:mm:ss" or "hh:mm:ss.zzz" of a count of milliseconds; hours get more digits when needed.
// Zero or less gives "00:00:00" / "00:00:00.000".
String MsToTimeText(Int64 milliseconds, bool withMilliseconds);
String MsToTimeText(bool, Int64) = delete;  // the count comes first
// The same for a media time (100-ns units), rounded to the nearest millisecond, halves to even.
String RefTimeToText(Int64 time, bool withMilliseconds);
String RefTimeToText(bool, Int64) = delete;
// Milliseconds of a time text "h:m:s.ms": hours before the first ":", minutes before the next,
// seconds before the ".", the rest milliseconds; a part that is not a decimal number counts 0.
Int64 TimeTextToMs(const String& text);
// Moves the text before the first delimiter into part and drops it and the delimiter from text;
// without a delimiter part takes the whole text and text becomes empty.
void SplitFirst(String& text, const String& delimiter, String& part);

// The application's message box: caption "Information" or "Error" with its icon and an OK
// button; answers the button pressed. The window layer supplies the box through the hook.
Integer ShowInfo(const String& text);
Integer ShowError(const String& text);
// The same with caption "Warning" and its icon.
Integer ShowWarning(const String& text);
// (text, caption, flags with the Windows MB_ values) -> button identifier.
using TMessageBoxHook = std::function<Integer(const String& text, const String& caption, Cardinal flags)>;
// Installs the box; answers the hook it replaces. Without one the text goes to standard error.
TMessageBoxHook SetMessageBoxHook(TMessageBoxHook hook);

// Gives the bitmap a top-down device-independent section of width x height pixels of
// bitsPerPixel bits holding the first min(size, width x height x bytes per pixel) bytes of the
// buffer (rows top to bottom, width x bytes per pixel each). No buffer with size 0 gives a blank
// bitmap; false without a bitmap, for a buffer given with size 0, or when the section cannot be made.
bool BufferToBitmap(TBitmap* bitmap, const void* buffer, Integer size, Integer width, Integer height,
                    Integer bitsPerPixel);

// A new empty file in the temporary folder named from the first three characters of the prefix,
// a hexadecimal number and ".tmp"; answers its full path. The file is kept, so the name stays
// ours. EInOutError when no file can be created.
String GetTempFileNameByPrefix(const String& prefix);

// A record: lines kept in a file beside the settings, shared by the program's runs. Each change
// holds the file locked, so runs side by side lose none of each other's lines. Both answer false
// only when the record was open and its new text could not be written.
// Adds the line unless it is there; an empty line or one holding a line break is not recorded.
bool AddRecordLine(const String& fileName, const String& line);
// Calls keep(line) for each line and leaves in the record those it answered true for; no record
// is made when there is none.
bool SweepRecord(const String& fileName, const std::function<bool(const String& line)>& keep);

// "%d.%d.%d.%d" of a file's version: the running program carries its version as the resource
// "1" of type "VERSION" (text "a.b.c.d"); any other file gives "0.0.0.0".
String GetFileVersionText(const String& fileName);
