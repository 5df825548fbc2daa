#include "setup/installer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "platform/file_io.h"
#include "platform/folders.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "platform/sjis.h"
#include "setup/lha_archive.h"
#include "setup/setup_texts.h"

namespace setup {

namespace fs = std::filesystem;

TSetupIni LoadSetupIni(const std::string& path) {
  platform::TIniFile ini = platform::TIniFile::Load(path);
  TSetupIni s;
  s.projectName = ini.ReadString("Setup", "ProjectName", "");
  s.gameTitle = ini.ReadString("Setup", "GameTitle", "");
  s.diskNumber = ini.ReadInteger("Setup", "DiskNumber", 0);
  return s;
}

namespace {

/// A failure during the installation: shown as it is, then the abort box.
class ESetupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The installation stops without a box of its own (the user cancelled, or
/// the archive could not be unpacked); the abort box follows.
struct TAbort {};

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadBool(platform::ISettings& settings, const char* name) {
  auto value = settings.Read(kSettingsKey, name);
  if (!value) return false;
  if (auto n = platform::ParseIniInteger(*value)) return *n != 0;
  return *value == "true" || *value == "True" || *value == "TRUE";
}

class TFd {
 public:
  explicit TFd(int fd) : fd_(fd) {}
  ~TFd() {
    if (fd_ >= 0) ::close(fd_);
  }
  TFd(const TFd&) = delete;
  TFd& operator=(const TFd&) = delete;
  int get() const { return fd_; }
  bool Close() {
    int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

void WriteAll(int fd, const uint8_t* data, size_t size, const std::string& name) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw ESetupError("Cannot write file \"" + name + "\". " + std::strerror(errno));
    data += n;
    size -= static_cast<size_t>(n);
  }
}

/// Copies one file, reporting progress; false when the user aborted it.
bool CopyWithProgress(ISetupUi& ui, const std::string& from, const std::string& to) {
  TFd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) throw ESetupError("Cannot open file \"" + from + "\". " + std::strerror(errno));
  struct stat st {};
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw ESetupError("Cannot open file \"" + from + "\".");
  TFd out(::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) throw ESetupError("Cannot create file \"" + to + "\". " + std::strerror(errno));
  const uint64_t total = static_cast<uint64_t>(st.st_size);
  uint64_t done = 0;
  std::vector<uint8_t> buffer(1 << 16);
  ui.BeginCopy(fs::path(from).filename().string());
  bool going = ui.CopyProgress(0, total);
  while (going) {
    ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ui.EndCopy();
      throw ESetupError("Cannot read file \"" + from + "\". " + std::strerror(errno));
    }
    if (n == 0) break;
    try {
      WriteAll(out.get(), buffer.data(), static_cast<size_t>(n), to);
    } catch (...) {
      ui.EndCopy();
      throw;
    }
    done += static_cast<uint64_t>(n);
    going = ui.CopyProgress(done, total);
  }
  ui.EndCopy();
  if (!out.Close()) throw ESetupError("Cannot write file \"" + to + "\".");
  return going;
}

/// Joins the pieces, in order, into one archive, 8192 bytes at a time.
void JoinPieces(const std::vector<std::string>& pieces, const std::string& archive) {
  TFd out(::open(archive.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.get() < 0) throw ESetupError("Cannot create file \"" + archive + "\". " + std::strerror(errno));
  uint8_t block[8192];
  for (const std::string& piece : pieces) {
    TFd in(::open(piece.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) throw ESetupError("Cannot open file \"" + piece + "\". " + std::strerror(errno));
    for (;;) {
      ssize_t n = ::read(in.get(), block, sizeof block);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw ESetupError("Cannot read file \"" + piece + "\". " + std::strerror(errno));
      if (n == 0) break;
      WriteAll(out.get(), block, static_cast<size_t>(n), archive);
    }
  }
  if (!out.Close()) throw ESetupError("Cannot write file \"" + archive + "\".");
}

/// Quotes one argument of a desktop entry's Exec line.
std::string ExecArgument(const std::string& arg) {
  std::string quoted = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    quoted += c;
  }
  quoted += '"';
  // Then the key file's own escapes: every backslash doubled, "%" as "%%".
  std::string value;
  for (char c : quoted) {
    if (c == '\\')
      value += "\\\\";
    else if (c == '%')
      value += "%%";
    else
      value += c;
  }
  return value;
}

/// A desktop entry's string value: key-file escapes for the backslash.
std::string KeyFileString(const std::string& text) {
  std::string value;
  for (char c : text) value += c == '\\' ? std::string("\\\\") : std::string(1, c);
  return value;
}

void WriteText(const std::string& path, const std::string& text) {
  platform::WriteFileAtomically(path, std::vector<uint8_t>(text.begin(), text.end()));
}

void SaveIni(const platform::TIniFile& ini, const std::string& path) {
  if (!ini.Save(path)) throw ESetupError("Cannot write file \"" + path + "\".");
}

/// What this run has made on the machine, so that an aborted run can take
/// it away again, newest first: folders that were not there (removed only
/// when empty again, except the install folder, which holds nothing but what
/// this run unpacked) and files that were not there. Nothing that existed
/// before the run is removed.
class TTrail {
 public:
  /// Creates the folder with its missing parents, remembering each one made.
  bool MakeFolders(const std::string& folder) {
    std::vector<std::string> missing;  // innermost first
    struct stat st {};
    for (fs::path p = fs::path(folder).lexically_normal(); !p.empty() && p != p.root_path(); p = p.parent_path()) {
      if (p.filename().empty()) continue;  // the trailing "/"
      if (::lstat(p.c_str(), &st) == 0) break;
      missing.push_back(p.string());
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
      if (IsFolder(*it)) steps_.push_back({TStep::Folder, *it});
    return IsFolder(folder);
  }
  /// The folders made so far, outermost first.
  std::vector<std::string> MadeFolderPaths() const {
    std::vector<std::string> folders;
    for (const TStep& step : steps_)
      if (step.kind == TStep::Folder) folders.push_back(step.path);
    return folders;
  }
  /// A folder made for this run before the trail began.
  void MadeFolder(const std::string& folder) { steps_.push_back({TStep::Folder, folder}); }
  /// A folder this run made and filled: it goes with everything in it.
  void MadeTree(const std::string& folder) { steps_.push_back({TStep::Tree, folder}); }
  /// Call before a file is written: remembers it when it is not there yet.
  void NewFile(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) steps_.push_back({TStep::File, path});
  }
  /// Takes back every step, newest first.
  void Undo() {
    for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
      if (it->kind == TStep::Tree)
        RemoveTree(it->path);
      else if (it->kind == TStep::Folder)
        ::rmdir(it->path.c_str());  // fails, and keeps it, unless it is empty
      else
        ::unlink(it->path.c_str());
    }
    steps_.clear();
  }

 private:
  struct TStep {
    enum Kind { Folder, Tree, File } kind;
    std::string path;
  };
  std::vector<TStep> steps_;
};

void MakeFolders(TTrail& trail, const std::string& folder) {
  if (!trail.MakeFolders(folder)) throw ESetupError("Cannot create folder \"" + folder + "\".");
}

/// Makes a fresh temporary folder under `base`.
std::string MakeTempFolder(const std::string& base) {
  std::string pattern = base + "storyloom-setup-XXXXXX";
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!::mkdtemp(buf.data()))
    throw ESetupError("Cannot create a temporary folder in \"" + base + "\". " + std::strerror(errno));
  return std::string(buf.data()) + "/";
}

