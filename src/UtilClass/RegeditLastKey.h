#pragma once

// Points the registry editor's last key at HKEY_CURRENT_USER again after the driver tools ran;
// true when the command exited with 0.
bool refreshRegeditLastKey();
