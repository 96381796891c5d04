// A brother's picture and name card on the loading screens, until the animated brother views
// stand there: his portrait, his full name on his colour and his introduction.
#pragma once

#include "platform/ui/Forward.h"

namespace Lark {

// `picture` holds an Image; `info` the texts "Name" and "Summary" and the image "NameBg".
// Either may be null.
void ShowBrotherCard(plat::ui::Node* picture, plat::ui::Node* info, int brother);

}  // namespace Lark
