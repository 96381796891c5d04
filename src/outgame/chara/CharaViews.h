// Makes the animated characters and the views around them known to view templates: the
// skeleton graphic, the animation controller and its small views, the brother selector, the
// brother views of the loading screens, the name plate, the story marks and the gauge.
#pragma once

namespace Lark {
void RegisterCharaViews();
}
