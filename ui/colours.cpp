#include "ui/colours.h"
#include <QHash>
#include <algorithm>
#include <utility>

namespace colours {

namespace {

// A channel's share of the luminance, for each of its 256 values.
double channelLuminance(int value) {
    static const std::array<double, 256> Table = [] {
        std::array<double, 256> table{};
        for (int v = 0; v < 256; ++v) {
            const double s = v / 255.0;
            table[v] = s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        }
        return table;
    }();
    return Table[std::clamp(value, 0, 255)];
}

double luminance(const QColor &c) {
    return 0.2126 * channelLuminance(c.red()) + 0.7152 * channelLuminance(c.green()) +
           0.0722 * channelLuminance(c.blue());
}

// A colour held as red, green and blue, as the design's colours are.
bool isPlainRgb(const QColor &colour) { return colour.isValid() && colour == colour.toRgb(); }

// Each kind of shade's pairs found so far. A colour given in another form than red,
// green and blue is sought afresh: a kept shade would come back in the form of the first
// colour it was found for. The cache is emptied when it grows past what the design's
// colours could fill.
class Shades {
public:
    template <class Find>
    QColor of(const QColor &a, const QColor &b, Find find) {
        // Only valid plain RGB colours are kept: a colour held in another form compares
        // unlike its RGB twin.
        if (!isPlainRgb(a) || !isPlainRgb(b))
            return find();
        const Key key{a.rgba64(), b.rgba64()};
        if (const auto kept = kept_.constFind(key); kept != kept_.cend())
            return *kept;
        if (kept_.size() >= Most)
            kept_.clear();
        return *kept_.insert(key, find());
    }

private:
    using Key = std::pair<quint64, quint64>;
    static constexpr qsizetype Most = 512;
    QHash<Key, QColor> kept_;
};

// The nearest shade of `colour` that `fits`: the colour itself when it fits, else the
// least blend of it towards white (on a dark ground) or black (on a light one) that
// does; that far end when none does.
template <class Fits>
QColor nearestShade(const QColor &colour, const QColor &ground, Fits fits) {
    if (fits(colour))
        return colour;
    const QColor far = contrast(White, ground) >= contrast(Black, ground) ? White : Black;
    for (int step = 1; step <= 64; ++step) {
        const QColor shade = blended(colour, far, step / 64.0);
        if (fits(shade))
            return shade;
    }
    return far;
}

}  // namespace

double contrast(const QColor &a, const QColor &b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableOn(const QColor &colour, const QColor &ground) {
    static Shades shades;
    return shades.of(colour, ground, [&] {
        return nearestShade(colour, ground, [&](const QColor &c) { return contrast(c, ground) >= ReadableText; });
    });
}

QColor greyedOn(const QColor &ground, const QColor &enabled) {
    static Shades shades;
    return shades.of(ground, enabled, [&] {
        for (int step = 0; step <= 64; ++step)
            for (const QColor &end : {White, Black}) {
                const QColor shade = blended(Silver, end, step / 64.0);
                if (readsGreyed(shade, ground, enabled))
                    return shade;
            }
        return readableOn(Silver, ground);
    });
}

QColor greyedFace(const QColor &colour, const QColor &enabledCaption) {
    static Shades shades;
    return shades.of(colour, enabledCaption, [&] {
        // Shades are sought away from the ground given: from black, that is towards white.
        return nearestShade(colour, Black, [&](const QColor &face) {
            return readsGreyed(greyedOn(face, enabledCaption), face, enabledCaption);
        });
    });
}

}  // namespace colours
