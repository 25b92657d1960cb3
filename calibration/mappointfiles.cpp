#include "calibration/mappointfiles.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "settings/numberfile.h"
#include <QFile>

namespace {
const QString PetrolX = QStringLiteral("petx.txt"), PetrolY = QStringLiteral("pety.txt");
const QString GasX = QStringLiteral("gasx.txt"), GasY = QStringLiteral("gasy.txt");
const QString PreviousX = QStringLiteral("petex.txt"), PreviousY = QStringLiteral("petey.txt");

MapPairs readPairs(const QString &xName, const QString &yName) {
    MapPairs pairs;
    const auto xs = readFields(platform::systemFile(xName));
    const auto ys = readFields(platform::systemFile(yName));
    if (!xs || xs->isEmpty())
        return pairs;
    for (qsizetype n = 0; n < xs->size(); ++n) {
        if (!ys || n >= ys->size())
            return pairs;
        const auto map = numberField(xs->at(n));
        const auto time = numberField(ys->at(n));
        if (!map || !time)
            return pairs;
        pairs.points.push_back({*map, *time});
    }
    pairs.complete = true;
    return pairs;
}

bool writePoints(const QString &xName, const QString &yName, const MapPoints &points) {
    QStringList xs, ys;
    for (const MapPoint &p : points) {
        xs << platform::fileNumberText(p.map);
        ys << platform::fileNumberText(p.petrolTime);
    }
    return writeLinesAtomically(platform::systemFile(yName), ys) &&
           writeLinesAtomically(platform::systemFile(xName), xs);
}
}  // namespace

MapPairs MapPointFiles::currentPetrol() { return readPairs(PetrolX, PetrolY); }
MapPairs MapPointFiles::currentGas() { return readPairs(GasX, GasY); }

bool MapPointFiles::openForRecording() {
    // A file cut short by a crash leaves its partner one line longer; adding to both
    // would pair every later line wrongly, so the map goes on from its whole pairs.
    petrol_ = currentPetrol().points;
    gas_.clear();
    petrolAdded_ = false;
    bool written = writePoints(GasX, GasY, gas_);
    if (!QFile::exists(platform::systemFile(PetrolX)) || !QFile::exists(platform::systemFile(PetrolY)))
        written = writePoints(PetrolX, PetrolY, petrol_) && written;
    open_ = true;
    return written;
}

bool MapPointFiles::append(MapPoints &points, MapPoint point, const QString &xName,
                           const QString &yName) {
    if (!open_)
        return false;
    points.push_back(point);
    return writePoints(xName, yName, points);
}

bool MapPointFiles::appendPetrol(MapPoint point) {
    const bool written = append(petrol_, point, PetrolX, PetrolY);
    petrolAdded_ = petrolAdded_ || written;
    return written;
}

bool MapPointFiles::appendGas(MapPoint point) { return append(gas_, point, GasX, GasY); }

MapPairs MapPointFiles::loadPrevious() {
    const MapPairs previous = readPairs(PreviousX, PreviousY);
    if (open_ && !previous.points.empty()) {
        petrol_.insert(petrol_.end(), previous.points.begin(), previous.points.end());
        if (writePoints(PetrolX, PetrolY, petrol_))
            petrolAdded_ = true;
    }
    return previous;
}

void MapPointFiles::deleteMaps() {
    petrol_.clear();
    gas_.clear();
    petrolAdded_ = false;
    writePoints(PetrolX, PetrolY, petrol_);
    writePoints(GasX, GasY, gas_);
    open_ = true;
}

MapPairs MapPointFiles::deleteGasMap() {
    gas_.clear();
    writePoints(GasX, GasY, gas_);
    open_ = true;
    return currentPetrol();
}

void MapPointFiles::leave() {
    open_ = false;
    if (!petrolAdded_)
        return;
    petrolAdded_ = false;
    for (const auto &[current, previous] : {std::pair{PetrolX, PreviousX}, std::pair{PetrolY, PreviousY}}) {
        const QString from = platform::systemFile(current);
        const QString to = platform::systemFile(previous);
        QFile::remove(to);
        QFile::rename(from, to);
    }
}
