#include "app/KTUserIDManager.h"

#include "common/KTUtil.h"
#include "data/LarkStoreParam.h"
#include "platform/core/Log.h"

namespace Lark {

std::string KTUserIDManager::UserIDKey() {
  return LarkStoreParam::UserIDKey();
}
std::string KTUserIDManager::UserID() {
  return LarkStoreParam::UserID();
}
void KTUserIDManager::SetUserID(const std::string& id) {
  LarkStoreParam::SetUserID(id);
}

void KTUserIDManager::InitUserID() {
  // Not UserID(): its empty default would cost a first start one more write (and flush) of the
  // key-value file just before the new ID's.
  if (!LarkStoreParam::PeekUserID().empty()) return;
  if (!LarkStoreParam::UserIDReadable()) {
    plat::log::Error("the stored user ID does not open; it is kept and no new one is made");
    return;
  }
  SetUserID(KTUtil::GenerateUserID(UserIDLength));
}

plat::Routine KTUserIDManager::InitUserIDAsync() {
  if (!LarkStoreParam::PeekUserID().empty()) co_return;
  if (!LarkStoreParam::UserIDReadable()) {
    plat::log::Error("the stored user ID does not open; it is kept and no new one is made");
    co_return;
  }
  auto write = LarkStoreParam::SetUserIDAsync(KTUtil::GenerateUserID(UserIDLength));
  co_await write;
}

}  // namespace Lark
