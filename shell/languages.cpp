#include "shell/languages.h"
#include "platform/dialogs.h"
#include "platform/fieldfile.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "platform/wait.h"
#include "shell/languagepage.h"
#include "ui/captions.h"
#include "ui/context.h"
#include "ui/controls.h"
#include "ui/pages.h"
#include "ui/screen.h"
#include "ui/texts.h"
#include <QComboBox>

namespace {
const QString LanguageList = QStringLiteral("header.lng");
const QString LanguageChoice = QStringLiteral("status.lng");
}  // namespace

LoadFault unreadableFile(const QString &path) {
    return {path, QStringLiteral("Dosya yok ya da okunamıyor."),
            QStringLiteral("The file is missing or cannot be read.")};
}

LoadResult readLanguageList(Context &ctx) {
    LanguageTexts &texts = ctx.texts;
    QComboBox *combo5 = ctx.pages.get<LanguagePage>().Combo5;
    const QString path = platform::systemFile(LanguageList);
    auto reader = platform::FieldReader::open(path);
    if (!reader)
        return unreadableFile(path);
    const LoadFault noEnd{path, QStringLiteral("Dil listesinin ilk 11 alanında \"EOF\" yok."),
                          QStringLiteral("The language list has no \"EOF\" among its first 11 fields.")};
    // The first field is a name whatever it says.
    auto field = reader->next();
    if (!field)
        return noEnd;
    texts.LangNames[0] = field->text;
    int k = 0;
    for (;;) {
        combo5->addItem(texts.LangNames[k]);
        ++k;
        if (k == int(texts.LangNames.size()))  // an eleventh name leaves no slot for the marker
            return noEnd;
        field = reader->next();
        if (!field)
            return noEnd;
        texts.LangNames[k] = field->text;
        platform::doEvents();
        if (texts.LangNames[k].compare(QLatin1String("EOF"), Qt::CaseInsensitive) == 0)
            break;
    }
    texts.LangNameCount = k;
    return std::nullopt;
}

LoadResult readLanguageChoice(Context &ctx) {
    LanguageTexts &texts = ctx.texts;
    const QString path = platform::systemFile(LanguageChoice);
    auto reader = platform::FieldReader::open(path);
    if (!reader)
        return unreadableFile(path);
    const auto field = reader->next();
    const auto number = field ? platform::fieldNumber(*field) : std::nullopt;
    if (!number)
        return LoadFault{path, QStringLiteral("Dosya bir dil numarası içermiyor."),
                         QStringLiteral("The file holds no language number.")};
    const auto position = platform::toWhole(*number);
    if (position < 0 || position >= texts.LangNameCount)
        return LoadFault{path,
                         QStringLiteral("Dil seçimi %1, dil listesinde yok.").arg(position),
                         QStringLiteral("The language choice %1 names no entry of the language list.")
                             .arg(position)};
    texts.LangIndex = int(position);
    ctx.pages.get<LanguagePage>().Combo5->setCurrentIndex(texts.LangIndex);
    // Selecting counts as a click and rewrites the file with the same value; a
    // read-only file already holds it, so a failed write changes nothing.
    chooseLanguage(ctx, texts.LangIndex);
    return std::nullopt;
}

bool chooseLanguage(Context &ctx, int position) {
    ctx.texts.LangIndex = position;
    platform::FieldWriter writer;
    writer.writeNumber(position);
    return writer.commit(platform::systemFile(LanguageChoice));
}

void languageClicked(Context &ctx, int position) {
    if (!chooseLanguage(ctx, position))
        platform::messageBox(QStringLiteral("Dil seçimi kaydedilemedi:\n%1\n\n"
                                            "The language choice could not be saved.")
                                 .arg(platform::systemFile(LanguageChoice)),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
}

void applyLanguageFont(Context &ctx) {
    LanguageTexts &texts = ctx.texts;
    if (texts.LangIndex != 3 && texts.LangIndex != 4)
        return;
    if (!texts.LangFont)
        texts.LangFont.emplace();
    texts.LangFont->setFamily(QStringLiteral("Arial"));
    texts.LangFont->setPointSize(11);
    texts.LangFont->setBold(true);
    QWidget *main = &ctx.screen.mainWindow();
    multilangu(texts, main);
    for (QWidget *window : secondaryWindows(main))
        multilangu(texts, window);
}

LoadResult langyukle(Context &ctx, const QString &scratchText) {
    LanguageTexts &texts = ctx.texts;
    // The name comes from a file anyone can edit: it must not lead out of the folder.
    if (scratchText.contains(QLatin1Char('/')) || scratchText.contains(QLatin1Char('\\')) ||
        scratchText.contains(QLatin1String("..")))
        return LoadFault{platform::systemFile(LanguageList),
                         QStringLiteral("Dil adı \"%1\" SYSTEM FILES klasörünün dışını gösteriyor.")
                             .arg(scratchText),
                         QStringLiteral("The language name \"%1\" points outside the SYSTEM FILES folder.")
                             .arg(scratchText)};
    const QString path = platform::systemFile(scratchText + QStringLiteral(".lng"));
    auto reader = platform::FieldReader::open(path, platform::codePageForLanguage(texts.LangIndex));
    if (!reader)
        return unreadableFile(path);
    std::array<QString, LanguageTexts::LanguageFields + 1> fields;
    for (int n = 1; n <= LanguageTexts::LanguageFields; ++n) {
        const auto field = reader->next();
        if (!field)
            return LoadFault{path,
                             QStringLiteral("Dil dosyasında %1 alan var, 248 gerekli.").arg(n - 1),
                             QStringLiteral("The language file holds %1 fields; 248 are needed.").arg(n - 1)};
        // Field 106 is read as a free value: an unquoted number shows as that number.
        fields[n] = n == 106 ? platform::freeValueText(*field) : field->text;
        if (n >= LanguageTexts::FirstLangTextField)
            platform::doEvents();
    }
    texts.Fields = fields;
    for (int k = 0; k < 84; ++k)
        texts.LangText[k] = fields[LanguageTexts::FirstLangTextField + k];
    texts.StartCaption = fields[30];
    texts.StopCaption = fields[32];
    texts.CalibrateCaption = fields[39];
    for (int i = 0; i < 3; ++i)
        texts.InjectionTypeNames[i] = fields[88 + i];
    texts.Loaded = true;
    applyLanguageTextsEverywhere(texts, &ctx.screen.mainWindow());
    return std::nullopt;
}

QString faultFileForLanguage(int langIndex) {
    switch (langIndex) {
    case 0: return QStringLiteral("arizatr.mil");
    case 2: return QStringLiteral("arizaal.mil");
    // The other positions read the English texts: a language added to the list
    // without a fault file of its own must not keep the next start from completing.
    default: return QStringLiteral("arizaen.mil");
    }
}

LoadResult arzyukle(Context &ctx) {
    LanguageTexts &texts = ctx.texts;
    const QString name = faultFileForLanguage(texts.LangIndex);
    const QString path = platform::systemFile(name);
    auto reader = platform::FieldReader::open(path);
    if (!reader)
        return unreadableFile(path);
    std::array<QString, LanguageTexts::FaultFields> faults;
    for (int i = 0; i < LanguageTexts::FaultFields; ++i) {
        const auto field = reader->next();
        if (!field)
            return LoadFault{path,
                             QStringLiteral("Arıza metni dosyasında %1 alan var, 64 gerekli.").arg(i),
                             QStringLiteral("The fault text file holds %1 fields; 64 are needed.").arg(i)};
        faults[i] = field->text;
    }
    texts.FaultTexts = faults;
    return std::nullopt;
}
