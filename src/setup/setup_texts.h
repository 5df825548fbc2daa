// The installer's and the uninstaller's own texts (UTF-8: they go straight to
// the windows and the terminal). Texts that hold a game title or project
// name are built with FormatText, which converts the Shift-JIS name there.
#pragma once

namespace setup::texts {

inline constexpr char kAppTitle[] = "セットアップ";
inline constexpr char kInstallLabel[] = "%s をインストールします。";
inline constexpr char kFolderLabel[] = "指定されたパスの下に「%s」フォルダを作成します。";
inline constexpr char kBaseGroup[] = "インストール基準パス";
inline constexpr char kOptionGroup[] = "オプション";
inline constexpr char kShortcutOption[] = "スタートメニューの「プログラム」にショートカットを登録する";
inline constexpr char kUninstallOption[] = "「アプリケーションの追加と削除」のアンインストールに対応する";
inline constexpr char kStartButton[] = "インストール開始";
inline constexpr char kCancelButton[] = "キャンセル";
inline constexpr char kPathDialogTitle[] = "インストール基準パス";
inline constexpr char kMediumDialogTitle[] = "ゲームディスクのフォルダ";
inline constexpr char kNoSetupIni[] = "このフォルダには Setup.ini がありません。";
inline constexpr char kOkButton[] = "OK(&O)";
inline constexpr char kCannotSet[] = "指定されたパスには設定できません。";
inline constexpr char kNotReady[] = "デバイスの準備ができていません。";
inline constexpr char kCreateFolder[] = "フォルダは存在しません。作成しますか？";
inline constexpr char kCannotCreate[] = "フォルダは作成できませんでした。";
inline constexpr char kInsertDisk[] = "%d 枚目のゲームディスクを入れてください。";
inline constexpr char kCompleted[] = "インストールが完了しました。";
inline constexpr char kAborted[] = "インストールを中断しました。";
/// Added to kAborted when the medium lacks the archive or a piece its
/// Setup.ini calls for ("%d": the DiskNumber read).
inline constexpr char kDiskNumberMeaning[] =
    "Setup.ini の DiskNumber（%d）は、0 ならアーカイブ全体（.lzh）1 つ、N なら N 個に分けたアーカイブ（.001 "
    "から）を表します。";
inline constexpr char kUninstallCaption[] = "アンインストールの確認";
inline constexpr char kUninstallQuestion[] = "%s をアンインストールしますか？";
/// The Start-menu sub-folder of the shortcuts, under our own "storyloom".
inline constexpr char kGamesFolder[] = "ゲーム";

}  // namespace setup::texts