/// Carries out steps 3 to 8 with the chosen options.
class TInstallation {
 public:
  TInstallation(ISetupUi& ui, const TSetupPlaces& places, const std::string& medium, const TSetupIni& ini,
                const TFirstDialog& chosen, TTrail& trail)
      : ui_(ui), places_(places), medium_(medium), ini_(ini), chosen_(chosen), trail_(trail) {}

  std::string temp;              ///< T, once made
  bool missingOnMedium = false;  ///< the medium lacks the archive or a piece that DiskNumber calls for

  void Run() {
    const std::string project = DiskName(ini_.projectName);
    const std::string installFolder = chosen_.basePath + project + "/";
    temp = MakeTempFolder(places_.tempFolder);
    const std::string archive = temp + project + ".lzh";
    if (ini_.diskNumber > 0) {
      std::vector<std::string> copied;
      for (long long k = 1; k <= ini_.diskNumber; ++k) {
        const std::string name = project + FormatPiece(k);
        WaitForPiece(k, medium_ + name);
        if (!CopyWithProgress(ui_, medium_ + name, temp + name)) throw TAbort{};
        copied.push_back(temp + name);
      }
      JoinPieces(copied, archive);
    } else {
      const std::string whole = medium_ + project + ".lzh";
      if (!IsFile(whole)) {
        missingOnMedium = true;
        throw ESetupError("Cannot open file \"" + whole + "\". " + std::strerror(ENOENT));
      }
      if (!CopyWithProgress(ui_, whole, archive)) throw TAbort{};
    }

    // Looked at without the final "/", so that a link in its place is seen
    // as a link and not as the folder it points to.
    struct stat st {};
    const std::string plain = installFolder.substr(0, installFolder.size() - 1);
    if (::lstat(plain.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      ui_.Note("the install folder is not a plain folder: " + installFolder);
      throw TAbort{};
    }
    const bool newFolder = !IsFolder(installFolder);
    MakeFolders(trail_, installFolder);
    if (newFolder) trail_.MadeTree(installFolder);
    if (std::string why = UnpackArchive(archive, installFolder); !why.empty()) {
      ui_.Note(why);
      throw TAbort{};
    }

    const std::string title = DiskName(ini_.gameTitle);
    const std::string shortcut = std::string(kShortcutRoot) + texts::kGamesFolder + "/" + title + ".desktop";
    if (chosen_.uninstallEntry) {
      const std::string keyName = "Storyloom " + project;
      const std::string entry = std::string(kUninstallFolder) + keyName + ".ini";
      const std::string record = installFolder + kRecordName;
      platform::TIniFile r;
      r.Write(kRecordSection, "Title", ini_.gameTitle);
      r.Write(kRecordSection, "UninstallKeyName", entry);
      r.Write(kRecordSection, "ShortcutName", shortcut);
      trail_.NewFile(record);
      SaveIni(r, record);
      MakeFolders(trail_, places_.dataHome + kUninstallFolder);
      platform::TIniFile u;
      u.Write(keyName, "DisplayName", "Storyloom - " + platform::SjisToUtf8Lossy(ini_.gameTitle));
      u.Write(keyName, "DisplayIcon", places_.RuntimeProgram());
      u.Write(keyName, "UninstallString", places_.ScrubberProgram() + " \"" + record + "\"");
      trail_.NewFile(places_.dataHome + entry);
      SaveIni(u, places_.dataHome + entry);
    }
    if (chosen_.shortcut) {
      const std::string file = places_.ApplicationsFolder() + shortcut;
      MakeFolders(trail_, fs::path(file).parent_path().string());
      trail_.NewFile(file);
      WriteText(file, DesktopEntry(platform::SjisToUtf8Lossy(ini_.gameTitle), places_.RuntimeProgram(), installFolder));
    }
  }

 private:
  static std::string FormatPiece(long long k) {
    char buf[32];  // room for any 64-bit number; disk numbers stop at 999
    std::snprintf(buf, sizeof buf, ".%.3lld", k);
    return buf;
  }

  /// Disk k is asked for before its piece is copied (disk 1 only when its
  /// piece is missing), and again while the medium does not hold it.
  void WaitForPiece(long long k, const std::string& piece) {
    try {
      AskForPiece(k, piece);
    } catch (const TAbort&) {
      missingOnMedium = !IsFile(piece);
      throw;
    }
  }

  void AskForPiece(long long k, const std::string& piece) {
    bool asked = false;
    if (k > 1) {
      Ask(k);
      asked = true;
    }
    while (!(IsFolder(medium_) && IsFile(piece))) {
      if (asked && !ui_.WaitsForMedium()) {
        ui_.Note("missing on the medium: " + piece);
        throw TAbort{};
      }
      Ask(k);
      asked = true;
    }
  }

  void Ask(long long k) {
    ui_.SetBusy(false);
    Answer a = ui_.AskOkCancel(FormatText(texts::kInsertDisk, k));
    ui_.SetBusy(true);
    if (a == Answer::Cancel) throw TAbort{};
  }

  ISetupUi& ui_;
  const TSetupPlaces& places_;
  std::string medium_;
  const TSetupIni& ini_;
  const TFirstDialog& chosen_;
  TTrail& trail_;
};

}  // namespace

