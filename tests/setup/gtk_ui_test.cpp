// The windowed form: the backdrop's lines painted without a display, and the
// dialogs once under a virtual X server (skipped where none can be started).
#include "setup/gtk/gtk_ui.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>

#include "platform/ini_file.h"
#include "setup/backdrop.h"
#include "setup/gtk/backdrop_paint.h"
#include "setup/setup_texts.h"
#include "setup_world.h"

// The toolkit's own libraries keep caches for the life of the process; the
// leak checker is told to leave them be (our own allocations stay checked).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgtk-3.so\nleak:libgdk-3.so\nleak:libpango\nleak:libcairo.so\nleak:libharfbuzz.so\n";
}

namespace {

using namespace setuptest;

struct TRgb {
  int r, g, b;
  bool operator==(const TRgb&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TRgb& c) { return os << c.r << "," << c.g << "," << c.b; }

TEST(GtkUi, BackdropPaintsSixtyFourLinesFromDarkBlueToNearWhite) {
  const int width = 640, height = 480;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  cairo_t* cr = cairo_create(surface);
  setup::PaintBackdrop(cr, width, height);
  cairo_destroy(cr);
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  auto at = [&](int x, int y) {
    uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return TRgb{int((px >> 16) & 0xFF), int((px >> 8) & 0xFF), int(px & 0xFF)};
  };
  const auto lines = setup::BackdropLines(height);
  EXPECT_EQ(setup::BackdropPenWidth(height), 9);
  // Each line shows around its centre until the next one covers it; the
  // last one lies on the bottom edge.
  for (int i = 0; i < setup::kBackdropLines; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(lines[i].y, i * height / 63);
    EXPECT_EQ(at(width / 2, std::min(lines[i].y, height - 1)), (TRgb{4 * i, 4 * i, 128 + 2 * i}));
  }
  EXPECT_EQ(at(0, 0), (TRgb{0, 0, 128}));
  EXPECT_EQ(at(width - 1, height - 1), (TRgb{252, 252, 254}));
  cairo_surface_destroy(surface);
}

/// A virtual X server of our own, stopped by its process id.
class TVirtualDisplay {
 public:
  TVirtualDisplay() {
    const std::string server = "/usr/bin/Xvfb";
    if (::access(server.c_str(), X_OK) != 0) return;
    number_ = 70 + ::getpid() % 200;
    const std::string display = ":" + std::to_string(number_);
    pid_ = ::fork();
    if (pid_ == 0) {
      // The server ends with the test, and keeps none of its output channels.
      ::prctl(PR_SET_PDEATHSIG, SIGTERM);
      int null = ::open("/dev/null", O_RDWR);
      ::dup2(null, 1);
      ::dup2(null, 2);
      ::execl(server.c_str(), "Xvfb", display.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(number_);
    for (int i = 0; i < 50 && ::access(socket.c_str(), F_OK) != 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (::access(socket.c_str(), F_OK) == 0)
      ::setenv("DISPLAY", display.c_str(), 1);
    else
      Stop();
  }
  ~TVirtualDisplay() { Stop(); }
  bool Running() const { return pid_ > 0; }

 private:
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int number_ = 0;
  pid_t pid_ = -1;
};

/// Presses the default answer of every dialog that appears and keeps the
/// texts it showed.
struct TResponder {
  std::multiset<std::string> texts;
  std::set<GtkWidget*> answered;

  static void Collect(GtkWidget* w, gpointer data) {
    auto* self = static_cast<TResponder*>(data);
    if (GTK_IS_LABEL(w)) self->texts.insert(gtk_label_get_text(GTK_LABEL(w)));
    if (GTK_IS_FRAME(w) && gtk_frame_get_label(GTK_FRAME(w))) self->texts.insert(gtk_frame_get_label(GTK_FRAME(w)));
    if (GTK_IS_ENTRY(w)) self->texts.insert(std::string("entry ") + gtk_entry_get_text(GTK_ENTRY(w)));
    if (GTK_IS_CONTAINER(w)) gtk_container_forall(GTK_CONTAINER(w), &Collect, data);
  }

  static gboolean Tick(gpointer data) {
    auto* self = static_cast<TResponder*>(data);
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) {
      GtkWidget* w = GTK_WIDGET(l->data);
      if (!GTK_IS_DIALOG(w) || !gtk_widget_get_visible(w) || self->answered.count(w)) continue;
      self->answered.insert(w);
      self->texts.insert(std::string("title ") + gtk_window_get_title(GTK_WINDOW(w)));
      Collect(w, self);
      GtkDialog* d = GTK_DIALOG(w);
      gtk_dialog_response(d,
                          gtk_dialog_get_widget_for_response(d, GTK_RESPONSE_OK) ? GTK_RESPONSE_OK : GTK_RESPONSE_YES);
    }
    g_list_free(tops);
    return G_SOURCE_CONTINUE;
  }
};

TEST(GtkUi, DialogsUnderAVirtualDisplay) {
  TVirtualDisplay display;
  if (!display.Running()) GTEST_SKIP() << "no virtual X server here";
  auto ui = setup::GtkUiFactory()();
  if (!ui) GTEST_SKIP() << "GTK cannot open the display";

  TSetupWorld w;
  w.WriteMedium("Quest", kSjisTitle, testsupport::MakeLhaArchive(GameItems()), 2);
  platform::TIniFile settings;
  settings.Write(setup::kSettingsKey, "ApplicationPath", w.base);
  fs::create_directories(fs::path(w.places.settingsPath).parent_path());
  ASSERT_TRUE(settings.Save(w.places.settingsPath));

  TResponder responder;
  guint source = g_timeout_add(50, &TResponder::Tick, &responder);
  EXPECT_EQ(setup::RunSetup(*ui, w.places, w.medium, {}), setup::SetupOutcome::Installed);
  g_source_remove(source);
  ui.reset();
  EXPECT_TRUE(fs::exists(w.base + "Quest/Map/Map0001.lmu"));
  for (const std::string& text :
       {std::string("title セットアップ"), kUtf8Title + " をインストールします。",
        std::string("指定されたパスの下に「Quest」フォルダを作成します。"), std::string("インストール基準パス"),
        std::string("オプション"), std::string("スタートメニューの「プログラム」にショートカットを登録する"),
        std::string("「アプリケーションの追加と削除」のアンインストールに対応する"), std::string("インストール開始"),
        std::string("キャンセル"), "entry " + w.base, std::string("2 枚目のゲームディスクを入れてください。"),
        std::string("インストールが完了しました。")})
    EXPECT_TRUE(responder.texts.count(text)) << text;
}

/// Answers the medium folder dialog: opens `folder` in it, then accepts it (or cancels
/// when `folder` is empty), and keeps the dialog's title.
struct TMediumChooser {
  std::string folder;
  std::string title;
  GtkWidget* opened = nullptr;

  static gboolean Tick(gpointer data) {
    auto* self = static_cast<TMediumChooser*>(data);
    GList* tops = gtk_window_list_toplevels();
    for (GList* l = tops; l; l = l->next) {
      GtkWidget* w = GTK_WIDGET(l->data);
      if (!GTK_IS_FILE_CHOOSER_DIALOG(w) || !gtk_widget_get_visible(w)) continue;
      if (self->folder.empty()) {
        self->title = gtk_window_get_title(GTK_WINDOW(w));
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_CANCEL);
      } else if (self->opened != w) {
        // The folder is opened on one tick and accepted on the next, once the chooser shows it.
        self->title = gtk_window_get_title(GTK_WINDOW(w));
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(w), self->folder.c_str());
        self->opened = w;
      } else {
        gtk_dialog_response(GTK_DIALOG(w), GTK_RESPONSE_ACCEPT);
      }
    }
    g_list_free(tops);
    return G_SOURCE_CONTINUE;
  }
};

TEST(GtkUi, MediumFolderDialogUnderAVirtualDisplay) {
  TVirtualDisplay display;
  if (!display.Running()) GTEST_SKIP() << "no virtual X server here";
  auto ui = setup::GtkUiFactory()();
  if (!ui) GTEST_SKIP() << "GTK cannot open the display";
  TSetupWorld w;
  const std::string medium = w.medium.substr(0, w.medium.size() - 1);
  for (const std::string& answer : {medium, std::string()}) {
    TMediumChooser chooser;
    chooser.folder = answer;
    guint source = g_timeout_add(100, &TMediumChooser::Tick, &chooser);
    EXPECT_EQ(ui->ChooseMediumFolder(), answer);
    g_source_remove(source);
    EXPECT_EQ(chooser.title, setup::texts::kMediumDialogTitle);
  }
}

}  // namespace
