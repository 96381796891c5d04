// Raises an SDK event through a copy of its subject: a listener may destroy the advert that
// raised it, and the copy keeps the listener list alive until the delivery is over.
#pragma once

#include "platform/core/Subject.h"

namespace plat::ads {

template <typename T>
void Emit(Subject<T> subject, const T& value) {
  subject.OnNext(value);
}
inline void Emit(Subject<Unit> subject) {
  subject.OnNext(Unit{});
}

}  // namespace plat::ads
