#pragma once
#include "platform/codepage.h"
#include <QByteArray>
#include <QString>
#include <QStringList>

class TempRoot;

// Small start-up support files for a test root: a help indicator, a language list, a
// choice, the two diagrams, the fault files and one language file per listed name,
// whose field n reads "<name> <n>" (fields 165.. thus hold "<name> 165"..).
struct StartupFiles {
    QStringList languages{QStringLiteral("Turkce"), QStringLiteral("English")};
    int choice = 0;
    QByteArray helpIndicator = "35\r\n";

    void writeTo(const TempRoot &root) const;

    // The text of field n of a language file written by writeTo.
    static QString fieldText(const QString &language, int n);
    // A language file of count fields, field n from fieldText; field 106 is written
    // unquoted as "007".
    static QByteArray languageFile(const QString &language, int count,
                                   platform::CodePage codePage = platform::CodePage::Win1254);
    // A fault file of count fields "<prefix> fault <i>".
    static QByteArray faultFile(const QString &prefix, int count);
};