std::string DesktopEntry(const std::string& titleUtf8, const std::string& runtime, const std::string& installFolder) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=" + KeyFileString(titleUtf8) + "\n";
  text += "Exec=" + ExecArgument(runtime) + " --game " + ExecArgument(installFolder) + "\n";
  text += "Path=" + KeyFileString(installFolder) + "\n";
  text += "Terminal=false\n";
  text += "Categories=Game;\n";
  return text;
}

std::optional<std::string> AcceptBasePath(ISetupUi& ui, const std::string& typed, std::vector<std::string>* made) {
  if (typed.empty() || typed[0] != '/') {
    ui.Error(texts::kCannotSet);
    return std::nullopt;
  }
  const std::string normal = fs::path(typed).lexically_normal().string();
  const std::string path = platform::WithTrailingSlash(normal);
  struct stat st {};
  if (::stat(normal.c_str(), &st) == 0) {
    if (!S_ISDIR(st.st_mode) || !platform::IsFolderWritable(path)) {
      ui.Error(texts::kCannotSet);
      return std::nullopt;
    }
    return path;
  }
  if (!ui.AskYesNo(texts::kAppTitle, texts::kCreateFolder)) return std::nullopt;
  TTrail trail;
  trail.MakeFolders(path);
  if (made) {
    const std::vector<std::string> folders = trail.MadeFolderPaths();
    made->insert(made->end(), folders.begin(), folders.end());
  }
  if (!IsFolder(path)) {
    ui.Error(texts::kCannotCreate);
    return std::nullopt;
  }
  return path;
}

