#pragma once
#include <QString>
#include <array>

// LangText: the run-time texts of the chosen language file, 0..83 from the file, 84 and
// 85 empty. The language texts (ui/texts.h) own the table; the link reads it.
using LangTextTable = std::array<QString, 86>;
