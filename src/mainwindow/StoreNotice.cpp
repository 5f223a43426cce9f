#include "StoreNotice.h"

#include "AppShell.h"
#include "DatabaseManager.h"

QString StoreNotice::title()
{
    return tr("提示");
}

QString StoreNotice::text()
{
    return tr("本地数据无法读写，设置将不会保存");
}

void StoreNotice::settingNotSaved(AppShell &shell)
{
    // Once until a write gets through again: while another program holds the store, every choice would say it.
    if (DatabaseManager::instance()->takeUnsavedNotice())
        shell.toast(text(), 2000, Toast::Error);
}
