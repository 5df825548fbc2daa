/*
 * Implements ISetupUi with GTK 3: an optional full-screen backdrop painted from the shared line
 * table, the first dialog, question and message boxes, folder choosers and a copy progress window.
 * No GTK main loop runs. Each dialog runs modally with gtk_dialog_run and is then destroyed, and
 * Pump drains pending events so the screen catches up before the installer goes on. Owner picks
 * each dialog's parent: current_ while a path check may show boxes, otherwise the backdrop.
 * Factory's creator returns nullptr when GTK cannot start; the two exported factories differ only
 * in whether Show builds the backdrop.
 */
#include "setup/gtk/gtk_ui.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "setup/backdrop.h"
#include "setup/gtk/backdrop_paint.h"
#include "setup/installer.h"
#include "setup/setup_texts.h"

namespace setup {

namespace {

/// GTK marks the access key with "_" where the texts use "&".
std::string Mnemonic(const char* text) {
  std::string s = text;
  for (char& c : s)
    if (c == '&') c = '_';
  return s;
}

/// Lets GTK draw and react until nothing is pending.
void Pump() {
  while (gtk_events_pending()) gtk_main_iteration();
}

gboolean DrawBackdrop(GtkWidget* widget, cairo_t* cr, gpointer) {
  // Every draw repaints the whole allocated area; returning TRUE stops further draw handlers.
  PaintBackdrop(cr, gtk_widget_get_allocated_width(widget), gtk_widget_get_allocated_height(widget));
  return TRUE;
}

class TGtkUi final : public ISetupUi {
 public:
  explicit TGtkUi(bool backdrop) : wantBackdrop_(backdrop) {}
  ~TGtkUi() override {
    // The windows are destroyed and events drained, so they leave the screen before the object
    // goes.
    if (progress_) gtk_widget_destroy(progress_);
    if (backdrop_) gtk_widget_destroy(backdrop_);
    Pump();
  }

  void Show() override {
    // The backdrop is built once, on the first Show.
    if (wantBackdrop_ && !backdrop_) MakeBackdrop();
  }

  bool FirstDialog(TFirstDialog& d) override {
    // The parent comes from Owner, so with a backdrop the dialog is modal over it.
    GtkWidget* dialog =
        gtk_dialog_new_with_buttons(texts::kAppTitle, Owner(), GTK_DIALOG_MODAL, texts::kStartButton, GTK_RESPONSE_OK,
                                    texts::kCancelButton, GTK_RESPONSE_CANCEL, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
    GtkWidget* area = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    gtk_container_set_border_width(GTK_CONTAINER(area), 8);
    gtk_box_set_spacing(GTK_BOX(area), 8);
    GtkWidget* label1 = gtk_label_new(d.label1.c_str());
    GtkWidget* label2 = gtk_label_new(d.label2.c_str());
    gtk_widget_set_halign(label1, GTK_ALIGN_START);
    gtk_widget_set_halign(label2, GTK_ALIGN_START);
    gtk_box_pack_start(GTK_BOX(area), label1, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(area), label2, FALSE, FALSE, 0);

    // The path box: a one-line text box with a small button at its right.
    GtkWidget* pathGroup = gtk_frame_new(texts::kBaseGroup);
    GtkWidget* pathRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 4);
    gtk_container_set_border_width(GTK_CONTAINER(pathRow), 6);
    GtkWidget* entry = gtk_entry_new();
    gtk_entry_set_text(GTK_ENTRY(entry), d.basePath.c_str());
    gtk_entry_set_width_chars(GTK_ENTRY(entry), 48);
    // Enter in the box triggers the default OK response.
    gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
    GtkWidget* browse = gtk_button_new_with_label("...");
    gtk_box_pack_start(GTK_BOX(pathRow), entry, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(pathRow), browse, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(pathGroup), pathRow);
    gtk_box_pack_start(GTK_BOX(area), pathGroup, FALSE, FALSE, 0);

    GtkWidget* optionGroup = gtk_frame_new(texts::kOptionGroup);
    GtkWidget* optionBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_container_set_border_width(GTK_CONTAINER(optionBox), 6);
    GtkWidget* check1 = gtk_check_button_new_with_label(texts::kShortcutOption);
    GtkWidget* check2 = gtk_check_button_new_with_label(texts::kUninstallOption);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check1), d.shortcut);
    gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(check2), d.uninstallEntry);
    gtk_box_pack_start(GTK_BOX(optionBox), check1, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(optionBox), check2, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(optionGroup), optionBox);
    gtk_box_pack_start(GTK_BOX(area), optionGroup, FALSE, FALSE, 0);

