#include "FormatsIni.h"

namespace formatsini_detail {
String& ConfigFileOverride() {
  static String name;
  return name;
}
}  // namespace formatsini_detail

String ConfigFileName() {
  const String& over = formatsini_detail::ConfigFileOverride();
  return over.empty() ? GetExeDir() + "configure.ini" : over;
}

void SetConfigFileName(const String& fileName) { formatsini_detail::ConfigFileOverride() = fileName; }

TFormatsIni::TFormatsIni() : FSection("Formats"), FIni(std::make_unique<TIniFile>(ConfigFileName())) {}

TFormatsIni::~TFormatsIni() = default;
