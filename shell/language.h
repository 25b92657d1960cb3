#pragma once
#include <QString>
#include <array>

// The run-time texts of the chosen language: entries 0..83 come from the language
// file, 84 and 85 stay empty.
struct LanguageTexts {
    std::array<QString, 86> LangText;
    int LangIndex = 0;
};
