/*
 * Applies a language file's texts to controls found by object name: captions, combo list items,
 * the special font and the help button's state. A fixed table of fields and space-separated
 * control names is parsed once into targets, and addCaption appends more at run time. For each
 * call, only controls belonging to root's window are touched, matched by that window's object
 * name. The font goes first, even when no texts are loaded. Then captions are set in target order,
 * and list items are filled last in ascending item order.
 */
#include "ui/captions.h"
#include "ui/controls.h"
#include "ui/texts.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QRegularExpression>
#include <QWidget>
#include <map>
#include <vector>

namespace {

// Field → the controls it sets, "Window.Control" for windows other than the main
// window and "Combo[i]" for list item i. Fields 165 and on are LangText(field - 165).
struct FieldTargets {
    int field;
    // Names are split on spaces. A "Window." prefix picks another window than Form1, and "[i]"
    // picks list item i. "(i)" stays part of the name, matching control array elements named
    // "Name(i)".
    const char *targets;
};
// A field may name controls in several windows. Fields absent here are never shown as captions
// unless addCaption adds them.
const FieldTargets CaptionMap[] = {
    {1, "Frame14"},
    {2, "Frame3"},
    {4, "Command1"},
    {5, "Command12"},
    {6, "Command2"},
    {7, "Command3"},
    {8, "Command4"},
    {9, "Form2.Command2 Command5 Command56 Command58 Command19 Command66 Command46 Command27 "
        "Command23 Command29 Form7.Command1"},
    {13, "Frame30"},
    {20, "Frame32"},
    {23, "Label14"},
    {24, "Frame5"},
    {29, "Command67 Command59 Command25"},
    {30, "Form2.Command1 Command60"},
    {32, "Command61"},
    {33, "Command40"},
    {34, "Command38"},
    {35, "Command57 Form3.Command1 Form2.Command4"},
    {36, "Command26"},
    {37, "Command68(0)"},
    {38, "Form2.Command3 Command68(1)"},
    {39, "Command37"},
    {40, "Command41 Label92"},
    {41, "Command62 Frame18"},
    {42, "Label37(1) Label73(3)"},
    {43, "Label37(4)"},
    {44, "Label37(6)"},
    {45, "Label2(2) Label2(3)"},
    {46, "Label2(4) Label2(1)"},
    {47, "Label42(1)"},
    {48, "Label42(0)"},
    {49, "Label73(0)"},
    {50, "Label73(1)"},
    {51, "Label50"},
    {52, "Label49"},
    {53, "Frame19"},
    {54, "Frame20"},
    {55, "Frame24"},
    {56, "Frame23"},
    {59, "Label4(0) Label8(0)"},
    {60, "Label4(1) Label8(1)"},
    {61, "Label4(2) Label8(2)"},
    {62, "Label4(3) Label8(3)"},
    {63, "Label5(0) Option9(2)"},
    {64, "Label5(1) Option9(3)"},
    {65, "Label5(2) Option9(4)"},
    {66, "Label5(3) Option9(5)"},
    {67, "Label23(7)"},
    {68, "Label23(8)"},
    {69, "Label21(2)"},
    {70, "Label1(2)"},
    {71, "Label1(1)"},
    {72, "Label1(0)"},
    {73, "Label1(3)"},
    {74, "Label12(8)"},
    {75, "Label18(0)"},
    {76, "Label18(1)"},
    {77, "Label18(2)"},
    {78, "Label18(3)"},
    {79, "Option9(0)"},
    {80, "Option9(1)"},
    {81, "Label8(6)"},
    {82, "Label17(2)"},
    {83, "Label17(1) Label8(4)"},
    {84, "Label17(0)"},
    {85, "Label17(5)"},
    {86, "Combo9[0]"},
    {87, "Combo9[1]"},
    {88, "Combo8[0]"},
    {89, "Combo8[1]"},
    {90, "Combo8[2]"},
    {91, "Combo8[3]"},
    {92, "Combo8[4]"},
    {93, "Combo8[5]"},
    {94, "Combo8[6]"},
    {95, "Combo8[7]"},
    {96, "Combo8[8]"},
    {97, "Combo8[9]"},
    {98, "Combo8[10]"},
    {99, "Combo8[11]"},
    {105, "Combo7[1]"},
    {106, "Combo7[0]"},
    {107, "Frame7"},
    {108, "Frame8(0)"},
    {109, "Option1(5)"},
    {110, "Option1(6)"},
    {111, "Option1(7)"},
    {112, "Option1(8)"},
    {113, "Option1(9)"},
    {114, "Check4"},
    {115, "Option2(0)"},
    {116, "Option2(1)"},
    {117, "Frame9"},
    {118, "Label12(5)"},
    {119, "Label12(6)"},
    {120, "Option12(0) Option8(0)"},
    {121, "Option12(1) Option8(1)"},
    {123, "Frame8(1)"},
    {124, "Frame8(3)"},
    {125, "Check5 Form7.Check2 Check3 Check6 Check8(0) Check8(1)"},
    {128, "Label37(7)"},
    {129, "Option7(0) Option7(3)"},
    {132, "Frame8(4)"},
    {133, "Frame8(5)"},
    {134, "Option5(0)"},
    {135, "Option5(1) Option10(1)"},
    {136, "Option5(2) Option10(2)"},
    {137, "Option5(3) Option10(3)"},
    {138, "Option10(0)"},
    {143, "Option7(2)"},
    {146, "Label17(3)"},
    {147, "Label17(4)"},
    {149, "Command69 Command30(0)"},
    {150, "Label8(5)"},
    {151, "Frame6"},
    {154, "Check7"},
    {155, "Option4(0)"},
    {156, "Option4(1)"},
    {158, "Label17(9)"},
    {159, "Label17(10)"},
    {160, "Option7(1)"},
    {161, "Command49"},
    {162, "Command52"},
    {163, "Command50 Form7.Command6"},
    // Run-time texts that are also captions.
    {165 + 20, "Command64(0) Command64(1) Command64(2) Command64(3)"},
    {165 + 76, "Frame8(6)"},
    {165 + 77, "Command74 Command73"},
    {165 + 79, "Check1"},
};

// One table name parsed for one window; window holds that window's object name, such as "Form1" or
// "Form2".
struct Target {
    int field;
    QString window;
    QString control;
    int item;  // list item, -1 for a caption
};

// The captions added beside the table (the menu table's buttons).
std::vector<Target> &addedTargets() {
    // Lives for the whole run and only grows; addCaption keeps each field and control pair once.
    static std::vector<Target> added;
    return added;
}

const std::vector<Target> &tableTargets() {
    // Parsed on first use only. "Form2.Command2" gives window Form2, control Command2, item -1.
    // "Combo8[3]" gives Form1, Combo8, item 3. "Label37(1)" fails the pattern and stays control
    // "Label37(1)" with item -1.
    static const std::vector<Target> all = [] {
        static const QRegularExpression item(QStringLiteral("^(\\w+)\\[(\\d+)\\]$"));
        std::vector<Target> out;
        for (const auto &entry : CaptionMap) {
            const QStringList names = QString::fromLatin1(entry.targets).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (QString name : names) {
                QString window = QStringLiteral("Form1");
                // Only the first dot splits the window from the control.
                const int dot = name.indexOf(QLatin1Char('.'));
                if (dot >= 0) {
                    window = name.left(dot);
                    name = name.mid(dot + 1);
                }
                const auto match = item.match(name);
                if (match.hasMatch())
                    out.push_back({entry.field, window, match.captured(1), match.captured(2).toInt()});
                else
                    out.push_back({entry.field, window, name, -1});
            }
        }
        return out;
    }();
    return all;
}

// The controls called name under root, root included, that belong to root's window:
// a secondary window is a child of the main window and reuses control names.
QList<QWidget *> controlsNamed(QWidget *root, const QString &name) {
    QList<QWidget *> found;
    // findChildren searches descendants only, so root itself is checked by hand.
    if (root->objectName() == name)
        found << root;
    // The window filter keeps a same-named control of a child window (Form2's Command2 under
    // Form1) from taking Form1's text.
    for (QWidget *child : root->findChildren<QWidget *>(name))
        if (child->window() == root->window())
            found << child;
    return found;
}

// Root plus every descendant in root's window, for the font passes.
QList<QWidget *> controlsOfWindow(QWidget *root) {
    QList<QWidget *> found{root};
    for (QWidget *child : root->findChildren<QWidget *>())
        if (child->window() == root->window())
            found << child;
    return found;
}

// Buttons and frames take a lone "&" as the mark of a shortcut letter. The language
// files mean it as the character, and write it doubled where the design does ("&&"):
// both show as one "&".
QString withLiteralAmpersands(const QString &text) {
    // Every lone "&" is doubled and every "&&" kept as one pair. "A&B" gives "A&&B", "A&&B" stays
    // "A&&B", and "&&&" gives "&&&&", which shows as two ampersands.
    QString caption;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) {
            caption += text[i];
            continue;
        }
        caption += QStringLiteral("&&");
        if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&'))
            ++i;
    }
    return caption;
}

