// A locale provider for tests: the English table with items replaced, and an installer that puts
// the previous provider back.
#pragma once

#include "DateUtils.h"
#include "Nls.h"

#include <map>
#include <memory>
#include <utility>

class TTestLocaleProvider : public TEnglishLocaleProvider {
public:
  std::map<LCTYPE, String> Items;
  std::map<std::pair<CALID, CALTYPE>, String> CalendarItems;
  std::vector<String> EraNames;    // most recent first
  std::vector<String> EraOffsets;  // first Gregorian year of each era, same order
  // Changes an item and reloads the platform's format settings from it.
  void Set(LCTYPE item, const String& value) {
    Items[item] = value;
    UpdateFormatSettings();
  }
  // When set, date formatting fails (as a platform without the calendar would).
  bool FailFormatting = false;

  bool LocaleInfo(LCID locale, LCTYPE item, String& value) const override {
    auto it = Items.find(item & ~LOCALE_RETURN_NUMBER);
    if (it != Items.end()) {
      value = it->second;
      return true;
    }
    return TEnglishLocaleProvider::LocaleInfo(locale, item, value);
  }
  bool CalendarInfo(LCID locale, CALID calendar, CALTYPE item, String& value) const override {
    auto it = CalendarItems.find({calendar, item & ~CAL_RETURN_NUMBER});
    if (it != CalendarItems.end()) {
      value = it->second;
      return true;
    }
    return TEnglishLocaleProvider::CalendarInfo(locale, calendar, item, value);
  }
  std::vector<String> EnumCalendarInfo(LCID, CALID, CALTYPE item) const override {
    if (item == CAL_SERASTRING) return EraNames;
    if (item == CAL_IYEAROFFSETRANGE) return EraOffsets;
    return {};
  }
  bool FormatDate(LCID locale, uint32_t flags, const SYSTEMTIME& st, const char* picture, String& out) const override {
    if (FailFormatting) return false;
    return TEnglishLocaleProvider::FormatDate(locale, flags, st, picture, out);
  }
};

// Installs a provider for the lifetime of the object.
class TLocaleScope {
public:
  explicit TLocaleScope(TTestLocaleProvider*& provider) {
    auto p = std::make_unique<TTestLocaleProvider>();
    provider = p.get();
    FOld = SetLocaleProvider(std::move(p));
    UpdateFormatSettings();
  }
  ~TLocaleScope() {
    SetLocaleProvider(std::move(FOld));
    UpdateFormatSettings();
  }

private:
  std::unique_ptr<TLocaleProvider> FOld;
};
