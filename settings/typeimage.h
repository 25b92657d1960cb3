#pragma once
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// A type image (the ECU's program) and what its load sends and compares.
// The file: 40 fields not sent, then 19 groups of 980 fields: two pages of 480 sent,
// 20 not sent. 18,660 fields in all; what follows is ignored.
namespace typeimage {

inline constexpr int LeadFields = 40;
inline constexpr int Groups = 19;
inline constexpr int GroupFields = 980;
inline constexpr int PageBytes = 480;
inline constexpr int GapFields = 20;
inline constexpr int FileFields = LeadFields + Groups * GroupFields;  // 18,660
inline constexpr int Pages = 2 * Groups;                              // 38
inline constexpr int ImageBytes = Pages * PageBytes;                  // 18,240
inline constexpr int EchoBytes = 3;
inline constexpr int ReadbackBytes = EchoBytes + ImageBytes;         // 18,243

using Page = std::array<int, PageBytes>;

// The open dialog's filter and initial name for a version code's family of images;
// nullopt for codes that no family serves.
struct Family {
    QString filter;
    QString initialName;
};
std::optional<Family> familyFor(int versionCode);

// The version message shown before a load; nullopt for codes that get none.
// langText gives the run-time texts of the chosen language.
std::optional<QString> versionMessage(int versionCode, const std::function<QString(int)> &langText);

enum class Problem { None, EndsEarly, NotANumber, NotAByte };

struct Check {
    std::vector<Page> pages;  // the 38 pages in sending order, when the file is sound
    Problem problem = Problem::None;
    int field = 0;            // the first bad field, 1-based
};

// Every field up to 18,660 must be a whole 16-bit number, every sent one 0..255.
Check checkImage(const QStringList &fields);

// The read-back (3 echo bytes, then the image) against what was sent: equal when every
// one of the 18,240 image bytes matches; the echo is not compared.
bool readbackMatches(const std::vector<int> &sent, const std::vector<int> &readback);

}  // namespace typeimage
