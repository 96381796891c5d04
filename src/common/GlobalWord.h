// Fixed texts of the common popups.
#pragma once

namespace Lark::GlobalWord {

// Supplies the Japanese titles, button labels and messages that popups share, as inline constants
// usable from many source files. The line breaks inside a message are part of its text, so
// rewording one also means choosing its breaks again.
inline constexpr const char* Close = "とじる";
inline constexpr const char* Yes = "はい";
inline constexpr const char* No = "いいえ";
inline constexpr const char* InfomationTitle = "お知らせ";
inline constexpr const char* CommonErrorTitle = "エラー";
inline constexpr const char* NetworkErrorTitle = "通信エラー";
inline constexpr const char* NetworkErrorWord =
    "通信に失敗しました\n通信状況の良いところで\nお試しください";
inline constexpr const char* StorageFullTitle = "空き容量不足";
inline constexpr const char* StorageFullWord =
    "端末の空き容量が不足しています\n空き容量を確保してから\nお試しください";
inline constexpr const char* ForceUpdateWord =
    "新しいバージョンがあります\nストアから最新版に\nアップデートしてください";
inline constexpr const char* RestartForDateUpdate = "日付が変更されました\nアプリを再起動します";
inline constexpr const char* RestartForData =
    "ゲームデータが\n更新されました\nアプリを再起動します";
inline constexpr const char* ConfirmContactUsTitle = "データ送信確認";
// The compiler joins neighbouring literals with nothing between them, so a word may run across the
// pieces.
inline constexpr const char* ConfirmContactUsWord =
    "調査のため必要データを転送します\nよろしいですか？\n※メーラーを立ち上げるまで\n時間がかかる場"
    "合"
    "がございますが、\nそのままの状態でお待ち下さい";
inline constexpr const char* ConfirmAppQuitTitle = "確認";
inline constexpr const char* ConfirmAppQuitWord = "アプリケーションを\n終了しますか？";

}  // namespace Lark::GlobalWord
