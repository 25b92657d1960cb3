#pragma once
#include "link/langtext.h"
#include <QFont>
#include <QString>
#include <array>
#include <optional>

// The tool's own version, shown on the main window and in the About window.
inline const QString SoftwareVersion = QStringLiteral("1.10a");

// What start-up reads from the language list, the language choice, the help indicator,
// the language file and the fault text file: owned by the main window, shown everywhere.
struct LanguageTexts {
    static constexpr int LanguageFields = 248;
    static constexpr int FaultFields = 64;
    static constexpr int FirstLangTextField = 165;  // LangText(k) is field 165 + k

    std::array<QString, 11> LangNames;  // the list's names; the slot after the last holds "EOF"
    int LangNameCount = 0;              // names before the end marker
    int LangIndex = 0;                  // position of the chosen language

    // Fields 1..248 of the language file as read (Fields[0] unused); field 106 is a
    // free value already turned into text. Pages take their captions from here.
    std::array<QString, LanguageFields + 1> Fields;
    bool Loaded = false;                // Fields, LangText and the held words are set

    LangTextTable LangText;             // 0..83 from the file; 84 and 85 stay empty
    QString StartCaption;               // field 30
    QString StopCaption;                // field 32
    QString CalibrateCaption;           // field 39
    std::array<QString, 3> InjectionTypeNames;  // fields 88..90

    std::array<QString, FaultFields> FaultTexts;  // bit i of fault word k is 16 k + i

    // Arial 11 bold for the Cyrillic (3) and Greek (4) languages; unset for the others,
    // whose controls keep their design fonts. The character set itself is carried by
    // decoding those languages' files with their code page.
    std::optional<QFont> LangFont;

    // Start-up's reading of the help indicator (35 enables the help button) and of the
    // language position (any but 0 gives the equipment advisor English captions, which
    // it takes when it first opens); the help button follows its window's captions.
    std::optional<bool> HelpAvailable;
    bool AdvisorEnglish = false;
};