SetupOutcome RunSetup(ISetupUi& ui, const TSetupPlaces& places, const std::string& medium,
                      const TInstallChoices& choices) {
  const TSetupIni ini = LoadSetupIni(medium + "Setup.ini");
  if (ini.projectName.empty() || ini.gameTitle.empty()) return SetupOutcome::Refused;
  for (const auto& [what, name] :
       {std::pair{"ProjectName", &ini.projectName}, std::pair{"GameTitle", &ini.gameTitle}}) {
    if (std::string why = CheckSetupName(*name); !why.empty()) {
      ui.Note(std::string("Setup.ini: ") + what + " " + why);
      return SetupOutcome::Refused;
    }
  }
  if (ini.diskNumber > kMaxDiskNumber) {
    ui.Note("Setup.ini: DiskNumber above " + std::to_string(kMaxDiskNumber));
    return SetupOutcome::Refused;
  }

  ui.Show();
  platform::TIniSettings settings(places.settingsPath);
  TFirstDialog dialog;
  dialog.label1 = FormatText(texts::kInstallLabel, ini.gameTitle);
  dialog.label2 = FormatText(texts::kFolderLabel, ini.projectName);
  dialog.basePath =
      platform::WithTrailingSlash(settings.Read(kSettingsKey, "ApplicationPath").value_or(places.DefaultBasePath()));
  dialog.shortcut = choices.shortcut.value_or(ReadBool(settings, "RegisterProgramOption"));
  dialog.uninstallEntry = choices.uninstallEntry.value_or(ReadBool(settings, "PrepareUninstallOption"));
  std::vector<std::string> madeFolders;
  if (choices.target) {
    auto base = AcceptBasePath(ui, *choices.target, &madeFolders);
    if (!base) return SetupOutcome::Cancelled;
    dialog.basePath = *base;
  } else if (!ui.FirstDialog(dialog)) {
    return SetupOutcome::Cancelled;
  } else {
    madeFolders = dialog.madeFolders;
  }

  // From here on, everything this run makes is taken away again if it aborts:
  // the folders made for the base path (only those on the way to it), a
  // settings file that was not there before, and what the installation
  // makes. Options written into an existing settings file stay, as the
  // dialog's choices to offer next time.
  TTrail trail;
  for (const std::string& folder : madeFolders)
    if (dialog.basePath.rfind(platform::WithTrailingSlash(folder), 0) == 0) trail.MadeFolder(folder);
  ui.SetBusy(true);
  trail.MakeFolders(fs::path(places.settingsPath).parent_path().string());
  trail.NewFile(places.settingsPath);
  if (!settings.Write(kSettingsKey, "RegisterProgramOption", dialog.shortcut ? "1" : "0") ||
      !settings.Write(kSettingsKey, "PrepareUninstallOption", dialog.uninstallEntry ? "1" : "0"))
    ui.Note("cannot save the options in " + places.settingsPath);

  TInstallation installation(ui, places, medium, ini, dialog, trail);
  bool completed = false;
  try {
    installation.Run();
    ui.SetBusy(false);
    ui.Information(texts::kCompleted);
    completed = true;
  } catch (const TAbort&) {
  } catch (const std::exception& e) {
    ui.SetBusy(false);
    ui.Error(e.what());
  }
  ui.SetBusy(false);
  if (!installation.temp.empty()) RemoveTree(installation.temp);
  if (!completed) {
    trail.Undo();
    std::string text = texts::kAborted;
    // Most media that abort this way were described wrongly by their ini.
    if (installation.missingOnMedium) text += "\n" + FormatText(texts::kDiskNumberMeaning, ini.diskNumber);
    ui.Error(text);
  }
  return completed ? SetupOutcome::Installed : SetupOutcome::Aborted;
}

}  // namespace setup