    struct TBrowse {
      TGtkUi* ui;
      TFirstDialog* fields;
      GtkWidget* dialog;
      GtkWidget* entry;
    } browseData{this, &d, dialog, entry};
    g_signal_connect(browse, "clicked", G_CALLBACK(+[](GtkButton*, gpointer data) {
                       auto* b = static_cast<TBrowse*>(data);
                       // Folders created in the chooser are recorded in d.madeFolders.
                       b->ui->ChooseFolder(GTK_WINDOW(b->dialog), GTK_ENTRY(b->entry), b->fields->madeFolders);
                     }),
                     &browseData);
    gtk_widget_show_all(dialog);

    bool accepted = false;
    for (;;) {
      // Cancel, or closing the dialog, ends with false and leaves d unchanged.
      if (gtk_dialog_run(GTK_DIALOG(dialog)) != GTK_RESPONSE_OK) break;
      // A path typed into the box passes the folder dialog's checks too.
      current_ = GTK_WINDOW(dialog);
      auto base = AcceptBasePath(*this, gtk_entry_get_text(GTK_ENTRY(entry)), &d.madeFolders);
      current_ = nullptr;
      // A rejected path runs the dialog again, with its contents as typed.
      if (!base) continue;
      d.basePath = *base;
      // The options are read only once the path is accepted.
      d.shortcut = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check1));
      d.uninstallEntry = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(check2));
      accepted = true;
      break;
    }
    gtk_widget_destroy(dialog);
    Pump();
    return accepted;
  }

  Answer AskOkCancel(const std::string& text) override {
    // Any response but OK, closing the box included, counts as Cancel.
    return Box(GTK_MESSAGE_QUESTION, GTK_BUTTONS_OK_CANCEL, texts::kAppTitle, text) == GTK_RESPONSE_OK ? Answer::Ok
                                                                                                       : Answer::Cancel;
  }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    return Box(GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO, caption, text) == GTK_RESPONSE_YES;
  }
  void Information(const std::string& text) override { Box(GTK_MESSAGE_INFO, GTK_BUTTONS_OK, texts::kAppTitle, text); }
  void Error(const std::string& text) override { Box(GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, texts::kAppTitle, text); }
  // Notes go to stderr and show no window.
  void Note(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }

  void SetBusy(bool busy) override {
    if (!backdrop_) return;
    GdkWindow* window = gtk_widget_get_window(backdrop_);
    if (!window) return;
    // Busy sets the named "wait" cursor; nullptr returns the window to its default cursor.
    GdkCursor* cursor = busy ? gdk_cursor_new_from_name(gdk_window_get_display(window), "wait") : nullptr;
    gdk_window_set_cursor(window, cursor);
    // The cursor is released right after being set.
    if (cursor) g_object_unref(cursor);
    Pump();
  }

  void BeginCopy(const std::string& what) override {
    // The flag is reset for each copy, so an earlier cancel does not carry over.
    cancelled_ = false;
    progress_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(progress_), texts::kAppTitle);
    gtk_window_set_transient_for(GTK_WINDOW(progress_), Owner());
    gtk_window_set_modal(GTK_WINDOW(progress_), TRUE);
    gtk_window_set_position(GTK_WINDOW(progress_), GTK_WIN_POS_CENTER);
    gtk_window_set_default_size(GTK_WINDOW(progress_), 360, -1);
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(box), 12);
    gtk_box_pack_start(GTK_BOX(box), gtk_label_new(what.c_str()), FALSE, FALSE, 0);
    bar_ = gtk_progress_bar_new();
    gtk_box_pack_start(GTK_BOX(box), bar_, FALSE, FALSE, 0);
    GtkWidget* cancel = gtk_button_new_with_label(texts::kCancelButton);
    gtk_widget_set_halign(cancel, GTK_ALIGN_END);
    // The Cancel button and closing the window both set cancelled_. Returning TRUE from
    // delete-event keeps the window open until EndCopy.
    g_signal_connect(cancel, "clicked",
                     G_CALLBACK(+[](GtkButton*, gpointer data) { *static_cast<bool*>(data) = true; }), &cancelled_);
    g_signal_connect(progress_, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
                       *static_cast<bool*>(data) = true;
                       return TRUE;
                     }),
                     &cancelled_);
    gtk_box_pack_start(GTK_BOX(box), cancel, FALSE, FALSE, 0);
    gtk_container_add(GTK_CONTAINER(progress_), box);
    gtk_widget_show_all(progress_);
    Pump();
  }

  bool CopyProgress(uint64_t done, uint64_t total) override {
    // A total of 0 shows a full bar.
    if (bar_) gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(bar_), total ? double(done) / double(total) : 1.0);
    Pump();
    // Once cancelled, every later call returns false.
    return !cancelled_;
  }

  void EndCopy() override {
    if (progress_) gtk_widget_destroy(progress_);
    progress_ = nullptr;
    // The pointers are nulled, so a later CopyProgress skips the destroyed bar.
    bar_ = nullptr;
    Pump();
  }

  bool WaitsForMedium() const override { return true; }

  std::string ChooseMediumFolder() override {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        texts::kMediumDialogTitle, Owner(), GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, Mnemonic(texts::kOkButton).c_str(),
        GTK_RESPONSE_ACCEPT, texts::kCancelButton, GTK_RESPONSE_CANCEL, nullptr);
    std::string path;
    // Cancelling returns an empty path.
    if (gtk_dialog_run(GTK_DIALOG(chooser)) == GTK_RESPONSE_ACCEPT) {
      gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      path = chosen ? chosen : "";
      g_free(chosen);
    }
    gtk_widget_destroy(chooser);
    Pump();
    return path;
  }

  /// The folder dialog: a GTK folder chooser preset to the box's path.
  /// Folders it creates are added to `made`.
  void ChooseFolder(GtkWindow* parent, GtkEntry* entry, std::vector<std::string>& made) {
    GtkWidget* chooser = gtk_file_chooser_dialog_new(
        texts::kPathDialogTitle, parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, Mnemonic(texts::kOkButton).c_str(),
        GTK_RESPONSE_ACCEPT, texts::kCancelButton, GTK_RESPONSE_CANCEL, nullptr);
    gtk_file_chooser_set_show_hidden(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_create_folders(GTK_FILE_CHOOSER(chooser), TRUE);
    // Preset to the nearest folder of the box's path that exists.
    std::filesystem::path preset = gtk_entry_get_text(entry);
    // The error_code overload keeps is_directory from throwing on unreadable paths.
    std::error_code ec;
    // Walks up to the nearest existing folder, stopping at the root. For /home/u/games/new where
    // only /home/u exists, the preset is /home/u; an empty box sets no preset.
    while (!preset.empty() && preset != preset.root_path() && !std::filesystem::is_directory(preset, ec))
      preset = preset.parent_path();
    if (!preset.empty()) gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), preset.c_str());
    for (;;) {
      if (gtk_dialog_run(GTK_DIALOG(chooser)) != GTK_RESPONSE_ACCEPT) break;
      gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser));
      std::string path = chosen ? chosen : "";
      g_free(chosen);
      current_ = GTK_WINDOW(chooser);
      // A path the check rejects runs the chooser again.
      auto base = AcceptBasePath(*this, path, &made);
      current_ = nullptr;
      if (!base) continue;
      gtk_entry_set_text(entry, base->c_str());
      break;
    }
    gtk_widget_destroy(chooser);
    Pump();
  }

 private:
  void MakeBackdrop() {
    backdrop_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(backdrop_), texts::kAppTitle);
    gtk_window_set_decorated(GTK_WINDOW(backdrop_), FALSE);
    GdkDisplay* display = gdk_display_get_default();
    // The primary monitor is used, else the first one; with neither, the window is 640x480 at the
    // origin.
    GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
    if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
    GdkRectangle area{0, 0, 640, 480};
    if (monitor) gdk_monitor_get_geometry(monitor, &area);
    gtk_window_move(GTK_WINDOW(backdrop_), area.x, area.y);
    gtk_window_set_default_size(GTK_WINDOW(backdrop_), area.width, area.height);
    GtkWidget* paint = gtk_drawing_area_new();
    g_signal_connect(paint, "draw", G_CALLBACK(DrawBackdrop), nullptr);
    gtk_container_add(GTK_CONTAINER(backdrop_), paint);
    gtk_widget_show_all(backdrop_);
    // Fullscreen is requested after the window is shown.
    gtk_window_fullscreen(GTK_WINDOW(backdrop_));
    Pump();
  }

  GtkWindow* Owner() const {
    if (current_) return current_;
    // With no box open and no backdrop, dialogs have no parent.
    return backdrop_ ? GTK_WINDOW(backdrop_) : nullptr;
  }

  int Box(GtkMessageType type, GtkButtonsType buttons, const std::string& caption, const std::string& text) {
    // The text goes through "%s", so percent signs in it are shown as they are.
    GtkWidget* box = gtk_message_dialog_new(Owner(), GTK_DIALOG_MODAL, type, buttons, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), caption.c_str());
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    int response = gtk_dialog_run(GTK_DIALOG(box));
    gtk_widget_destroy(box);
    Pump();
    return response;
  }

  GtkWidget* backdrop_ = nullptr;
  GtkWidget* progress_ = nullptr;
  GtkWidget* bar_ = nullptr;
  GtkWindow* current_ = nullptr;  ///< the window boxes belong to while one is open
  bool cancelled_ = false;
  bool wantBackdrop_ = false;
};