void setCaption(QWidget *control, const QString &text) {
    // Only buttons and group boxes get the ampersands escaped; other controls get the text as
    // written.
    const bool marksShortcuts = qobject_cast<QAbstractButton *>(control) || qobject_cast<QGroupBox *>(control);
    // A control with neither property gets "text" set, which Qt adds as a dynamic property when
    // undeclared.
    const char *property = control->metaObject()->indexOfProperty("title") >= 0 ? "title" : "text";
    control->setProperty(property, marksShortcuts ? withLiteralAmpersands(text) : text);
}

// Sets list item `index` to text, adding items when the list is shorter; items are
// visited in order, so an empty list is filled as the file orders it.
void setListItem(QComboBox *list, int index, const QString &text) {
    // An index past the end does nothing. With an empty list and only item 1 named, nothing is
    // added, which is why callers pass items in ascending order.
    if (index < list->count())
        list->setItemText(index, text);
    else if (index == list->count())
        list->addItem(text);
}

// None leaves the font alone, Target gets LangFont, and KeepsDesign has its current font pinned.
enum class FontRole { None, Target, KeepsDesign };

FontRole fontRole(const QString &window, const QString &name) {
    // On Form1, roles follow name patterns. The keep-design check comes first because Command73,
    // Command74 and every Label33(n) also match the family pattern.
    if (window == QLatin1String("Form1")) {
        static const QRegularExpression family(
            QStringLiteral("^(Command|Check|Combo|Frame|Label|Option|Text)\\d+(\\(\\d+\\))?$"));
        static const QRegularExpression keepsDesignFont(
            QStringLiteral("^(Command72\\(\\d+\\)|Command73|Command74|Label33\\(\\d+\\))$"));
        if (keepsDesignFont.match(name).hasMatch())
            return FontRole::KeepsDesign;
        return family.match(name).hasMatch() ? FontRole::Target : FontRole::None;
    }
    // Other windows give the font only to the listed names; a window not listed gives it to none.
    static const std::map<QString, QStringList> named{
        {QStringLiteral("Form2"),
         {QStringLiteral("Label1"), QStringLiteral("Label2(0)"), QStringLiteral("Label2(1)"),
          QStringLiteral("Label2(2)"), QStringLiteral("Command4")}},
        {QStringLiteral("Form7"),
         {QStringLiteral("Check2"), QStringLiteral("Command1"), QStringLiteral("Command3"),
          QStringLiteral("Command6"), QStringLiteral("Command7")}},
    };
    const auto it = named.find(window);
    return it != named.end() && it->second.contains(name) ? FontRole::Target : FontRole::None;
}

}  // namespace

