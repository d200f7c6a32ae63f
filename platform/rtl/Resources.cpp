#include "Resources.h"

#include <strings.h>

// Provided by the linker for the section that the embedded resource objects fill; weak, so a program
// without any resources links too.
extern "C" {
extern const TResourceEntry __start_vc_rc_entries[] __attribute__((weak));
extern const TResourceEntry __stop_vc_rc_entries[] __attribute__((weak));
}

std::vector<HRSRC> EnumResources() {
  std::vector<HRSRC> all;
  if (!__start_vc_rc_entries) return all;
  for (const TResourceEntry* e = __start_vc_rc_entries; e < __stop_vc_rc_entries; ++e) all.push_back(e);
  return all;
}

HRSRC FindResource(const String& name, const String& type) {
  if (!__start_vc_rc_entries) return nullptr;
  for (const TResourceEntry* e = __start_vc_rc_entries; e < __stop_vc_rc_entries; ++e)
    if (strcasecmp(e->Name, name.c_str()) == 0 && strcasecmp(e->Type, type.c_str()) == 0) return e;
  return nullptr;
}

HRSRC FindResource(int id, const String& type) { return FindResource(std::to_string(id), type); }
