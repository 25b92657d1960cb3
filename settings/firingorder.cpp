/*
 * Translates between the injection type as the configuration block stores it, as the Combo8 list
 * numbers it and as the ECU answers the injection-type query. A stored code at position 57 or 58
 * is looked up in the twelve-row table to find the list item, and the same positions decide the
 * semi/full-group flag. A query answer is matched first on its group mask, then on its two
 * firing-order bytes, to give the text, list item and injector pictures to show.
 */
#include "settings/firingorder.h"
#include "settings/ecublocks.h"

namespace {

// Each row has exactly one nonzero code, so an item is stored either at 57 or at 58; for example,
// item 6 is 58 = 1 with 57 = 0.
constexpr FiringOrderRow Rows[FiringOrderCount] = {
    {128, 0, 4},  // 0  sequential 1-3-4-2
    {8, 0, 4},    // 1  semi-sequential 14 - 23
    {1, 0, 4},    // 2  full group 1234
    {16, 0, 4},   // 3  sequential 1-2-3-4
    {32, 0, 4},   // 4  sequential 1-2-4-3
    {64, 0, 4},   // 5  sequential 1-3-2-4
    {0, 1, 4},    // 6  sequential 1-4-2-3
    {0, 2, 4},    // 7  sequential 1-4-3-2
    {0, 4, 3},    // 8  sequential 1-2-3, three cylinders
    {0, 8, 3},    // 9  sequential 1-3-2, three cylinders
    {2, 0, 4},    // 10 semi-sequential 12 - 34
    {4, 0, 4},    // 11 semi-sequential 13 - 24
};

constexpr const char *Blue = "injblu.bmp", *Red = "injred.bmp", *Green = "injgrn.bmp",
                     *Yellow = "injyel.bmp", *NoInjector = "injdum.bmp";

struct GroupAnswer { int mask; DetectionRow row; };
struct OrderAnswer { int byte4, byte5; DetectionRow row; };

using enum InjectionTypeName;

// Tested in this order: a recognised group mask decides whatever the order bytes hold.
const GroupAnswer GroupAnswers[] = {
    {0x06, {SemiSequential, " 12 - 34 ", 10, {Blue, Blue, Red, Red}}},
    {0x0A, {SemiSequential, " 13 - 24 ", 11, {Blue, Red, Blue, Red}}},
    {0x03, {SemiSequential, " 14 - 23 ", 1, {Blue, Red, Red, Blue}}},
    {0x0F, {FullGroup, " 1234 ", 2, {Blue, Blue, Blue, Blue}}},
};

// Each nibble of bytes 4 and 5 names one cylinder in firing order; a three-cylinder
// order names cylinder 1 again in the fourth.
const OrderAnswer OrderAnswers[] = {
    {0x21, 0x84, {Sequential, " 1-2-3-4 ", 3, {Blue, Red, Green, Yellow}}},
    {0x21, 0x48, {Sequential, " 1-2-4-3 ", 4, {Blue, Red, Green, Yellow}}},
    {0x21, 0x14, {Sequential, " 1-2-3 ", 8, {Blue, Red, Green, NoInjector}}},
    {0x81, 0x42, {Sequential, " 1-4-2-3 ", 6, {Blue, Red, Green, Yellow}}},
    {0x81, 0x24, {Sequential, " 1-4-3-2 ", 7, {Blue, Red, Green, Yellow}}},
    {0x41, 0x28, {Sequential, " 1-3-4-2 ", 0, {Blue, Red, Green, Yellow}}},
    {0x41, 0x82, {Sequential, " 1-3-2-4 ", 5, {Blue, Red, Green, Yellow}}},
    {0x41, 0x12, {Sequential, " 1-3-2 ", 9, {Blue, Red, Green, NoInjector}}},
};

}  // namespace

const FiringOrderRow &firingOrderRow(int item) { return Rows[item]; }

std::optional<int> firingOrderItem(const EcuBlocks &blocks) {
    std::optional<int> item;
    // No loop breaks, but the codes within each position are distinct, so each loop matches at
    // most once; with 57 = 8 and 58 = 1 the second loop overrides item 1 with item 6.
    for (int i = 0; i < FiringOrderCount; ++i)
        if (Rows[i].code57 != 0 && blocks.ConfigBlock[InjectionCodeA] == float(Rows[i].code57))
            item = i;
    for (int i = 0; i < FiringOrderCount; ++i)
        if (Rows[i].code58 != 0 && blocks.ConfigBlock[InjectionCodeB] == float(Rows[i].code58))
            item = i;
    return item;
}

int semiGroupOf(const EcuBlocks &blocks) {
    const float a = blocks.ConfigBlock[InjectionCodeA], b = blocks.ConfigBlock[InjectionCodeB];
    // These are the codes of items 1, 2, 10 and 11 at 57 and of the three-cylinder items 8 and 9
    // at 58; small integers compare exactly as floats.
    return a == 1 || a == 2 || a == 4 || a == 8 || b == 4 || b == 8 ? 1 : 0;
}

int applySemiGroupRule(EcuBlocks &blocks) {
    const int semi = semiGroupOf(blocks);
    // The flag is set before konvert so that the packing sees the new value.
    blocks.OptionFlags[2] = semi;
    konvert(blocks);
    return semi;
}

std::optional<DetectionRow> detectInjectionType(const InjectionAnswer &answer) {
    // A known mask returns at once; for example, byte 3 = 0x0F gives full group, item 2, whatever
    // bytes 4 and 5 hold.
    for (const GroupAnswer &g : GroupAnswers)
        if (answer[3] == g.mask)
            return g.row;
    // Both bytes must match; for example, 0x41 with 0x28 selects item 0, sequential 1-3-4-2.
    for (const OrderAnswer &o : OrderAnswers)
        if (answer[4] == o.byte4 && answer[5] == o.byte5)
            return o.row;
    return std::nullopt;
}

// The item must be 0..11, since Rows has twelve entries and is indexed without a check.
QString cylinderText(int item) { return QString::number(Rows[item].cylinders); }
