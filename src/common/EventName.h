// Names of the analytics events.
#pragma once

namespace Lark::EventName {

// Gives callers one shared spelling of each event name, as inline constants that many source files
// can include without duplicate definitions.
inline constexpr const char* FirstSelectedChara = "FirstSelectedChara";
inline constexpr const char* FinishedStoryChapter = "FinishedStoryChapter";
inline constexpr const char* FinishedTutorial = "FinishedTutorial";
inline constexpr const char* ReleaseEDCount = "ReleaseEDCount";
inline constexpr const char* SelectedED = "SelectedED";

}  // namespace Lark::EventName
