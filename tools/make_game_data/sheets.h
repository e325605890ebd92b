// The sheet images and the contact sheet made from them.
#pragma once

#include <string>

// Writes dat/kq00.dat .. kq07.dat into datDirectory and, unless the path is empty, the contact
// sheet of every filled sprite.
bool MakeSheets(const std::string& datDirectory, const std::string& contactSheetPath);
