// Runs a test under a locale that writes decimals with a comma, as many desktops do (German here):
// what the program writes or reads for a machine must not change with it.
#pragma once

#include <clocale>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

class DecimalCommaLocale {
public:
  DecimalCommaLocale() {
    const char* was = std::setlocale(LC_ALL, nullptr);
    FWas = was ? was : "C";
    if (Take()) return;
    FOwn = !std::getenv("LOCPATH") && MakeOwn();
    if (FOwn && Take()) return;
    std::setlocale(LC_ALL, FWas.c_str());
  }
  ~DecimalCommaLocale() {
    std::setlocale(LC_ALL, FWas.c_str());
    if (FOwn) unsetenv("LOCPATH");  // the other locales are found where they were again
  }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool Active() const { return !FName.empty(); }
  const std::string& Name() const { return FName; }
  static const char* Missing() {
    return "no decimal-comma locale (de_DE.UTF-8) is installed, nor could one be made with localedef: "
           "scripts/deps installs Debian's locales and generates it";
  }

private:
  bool Take() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8"}) {
      if (std::setlocale(LC_ALL, name) && std::string(std::localeconv()->decimal_point) == ",") {
        FName = name;
        return true;
      }
    }
    return false;
  }

  // A machine without the locale: it is made once into a folder of ours, which the C library
  // reads through LOCPATH.
  static bool MakeOwn() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/vc-locales-" + std::to_string(getuid());
    const std::string made = dir + "/de_DE.UTF-8";
    struct stat sb {};
    if (stat((made + "/LC_NUMERIC").c_str(), &sb) != 0) {
      mkdir(dir.c_str(), 0755);
      const std::string part = made + "." + std::to_string(getpid());
      const std::string command = "localedef -i de_DE -f UTF-8 '" + part + "' >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0 && stat((part + "/LC_NUMERIC").c_str(), &sb) != 0) return false;
      if (rename(part.c_str(), made.c_str()) != 0) std::system(("rm -rf '" + part + "'").c_str());
    }
    setenv("LOCPATH", dir.c_str(), 1);
    return true;
  }

  std::string FWas;
  std::string FName;
  bool FOwn = false;
};