void multilangu(const LanguageTexts &texts, QWidget *root) {
    // Without a LangFont nothing changes, not even the pinning.
    if (!texts.LangFont)
        return;
    // The main window's own font is left alone: it draws no text itself, and a Qt
    // window hands its font down to every control. A frame does the same, so the
    // controls that keep their design font have it pinned first.
    const QString window = root->window()->objectName();
    const QList<QWidget *> controls = controlsOfWindow(root);
    for (QWidget *control : controls) {
        // Marking every property resolved makes the font count as set on the control, so a font
        // later set on an ancestor frame no longer reaches it. This pass must precede the next
        // one: afterwards font() would already return the inherited LangFont.
        if (fontRole(window, control->objectName()) == FontRole::KeepsDesign) {
            QFont design = control->font();
            design.setResolveMask(QFont::AllPropertiesResolved);
            control->setFont(design);
        }
    }
    // Each target gets LangFont, and controls under a target frame without a font of their own
    // inherit it.
    for (QWidget *control : controls)
        if (fontRole(window, control->objectName()) == FontRole::Target)
            control->setFont(*texts.LangFont);
}

void addCaption(int field, const QString &control) {
    // Added targets are always captions of the main window.
    const Target target{field, QStringLiteral("Form1"), control, -1};
    // A repeated pair is ignored. The same control under another field is added, and being applied
    // later, its text wins.
    for (const Target &added : addedTargets())
        if (added.field == field && added.control == control)
            return;
    addedTargets().push_back(target);
}

void applyLanguageTexts(const LanguageTexts &texts, QWidget *root) {
    const QString window = root->window()->objectName();
    // The font and help state are applied before the Loaded check, so they take effect even when
    // no texts are loaded.
    multilangu(texts, root);
    if (window == QLatin1String("Form1") && texts.HelpAvailable)
        for (QWidget *help : controlsNamed(root, QStringLiteral("Command75(2)")))
            help->setEnabled(*texts.HelpAvailable);
    if (!texts.Loaded)
        return;
    // Ordered by control, then item, so each list's items reach setListItem ascending and can be
    // appended one by one. A later target for the same item replaces the earlier one.
    std::map<std::pair<QString, int>, const Target *> listItems;  // by list, then item
    // A local copy, table first and added targets after. listItems points into it, which holds
    // because nothing is inserted once the loop starts.
    std::vector<Target> targets = tableTargets();
    targets.insert(targets.end(), addedTargets().begin(), addedTargets().end());
    for (const Target &target : targets) {
        if (target.window != window)
            continue;
        if (target.item >= 0) {
            listItems[{target.control, target.item}] = &target;
            continue;
        }
        // Captions go in target order, so a control named under two fields ends with the later
        // one's text.
        for (QWidget *control : controlsNamed(root, target.control))
            setCaption(control, texts.Fields[target.field]);
    }
    // Lists are filled only after every target has been gathered, so an added item's text replaces
    // the table's.
    for (const auto &[key, target] : listItems)
        for (QWidget *control : controlsNamed(root, target->control))
            if (auto *list = qobject_cast<QComboBox *>(control))
                setListItem(list, target->item, texts.Fields[target->field]);
}

void applyLanguageTextsEverywhere(const LanguageTexts &texts, QWidget *form1) {
    // Form1's pass skips controls inside child windows; each secondary window, child or owned
    // top-level, is then done as a root of its own.
    applyLanguageTexts(texts, form1);
    for (QWidget *window : secondaryWindows(form1))
        applyLanguageTexts(texts, window);
}
