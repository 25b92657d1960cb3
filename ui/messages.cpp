/*
 * Holds each of the tool's messages as a pair of UTF-8 texts, Turkish and English, in a constant
 * table with one row per Msg value in the enum's order. A compile-time check proves that order and
 * the row count, so a message finds its row by plain indexing. text chooses the language by the
 * position in the language list. whyNotWritten turns a platform write error into one of the short
 * reason phrases. The texts keep their placeholders %1 to %4 for QString::arg to fill.
 */
#include "ui/messages.h"
#include <iterator>

namespace ui {

namespace {

// A row pairs a message with its two texts. The message field is read only by inOrder, to prove
// that each row stands at its message's position.
struct Entry {
    Msg message;
    // Plain UTF-8 literals with static storage, so the constexpr table needs no construction. They
    // become QString only when a message is asked for.
    const char *turkish;
    const char *english;
};

// A new message needs its row at the same position as its enumerator; otherwise the build fails
// rather than every later text shifting by one. The placeholder numbers may stand in any order
// within a text. ImageEndsEarly's Turkish text has %3 before %2, and ImageCutShort's has %2 before
// %1. QString::arg still fills the lowest number first, so the same chain of arg calls serves both
// languages.
constexpr Entry Table[] = {
    {Msg::CannotStart, "VELNOR başlatılamıyor: %1\n%2", "VELNOR cannot start: %1\n%2"},
    {Msg::FileUnreadable, "Dosya yok ya da okunamıyor.", "The file is missing or cannot be read."},
    {Msg::FileMalformed, "Dosya bozuk: kod sayfasıyla okunamayan baytlar ya da denetim karakterleri içeriyor.",
     "The file is malformed: it holds bytes its code page cannot read, or control characters."},
    {Msg::HelpNoNumber, "Dosya bir sayı içermiyor.", "The file holds no number."},
    {Msg::DiagramUnreadable, "Resim yok ya da okunamıyor.", "The picture is missing or cannot be read."},
    {Msg::ListHasNoEnd, "Dil listesinin ilk 11 alanında \"EOF\" yok.",
     "The language list has no \"EOF\" among its first 11 fields."},
    {Msg::ChoiceNoNumber, "Dosya bir dil numarası içermiyor.", "The file holds no language number."},
    {Msg::ChoiceNotWhole, "Dil seçimi \"%1\" bir tam sayı değil.",
     "The language choice \"%1\" is not a whole number."},
    {Msg::ChoiceNotListed, "Dil seçimi %1, dil listesinde yok.",
     "The language choice %1 names no entry of the language list."},
    {Msg::LanguageNameOutside, "Dil adı \"%1\" SYSTEM FILES klasörünün dışını gösteriyor.",
     "The language name \"%1\" points outside the SYSTEM FILES folder."},
    {Msg::LanguageFileShort, "Dil dosyasında %1 alan var, 248 gerekli.",
     "The language file holds %1 fields; 248 are needed."},
    {Msg::FaultFileShort, "Arıza metni dosyasında %1 alan var, 64 gerekli.",
     "The fault text file holds %1 fields; 64 are needed."},
    {Msg::PortLinesUnreadable,
     "%1\nŞu satırlar anlaşılamadı (biçim: COMn=/dev/...); bu portlar varsayılan aygıtlarıyla aranır:\n%2",
     "%1\nThese lines cannot be read (the form is COMn=/dev/...); their ports keep their default devices:\n%2"},

    {Msg::DiskFull, "disk dolu", "the disk is full"},
    {Msg::ReadOnly, "dosya ya da disk salt okunur", "the file or the disk is read-only"},
    {Msg::NoPermission, "oraya yazma izniniz yok", "you have no permission to write there"},
    {Msg::WriteRefused, "dosya sistemi yazmayı reddetti", "the file system refused the write"},
    {Msg::OutsideRoot, "bir bağlantı VELNOR klasörünün dışına çıkıyor", "a link there leads out of the VELNOR folder"},

    {Msg::ChoiceNotSaved, "%1\nDil seçimi kaydedilemedi: %2.",
     "%1\nThe language choice could not be saved: %2."},
    {Msg::FolderNotMade, "%1\nKlasör oluşturulamadı: %2. Hiçbir şey kaydedilmedi.",
     "%1\nThe folder cannot be made: %2. Nothing was saved."},
    {Msg::FileNotSaved,
     "%1\nDosya kaydedilmedi: %2. Eski dosya olduğu gibi duruyor; ECU'ya hiçbir şey yazılmadı.",
     "%1\nThe file was not saved: %2. The old file is as it was; nothing was written to the ECU."},
    {Msg::FileNotLoaded, "%1\nDosya okunamıyor; hiçbir şey yüklenmedi.",
     "%1\nThe file cannot be read; nothing was loaded."},
    {Msg::FileUnsound, "%1\nDosya eksiksiz bir ayar dosyası değil; hiçbir şey yüklenmedi.",
     "%1\nThe file is not a complete settings file; nothing was loaded."},
    {Msg::NoDefaultFile, "%1 sürüm kodu için fabrika ayar dosyası yok; hiçbir şey değişmedi.",
     "No default file serves version code %1; nothing was changed."},
    {Msg::DefaultsUnsound, "%1\nFabrika ayar dosyası yok ya da bozuk; hiçbir şey değişmedi.",
     "%1\nThe default file is missing or not sound; nothing was changed."},
    {Msg::LogNotWritten, "%1\nKayıt dosyası yazılamadı: %2.", "%1\nThe log file cannot be written: %2."},
    {Msg::MapPointsNotSaved,
     "%1\nHarita noktası kaydedilemedi: %2. Kayıt durdu; kaydedilmiş noktalar dosyada duruyor.",
     "%1\nThe map point could not be saved: %2. Recording has stopped; the points saved before are kept."},
    {Msg::MapPointsNotKept,
     "%1\nHarita noktaları diske güvenle yazılamadı: %2. Bu ziyaretin noktaları bilgisayar kapanırsa kaybolabilir.",
     "%1\nThe map points could not be made safe on the disk: %2. This visit's points may be lost if the PC goes off."},
    {Msg::HelpNotOpened, "Yardım açılamadı:\n%1", "Help cannot be opened:\n%1"},

    {Msg::NothingSavedOrSent, "Hiçbir şey kaydedilmedi, ECU'ya hiçbir şey gönderilmedi.",
     "Nothing was saved and nothing was sent to the ECU."},
    {Msg::NothingSent, "ECU'ya hiçbir şey gönderilmedi.", "Nothing was sent to the ECU."},
    {Msg::BlocksNotFilled, "Ayarlar henüz ne ECU'dan okundu ne de bir dosyadan yüklendi.",
     "No ECU read and no settings file has filled the settings yet."},
    {Msg::BlockOfOtherSize, "Ayarlar, veri bloğu bu ECU'nunkinden kısa olan bir ECU'dan ya da dosyadan geliyor.",
     "The settings come from an ECU or a file whose data block is shorter than this ECU's."},
    {Msg::ValueOutOfRange, "Bir ayar, ECU'nun kabul ettiği aralığın dışında.",
     "A setting is outside the range the ECU accepts."},

    {Msg::NoImageFamily, "%1 sürüm kodu için tip dosyası yok; hiçbir şey gönderilmedi.",
     "No type image serves version code %1; nothing was sent."},
    {Msg::ImageUnreadable,
     "%1\nTip dosyası okunamıyor (yok, bir klasör ya da okuma izni yok); hiçbir şey gönderilmedi.",
     "%1\nThe type image cannot be read (missing, a folder, or no permission to read it); nothing was sent."},
    {Msg::ImageEndsEarly, "%1\nDosya, %3 alanın %2. alanından önce bitiyor; hiçbir şey gönderilmedi.",
     "%1\nThe file ends before field %2 of %3; nothing was sent."},
    {Msg::ImageNotANumber, "%1\n%2. alan bir tam sayı değil; hiçbir şey gönderilmedi.",
     "%1\nField %2 is not a whole number; nothing was sent."},
    {Msg::ImageNotAByte, "%1\n%2. alan 0..255 arasında bir bayt değeri değil; hiçbir şey gönderilmedi.",
     "%1\nField %2 is not a byte value 0..255; nothing was sent."},
    {Msg::ScratchNotMade, "%1\nAra dosya oluşturulamıyor; hiçbir şey gönderilmedi.",
     "%1\nThe scratch file cannot be made; nothing was sent."},
    {Msg::ImageCutShort,
     "ECU ile bağlantı kesildi: %2 sayfanın %1 tanesi gönderildi; ECU'daki program eksik ya da doğrulanmadı. "
     "Kabloyu kontrol edin, sonra tip dosyasını yeniden yükleyin.",
     "The link to the ECU was lost: %1 of %2 pages went out; the ECU's program is incomplete or unverified. "
     "Check the cable, then load the type image again."},

    {Msg::CustomInjectorUnreadable,
     "%1\nEnjektör dosyası yok ya da 0..255 ve 0..65535 aralığında 13 tam sayı içermiyor; değerler değişmedi.",
     "%1\nThe injector file is missing or does not hold 13 whole numbers in their ranges 0..255 and 0..65535; "
     "the values are unchanged."},
    {Msg::InjectorValuesDoNotFit,
     "Bir değer ayar alanına sığmıyor (örneğin negatif bir süre); hiçbir şey kaydedilmedi.",
     "A value does not fit its setting (a negative time, for instance); nothing was stored."},
    {Msg::CustomInjectorNotSaved,
     "%1\nEnjektör dosyası kaydedilemedi; değerler ayarlarda duruyor, eski dosya olduğu gibi.",
     "%1\nThe injector file could not be saved; the values are in the settings, the old file is as it was."},

    {Msg::PortDenied,
     "ECU BULUNAMADI: %1 açılamıyor, izin yok. Kullanıcıyı aygıtın grubuna (genellikle dialout) ekleyip yeniden oturum açın.",
     "ECU NOT FOUND: no permission to open %1. Add the user to the device's group (usually dialout) and log in again."},
    {Msg::LinkLost,
     "ECU BAĞLANTISI KESİLDİ! Kabloyu ve kontağı kontrol edin; %1, %2, %3 ya da %4 ECU'yu yeniden arar.",
     "LINK TO THE ECU LOST! Check the cable and the ignition; %1, %2, %3 or %4 searches again."},
    {Msg::LinkLostOnPage,
     "ECU BAĞLANTISI KESİLDİ! Kabloyu ve kontağı kontrol edin, sonra sayfadan çıkıp menüden yeniden arayın.",
     "LINK TO THE ECU LOST! Check the cable and the ignition, then leave this page and search again from the menu."},
    {Msg::ControllerValuesRefused,
     "Kabul edilmedi (%1): %2 1..100 arası bir tam sayı, %3 sıfırdan büyük ve en çok 10, %4 sıfırdan büyük ve "
     "en çok 1000000 bir sayı olmalı, rakamla yazılmış (örneğin 0,7); eski değer kaldı.",
     "Not taken (%1): %2 must be a whole number 1..100, %3 a number above 0 up to 10, %4 a number above 0 up to "
     "1000000, written in digits (for example 0.7); the previous value stays."},

    {Msg::LevelSettingRefused,
     "Seviye ayarı olarak \"%1\" alınmadı: 10 ile 255 arası, rakamla yazılmış bir sayı olmalı (kesirli olanı tama "
     "yuvarlanır). Ayar %2 olarak kaldı.",
     "\"%1\" was not taken as the level setting: it must be a number from 10 to 255, written in digits (a "
     "fraction is made whole). The setting stays %2."},

    {Msg::EnrichHighRefused,
     "Pencere açık kalıyor: üst devir sınırı (%1) olarak \"%2\" alınmadı. En az 200 olan, rakamla yazılmış bir "
     "sayı olmalı (50000'den büyüğü 50000 alınır) ve alt sınırdan en az 10 büyük olmalı. Kırmızı kutuya sınırı "
     "yazıp pencereyi yeniden kapatın.",
     "The window stays open: \"%2\" was not taken as the upper speed limit (%1). It must be a number of at least "
     "200, written in digits (more than 50000 is taken as 50000), and at least 10 above the lower limit. Type the "
     "limit into the red box, then close the window again."},
    {Msg::EnrichLowRefused,
     "Pencere açık kalıyor: alt devir sınırı (%1) olarak \"%2\" alınmadı. 0 ile 8000 arası, rakamla yazılmış bir "
     "sayı olmalı ve üst sınırdan en az 10 küçük olmalı. Kırmızı kutuya sınırı yazıp pencereyi yeniden kapatın.",
     "The window stays open: \"%2\" was not taken as the lower speed limit (%1). It must be a number from 0 to "
     "8000, written in digits, and at least 10 below the upper limit. Type the limit into the red box, then close "
     "the window again."},

    {Msg::PetrolNotTold,
     "ECU ile bağlantı kesildi: ECU'ya benzine dönmesi bildirilemedi. Aracı kontrol edin; silindirler hâlâ gazla çalışıyor olabilir.",
     "The link to the ECU is lost: it could not be told to return to petrol. Check the car; cylinders may still run on gas."},
    {Msg::TestNotRun,
     "ECU ile bağlantı kesildi: ECU'ya hiçbir şey ulaşmıyor, test çalışmıyor. Kabloyu ve kontağı kontrol edin, sonra sayfadan çıkıp menüden yeniden arayın.",
     "The link to the ECU is lost: nothing reaches it, so the test does not run. Check the cable and the ignition, then leave this page and search again from the menu."},

    {Msg::OtherEcuAnswers,
     "Şimdi başka bir ECU yanıt veriyor: sürüm %1. Ayarlar, sürümü %2 olan bir ECU'dan okunmuştu.",
     "Another ECU answers now: version %1. The settings were read from an ECU of version %2."},
    {Msg::OtherSettingsAnswer,
     "Şimdi yanıt veren ECU, değişikliklerinizin yapıldığı ayarlardan başka ayarlar taşıyor: ya başka bir ECU, ya da ayarları okunduktan sonra değiştirilmiş.",
     "The ECU that answers now holds other settings than those your changes were made on: it is another ECU, or its settings were changed since they were read."},
    {Msg::KeepOrReadThisEcu,
     "Bu ECU'ya hiçbir şey yazılmadı.\n\n"
     "OK: değişikliklerinizi bırakıp bu ECU'nun ayarlarını okuyun.\n"
     "Cancel: değişikliklerinizi saklayın. Okundukları ECU yeniden yanıt verene kadar hiçbir ECU'ya yazılmazlar; bir kayıt onları yalnızca ayar dosyasına yazar.",
     "Nothing was written to it.\n\n"
     "OK: drop your changes and read the settings of this ECU.\n"
     "Cancel: keep your changes. They are written to no ECU until the one they were read from answers again; a save stores them in the settings file only."},
    {Msg::CalibrationClosedForOtherEcu,
     "ECU bir süre yanıt vermedi: kablo şimdi başka bir araçta olabilir. Kalibrasyon sayfası, yanıt veren ECU'ya hiçbir şey yazmadan kapandı. Sayfayı yeniden açın: önce yanıt veren ECU'nun ayarları okunur.",
     "The ECU did not answer for a while: the cable may be on another car now. The calibration page closed without writing anything to the ECU that answers. Open the page again: it reads the settings of the ECU that answers first."},
    {Msg::LogStopped, "%1\nKayıt dosyası yazılamadı: %2. Kayıt durdu; önceki satırlar dosyada eksiksiz duruyor.",
     "%1\nThe log file cannot be written: %2. Logging has stopped; the lines before are whole in the file."},
    {Msg::NoFolder, "klasör yok", "the folder does not exist"},

    {Msg::AboutProgram, "Sıralı gaz enjeksiyonu servis programı", "Sequential gas injection service program"},
    {Msg::AboutVersion, "Yazılım sürümü %1", "Software version %1"},
    {Msg::AboutSupport, "Teknik destek: yetkili VELNOR servisiniz", "Technical support: your authorised VELNOR service"},
};

// Rows stand in the order of the messages, so a message finds its row by number.
constexpr bool inOrder() {
    // Compares each row's message with its index. The enumerators have no set values and so run 0,
    // 1, 2 and on: CannotStart is 0 and DiskFull is 13. If the rows of DiskFull and ReadOnly were
    // swapped, row 13 would hold ReadOnly and the check would return false.
    for (size_t i = 0; i < std::size(Table); ++i)
        if (Table[i].message != Msg(i))
            return false;
    // The loop alone passes a table that stops early, because every row present is in place; the
    // count check catches that. The check names AboutSupport as the last message, so a message
    // added after it must take its place here.
    return std::size(Table) == size_t(Msg::AboutSupport) + 1;
}
// The check runs at compile time, so a table out of step with Msg stops the build.
static_assert(inOrder(), "one row per message, in the order of Msg");

// No run-time bounds check. inOrder proves that every declared enumerator has its row, so the
// precondition is that message is one of them and not an integer cast to Msg.
const Entry &entry(Msg message) { return Table[size_t(message)]; }

}  // namespace

// fromUtf8 is needed because the Turkish texts hold letters such as ş, ğ and ı, which are encoded
// as several UTF-8 bytes each. Each call builds a new QString.
QString turkish(Msg message) { return QString::fromUtf8(entry(message).turkish); }
// Converted the same way as the Turkish texts, so both functions read the table alike.
QString english(Msg message) { return QString::fromUtf8(entry(message).english); }

// Only index 0 reads Turkish. Any other value, including a negative one, reads English: langIndex
// 2 gives the English text.
QString text(Msg message, int langIndex) { return langIndex == 0 ? turkish(message) : english(message); }

// Each named error gets its own phrase in the chosen language. Everything else falls through to
// the general WriteRefused phrase.
QString whyNotWritten(platform::WriteError error, int langIndex) {
    switch (error) {
    case platform::WriteError::DiskFull: return text(Msg::DiskFull, langIndex);
    case platform::WriteError::ReadOnly: return text(Msg::ReadOnly, langIndex);
    case platform::WriteError::NoPermission: return text(Msg::NoPermission, langIndex);
    case platform::WriteError::OutsideRoot: return text(Msg::OutsideRoot, langIndex);
    case platform::WriteError::NoFolder: return text(Msg::NoFolder, langIndex);
    // None gets the same general phrase as Other, so a caller still gets a whole phrase to place
    // in its message. Any value that no case names also ends at the final return.
    case platform::WriteError::None:
    case platform::WriteError::Other: break;
    }
    return text(Msg::WriteRefused, langIndex);
}

}  // namespace ui