GuiFactory Factory(bool backdrop) {
  return [backdrop]() -> std::unique_ptr<ISetupUi> {
    // If GTK cannot start (for example, no display), the creator returns nullptr instead of ending
    // the program.
    if (!gtk_init_check(nullptr, nullptr)) return nullptr;
    return std::make_unique<TGtkUi>(backdrop);
  };
}

}  // namespace

void PaintBackdrop(cairo_t* cr, int width, int height) {
  const int pen = BackdropPenWidth(height);
  // The pen is height / 64 + 2 pixels wide: 9 for a height of 480.
  cairo_set_line_width(cr, pen);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  for (const TBackdropLine& line : BackdropLines(height)) {
    // The pen is centred on the line: the first and the last line show
    // half their width at the edges, every line a band of its own.
    cairo_set_source_rgb(cr, line.r / 255.0, line.g / 255.0, line.b / 255.0);
    // With 480 rows, lines lie about 7 pixels apart under a 9-pixel pen, so bands overlap and each
    // later, lighter line covers the top of the one below it.
    cairo_move_to(cr, 0, line.y + 0.5);
    cairo_line_to(cr, width, line.y + 0.5);
    cairo_stroke(cr);
  }
}

// The two factories differ only in the backdrop flag.
GuiFactory GtkUiFactory() { return Factory(true); }
GuiFactory GtkScrubberUiFactory() { return Factory(false); }

}  // namespace setup
