#pragma once
#include <QString>
#include <array>
#include <optional>

struct EcuBlocks;

// The twelve injection types with their firing orders, as the injection-type list
// (Combo8) holds them, as InjectionCode (ConfigBlock 57 and 58, one-hot, one of them 0)
// stores them and as the ECU answers the injection-type query.

inline constexpr int InjectionCodeA = 57, InjectionCodeB = 58;

struct FiringOrderRow {
    int code57, code58;
    int cylinders;  // 4, or 3 for the three-cylinder orders
};

inline constexpr int FiringOrderCount = 12;
// Indexed by the Combo8 item, 0..11.
const FiringOrderRow &firingOrderRow(int item);

// The Combo8 item the stored code selects: the tests run on position 57, then on
// position 58, so a listed value at 58 wins; nullopt when neither position holds a
// listed value (the list keeps what it shows).
std::optional<int> firingOrderItem(const EcuBlocks &blocks);

// 1 when position 57 is 1, 2, 4 or 8 or position 58 is 4 or 8.
int semiGroupOf(const EcuBlocks &blocks);

// The semi/full-group rule: SemiGroupFlag (OptionFlags 2) follows the stored code and
// the option bytes are packed. Returns the semi group (what SemiGroupMode and Check10
// show).
int applySemiGroupRule(EcuBlocks &blocks);

// The injection type's name is one of the language file's three InjectionTypeNames.
enum class InjectionTypeName { Sequential = 0, SemiSequential = 1, FullGroup = 2 };

struct DetectionRow {
    InjectionTypeName name;     // Text10(0)
    const char *order;          // Text10(1), blanks included
    int item;                   // the Combo8 item it selects
    std::array<const char *, 4> pictures;  // Image2(0..3), files in SYSTEM FILES
};

// The injection-type query's 7-byte answer.
using InjectionAnswer = std::array<int, 7>;

// The row of the answer: the group mask (byte 3) is tested first, then the firing order
// (bytes 4 and 5) byte for byte; nullopt for an answer no row knows.
std::optional<DetectionRow> detectInjectionType(const InjectionAnswer &answer);

// The cylinder count of list item 0..11 as the pages show it: "4", or "3" for the two
// three-cylinder orders.
QString cylinderText(int item);
