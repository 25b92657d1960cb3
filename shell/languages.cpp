/*
 * Reads the start-up support files: the language list, the saved language choice, the chosen
 * language's text file and its fault text file. Each reader opens its file through openSupportText
 * and reports a problem as a LoadFault carrying the message in both languages, so start-up can
 * stop and say why. The order matters: readLanguageChoice checks the position against the
 * LangNameCount that readLanguageList sets, and langyukle and arzyukle both pick their file and
 * code page from LangIndex. langyukle and arzyukle collect every field into a local array and
 * store it only when all have been read; readLanguageList fills LangNames as it reads.
 */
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
#include <cmath>

namespace {
const QString LanguageList = QStringLiteral("header.lng");
const QString LanguageChoice = QStringLiteral("status.lng");
}  // namespace

LoadFault loadFault(const QString &path, ui::Msg message, const QString &value) {
    QString turkish = ui::turkish(message), english = ui::english(message);
    // The default value is a null QString, so messages without a value skip arg. An empty but
    // non-null value would still replace %1.
    if (!value.isNull()) {
        turkish = turkish.arg(value);
        english = english.arg(value);
    }
    return {path, turkish, english};
}

LoadResult openSupportText(const QString &path, std::optional<platform::FieldReader> &reader,
                           platform::CodePage codePage) {
    // The reader is handed back through the out parameter, so the caller reads from the same
    // opened file that was checked.
    reader = platform::FieldReader::open(path, codePage);
    if (!reader)
        return loadFault(path, ui::Msg::FileUnreadable);
    if (!reader->wellFormed())
        return loadFault(path, ui::Msg::FileMalformed);
    return std::nullopt;
}

LoadResult readLanguageList(Context &ctx) {
    LanguageTexts &texts = ctx.texts;
    QComboBox *combo5 = ctx.pages.get<LanguagePage>().Combo5;
    const QString path = platform::systemFile(LanguageList);
    std::optional<platform::FieldReader> reader;
    if (auto fault = openSupportText(path, reader))
        return fault;
    // Built once because the three early exits below all report the same missing end marker.
    const LoadFault noEnd = loadFault(path, ui::Msg::ListHasNoEnd);
    // The first field is a name whatever it says.
    auto field = reader->next();
    if (!field)
        return noEnd;
    texts.LangNames[0] = field->text;
    // For example, fields "A", "B", "EOF" add A and B to Combo5, leave "EOF" in LangNames[2]
    // without adding it, and set LangNameCount to 2.
    int k = 0;
    for (;;) {
        combo5->addItem(texts.LangNames[k]);
        ++k;
        // The marker has to fit in LangNames as well, so reaching the array size before it counts
        // as a list without an end.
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
    std::optional<platform::FieldReader> reader;
    if (auto fault = openSupportText(path, reader))
        return fault;
    const auto field = reader->next();
    // A missing field and a field that is not a number both end up as nullopt and give the same
    // fault.
    const auto number = field ? platform::fieldNumber(*field) : std::nullopt;
    if (!number)
        return loadFault(path, ui::Msg::ChoiceNoNumber);
    // A position: rounding "1.5" would start a neighbour's language without a word.
    const QString held = field->text.trimmed();
    // "2.0" passes this check; "1.5" is rejected and the trimmed text is quoted in the message.
    if (*number != std::trunc(*number))
        return loadFault(path, ui::Msg::ChoiceNotWhole, held);
    const auto position = platform::toWhole(*number);
    // The position must index a name that was actually listed, so 0..LangNameCount-1.
    if (position < 0 || position >= texts.LangNameCount)
        return loadFault(path, ui::Msg::ChoiceNotListed, held);
    texts.LangIndex = int(position);
    ctx.pages.get<LanguagePage>().Combo5->setCurrentIndex(texts.LangIndex);
    // Selecting counts as a click and rewrites the file with the same value; a
    // read-only file already holds it, so a failed write changes nothing.
    chooseLanguage(ctx, texts.LangIndex);
    return std::nullopt;
}

bool chooseLanguage(Context &ctx, int position, platform::WriteError *why) {
    // LangIndex changes before the write is tried, which is why a failed write still leaves the
    // new position in effect for this run.
    ctx.texts.LangIndex = position;
    platform::FieldWriter writer;
    writer.writeNumber(position);
    return writer.commit(platform::systemFile(LanguageChoice), why);
}

void languageClicked(Context &ctx, int position) {
    // Said in the language the screen shows until the next start.
    const int shown = ctx.texts.LangIndex;
    platform::WriteError why = platform::WriteError::None;
    // The message is told in the language already on screen, with the file path as %1 and the
    // reason as %2.
    if (!chooseLanguage(ctx, position, &why))
        platform::messageBox(ui::text(ui::Msg::ChoiceNotSaved, shown)
                                 .arg(platform::systemFile(LanguageChoice), ui::whyNotWritten(why, shown)),
                             platform::Buttons::Ok, {}, platform::Icon::Exclamation);
}

void applyLanguageFont(Context &ctx) {
    LanguageTexts &texts = ctx.texts;
    // Only positions 3 and 4 get LangFont; any other position returns and leaves every font as
    // designed.
    if (texts.LangIndex != 3 && texts.LangIndex != 4)
        return;
    // The font is created on first use and then kept, so a later call changes the same object.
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
        return loadFault(platform::systemFile(LanguageList), ui::Msg::LanguageNameOutside, scratchText);
    // The name becomes a file in the support folder with ".lng" added.
    const QString path = platform::systemFile(scratchText + QStringLiteral(".lng"));
    std::optional<platform::FieldReader> reader;
    // The code page follows LangIndex, so readLanguageChoice has to have run first.
    if (auto fault = openSupportText(path, reader, platform::codePageForLanguage(texts.LangIndex)))
        return fault;
    std::array<QString, LanguageTexts::LanguageFields + 1> fields;
    // The fields are counted from 1, so element 0 of the array stays empty. A file that ends on
    // read n reports n - 1 fields, for example 9 when the tenth read finds nothing.
    for (int n = 1; n <= LanguageTexts::LanguageFields; ++n) {
        const auto field = reader->next();
        if (!field)
            return loadFault(path, ui::Msg::LanguageFileShort, QString::number(n - 1));
        // Field 106 is read as a free value: an unquoted number shows as that number.
        fields[n] = n == 106 ? platform::freeValueText(*field) : field->text;
        // The event loop is only run once the fields reach the run-time texts, which keeps the
        // window responsive while the rest of the file is read.
        if (n >= LanguageTexts::FirstLangTextField)
            platform::doEvents();
    }
    // Everything is assigned only after the full count has been read, so a short file leaves the
    // earlier texts and captions untouched.
    texts.Fields = fields;
    // LangText[0..83] take the consecutive fields that start at FirstLangTextField.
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
    std::optional<platform::FieldReader> reader;
    if (auto fault = openSupportText(path, reader))
        return fault;
    // A short fault file reports how many texts it did hold, and FaultTexts keeps its previous
    // contents.
    std::array<QString, LanguageTexts::FaultFields> faults;
    for (int i = 0; i < LanguageTexts::FaultFields; ++i) {
        const auto field = reader->next();
        if (!field)
            return loadFault(path, ui::Msg::FaultFileShort, QString::number(i));
        faults[i] = field->text;
    }
    texts.FaultTexts = faults;
    return std::nullopt;
}
