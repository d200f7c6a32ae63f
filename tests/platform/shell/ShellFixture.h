// A scratch home for the shell namespace: HOME, the XDG folders, a user-dirs.dirs, a small MIME
// database and a mount table with one volume, all inside a fresh temporary folder.
#pragma once

#include "ShlObj.h"
#include "TempDir.h"

#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

// Builds a whole home in a temporary folder, points the process environment at it and then hands
// the shell its mount table and MIME data. The order matters: the folders and files are written
// first, so whatever the shell reads next is already there. Tests hold it as a member and add
// their own files through Write, with Home and Volume as the starting paths.
class TShellHome {
public:
  TShellHome() {
    namespace fs = std::filesystem;
    Home = FRoot / "home/user";
    Volume = FRoot / "media/USBSTICK";
    for (auto d : {Home, Home + "/Desktop", Home + "/Documents", Home + "/Videos", Home + "/.config",
                   Home + "/.local/share/Trash/files", Volume, FRoot / "mime/video", FRoot / "mime/text",
                   FRoot / "elsewhere"})
      fs::create_directories(d);
    // The music folder is named here but not created, and pictures has no entry, so tests have
    // both a missing and an unnamed folder.
    Write(Home + "/.config/user-dirs.dirs",
          "# written by a test\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n"
          "XDG_VIDEOS_DIR=\"$HOME/Videos\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n");
    // A name such as b.tar.gz matches two globs of equal weight, *.tar.gz and *.gz.
    Write(FRoot / "mime/globs2",
          "# weight:type:glob\n50:video/mp4:*.mp4\n50:text/plain:*.txt\n50:image/png:*.png\n50:audio/mpeg:*.mp3\n"
          "50:application/zip:*.zip\n50:application/pdf:*.pdf\n50:application/x-compressed-tar:*.tar.gz\n"
          "50:application/gzip:*.gz\n50:application/x-shellscript:*.sh\n");
    Write(FRoot / "mime/video/mp4.xml",
          "<?xml version=\"1.0\"?>\n<mime-type type=\"video/mp4\">\n  <comment>MPEG-4 video</comment>\n"
          "  <comment xml:lang=\"de\">MPEG-4-Video</comment>\n</mime-type>\n");
    Write(FRoot / "mime/text/plain.xml", "<mime-type type=\"text/plain\"><comment>plain text document</comment></mime-type>");
    Write(FRoot / "mountinfo",
          "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
          "40 22 8:17 / " + Volume + " rw,nosuid - vfat /dev/sdb1 rw\n");
    setenv("HOME", Home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home + "/.config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Home + "/.local/share").c_str(), 1);
    setenv("XDG_CACHE_HOME", (Home + "/.cache").c_str(), 1);
    setenv("XDG_DATA_DIRS", FRoot.Path().c_str(), 1);
    SetShellMountTable(FRoot / "mountinfo", {FRoot / "media"});
    ShellResetMimeDatabase();
  }
  // FRoot is destroyed after this body, so the shell drops its table before the temporary folder's
  // owner goes.
  ~TShellHome() {
    SetShellMountTable("");
    ShellResetMimeDatabase();
  }
  static void Write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The temporary stream closes at the end of the statement, so the text is in the file when
    // Write returns.
    std::ofstream(path, std::ios::binary) << text;
  }
  std::string Root() const { return FRoot.Path(); }
  std::string Home, Volume;

private:
  TempDir FRoot;
};
