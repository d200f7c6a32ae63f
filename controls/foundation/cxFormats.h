// The format controller: the platform's locale formats turned into the parsed item lists, edit masks
// and display formats the editors use, and the listeners told when the locale changes.
#pragma once

#include "System.h"
#include "WinTypes.h"

#include <vector>

// Kinds of the items of a parsed date-time format.
constexpr Byte cxdfText = 0;
constexpr Byte cxdfYear = 1;
constexpr Byte cxdfMonth = 2;
constexpr Byte cxdfDay = 3;
constexpr Byte cxdfHour = 4;
constexpr Byte cxdfMinute = 5;
constexpr Byte cxdfSecond = 6;
constexpr Byte cxdfMillisecond = 7;
constexpr Byte cxdfAMPM = 8;
constexpr Byte cxdfDateSeparator = 9;
constexpr Byte cxdfTimeSeparator = 10;

struct TcxDateTimeFormatItem {
  Byte Kind = cxdfText;
  String Text;
};

struct TcxDateTimeFormatInfo {
  bool KindPresent[11] = {};
  std::vector<TcxDateTimeFormatItem> ItemList;
  // The hour item reads "24..." after parsing: its own level of the format had no AM/PM marker.
  // A format without an hour item is not a 24-hour one.
  bool HasTwentyFourHourClock() const;
};

// Where an item lies in a text written in a format (positions are 1-based characters).
struct TcxFormatItemPlace {
  Byte Kind = cxdfText;
  Integer Start = 0;
  Integer Length = 0;
  // For an AM/PM marker: 0 "A/P", 1 "AM/PM", 2 another marker.
  Integer MarkerKind = 0;
};

// Which part of a date-time an expression mask is built for.
enum TcxRegExprMaskPart { rmpDate, rmpTime };

class IcxFormatChangeListener {
public:
  virtual ~IcxFormatChangeListener() = default;
  virtual void FormatChanged() = 0;
};

class IcxSystemTimeListener {
public:
  virtual ~IcxSystemTimeListener() = default;
  virtual void TimeChanged() = 0;
};

class TcxFormatController : public TObject {
public:
  TcxFormatController();
  ~TcxFormatController() override;
  TcxFormatController(const TcxFormatController&) = delete;
  TcxFormatController& operator=(const TcxFormatController&) = delete;

  // Handles the broadcasts of the hidden window; answers the message result.
  virtual LRESULT ProcessMessage(UINT Msg, WPARAM wParam, LPARAM lParam);
  virtual void AddListener(IcxFormatChangeListener* Listener);
  virtual void RemoveListener(IcxFormatChangeListener* Listener);

  // Recomputes every derived format from the platform's formats.
  void LoadFormats();
  bool FindItemAtPosition(const TcxDateTimeFormatInfo& Info, Integer Position, TcxFormatItemPlace& Place) const;
  Integer FormatTextWidth(const TcxDateTimeFormatInfo& Info) const;

  const String& CurrencyDisplayFormat() const { return FCurrencyDisplayFormat; }
  const String& DateEntryFormat() const { return FDateEntryFormat; }
  const TcxDateTimeFormatInfo& DateItems() const { return FDateItems; }
  const TcxDateTimeFormatInfo& DateTimeItems() const { return FDateTimeItems; }
  const TcxDateTimeFormatInfo& TimeItems() const { return FTimeItems; }
  Byte FirstWeekRule() const { return FFirstWeekRule; }
  const String& DisplayDateFormat() const { return FDisplayDateFormat; }
  const String& DisplayDateTimeFormat() const { return FDisplayDateTimeFormat; }
  const String& RegExprDateMask() const { return FRegExprDateMask; }
  const String& RegExprDateTimeMask() const { return FRegExprDateTimeMask; }
  const String& StandardDateMask() const { return FStandardDateMask; }
  const String& StandardDateTimeMask() const { return FStandardDateTimeMask; }
  // 0 Sunday .. 6 Saturday.
  Byte WeekStartDay() const { return FWeekStartDay; }
  bool UsesPlatformFormats() const { return FUsesPlatformFormats; }
  Integer ListenerCount() const { return static_cast<Integer>(FListeners.size()); }
  // Whether the hidden window that receives the broadcasts exists (exactly while there are listeners).
  bool HasMessageWindow() const { return FWindow != nullptr; }

  static String BuildCurrencyFormat();
  void BuildDateTimeFormats(bool SmartInput);
  static String StandardMaskOf(const TcxDateTimeFormatInfo& Info);
  static String RegExprMaskOf(const TcxDateTimeFormatInfo& Info, TcxRegExprMaskPart Part);
  static String DisplayFormatOf(const TcxDateTimeFormatInfo& Info);

private:
  void AllocateWindow();
  void ReleaseWindow();

  String FCurrencyDisplayFormat;
  String FDateEntryFormat;
  TcxDateTimeFormatInfo FDateItems;
  TcxDateTimeFormatInfo FDateTimeItems;
  TcxDateTimeFormatInfo FTimeItems;
  Byte FFirstWeekRule = 0;
  std::vector<IcxFormatChangeListener*> FListeners;
  String FDisplayDateFormat;
  String FDisplayDateTimeFormat;
  String FRegExprDateMask;
  String FRegExprDateTimeMask;
  String FStandardDateMask;
  String FStandardDateTimeMask;
  Byte FWeekStartDay = 0;
  bool FUsesPlatformFormats = false;
  HWND FWindow = nullptr;
};

// The one controller of the program, created on first use; null once the unit has shut down.
TcxFormatController* SharedFormatController();
void InitializecxFormats();
void FinalizecxFormats();

// Parses a date-time format into items; an empty format parses "C". False (and an empty info)
// for a format the editors cannot follow (an era).
bool ParseDateTimeFormat(const String& Format, TcxDateTimeFormatInfo& Info);
// The characters an item takes in masked entry.
Integer FormatItemWidth(const TcxDateTimeFormatItem& Item);
// 0 "A/P", 1 "AM/PM", 2 another marker (case ignored).
Integer AMPMMarkerKind(const String& Text);
// The short date format with a lone "d" or "M" doubled; a run of more than three "M" is cut to
// three when asked.
String DateEntryFormatOf(const String& ShortDateFormat, bool TrimMonthRunToThree = false);
// Byte length of the character at a 1-based position; the position must lie inside the text.
Integer CharLengthAt(const String& Text, Integer Position);
