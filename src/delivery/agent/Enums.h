#pragma once

namespace halcyon::AssetBundleAgent {

// The library's own spelling, kept so hosts match it.
enum class DownlaoderState { NotReady = 0, IsReady = 1, Downloading = 2, Finished = 3 };

// Who an alert is for; the host decides where each audience's alerts appear.
enum class AlertType { Always = 0, DevOnly = 1, PrdOnly = 2 };

enum class BuildType { Common = 0, Isolated = 1 };

enum class RichTextColor {
  Aqua,
  Black,
  Blue,
  Brown,
  Cyan,
  DarkBlue,
  Green,
  Grey,
  Lightblue,
  Lime,
  Maroon,
  Navy,
  Olive,
  Orange,
  Purple,
  Red,
  Silver,
  Tea,
  White,
  Yellow,
};

enum class RuntimePlatform { Android, IPhonePlayer, OSXPlayer, WindowsPlayer, LinuxPlayer, Other };

}  // namespace halcyon::AssetBundleAgent
