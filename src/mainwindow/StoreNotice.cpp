#include "StoreNotice.h"

#include "AppShell.h"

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
    shell.toast(text(), 2000, Toast::Error);
}
