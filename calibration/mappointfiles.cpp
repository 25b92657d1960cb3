#include "calibration/mappointfiles.h"
#include "platform/installroot.h"
#include "platform/numbers.h"
#include "settings/numberfile.h"
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace {
const QString PetrolX = QStringLiteral("petx.txt"), PetrolY = QStringLiteral("pety.txt");
const QString GasX = QStringLiteral("gasx.txt"), GasY = QStringLiteral("gasy.txt");
const QString PreviousX = QStringLiteral("petex.txt"), PreviousY = QStringLiteral("petey.txt");
// Stands while the current petrol map is being renamed to the previous one.
const QString RotationMark = QStringLiteral("petex.rotating");

// The fields of a map point file's whole lines. A last line without its line end was
// cut short by a crash and holds no value. nullopt when the file cannot be read.
struct Lines {
    QStringList fields;
    bool cutShort = false;
};
std::optional<Lines> readLines(const QString &name) {
    QFile file(platform::systemFile(name));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    const qsizetype end = bytes.lastIndexOf('\n') + 1;
    Lines lines;
    lines.cutShort = end < bytes.size();
    bytes.truncate(end);
    lines.fields = splitFields(QString::fromLatin1(bytes));
    return lines;
}

// Whether the map can hold the point: MAP 100..1610 mbar across the plot (2 mbar a
// pixel), petrol time 0..25 ms up it (20 pixels a ms).
bool onTheMap(const MapPoint &point) {
    return point.map >= 100 && point.map <= 1610 && point.petrolTime >= 0 && point.petrolTime <= 25;
}

MapPairs pairsOf(const std::optional<Lines> &xs, const std::optional<Lines> &ys) {
    MapPairs pairs;
    if (!xs || xs->fields.isEmpty())
        return pairs;
    for (qsizetype n = 0; n < xs->fields.size(); ++n) {
        if (!ys || n >= ys->fields.size())
            return pairs;
        const auto map = numberField(xs->fields.at(n));
        const auto time = numberField(ys->fields.at(n));
        if (!map || !time)
            return pairs;
        const MapPoint point{*map, *time};
        if (onTheMap(point))
            pairs.points.push_back(point);
    }
    pairs.complete = true;
    return pairs;
}

MapPairs readPairs(const QString &xName, const QString &yName) {
    return pairsOf(readLines(xName), readLines(yName));
}

QByteArray linesOf(const MapPoints &points, double MapPoint::*value) {
    QByteArray bytes;
    for (const MapPoint &p : points)
        bytes += platform::fileNumberText(p.*value).toLatin1() + "\r\n";
    return bytes;
}

// The current petrol map cut to its whole pairs, when a crash left it otherwise.
platform::WriteError keepWholePairs(QString &failedFile) {
    const auto xs = readLines(PetrolX);
    const auto ys = readLines(PetrolY);
    const bool whole = xs && ys ? xs->fields.size() == ys->fields.size() && !xs->cutShort && !ys->cutShort
                                : !xs && !ys;
    if (whole)
        return platform::WriteError::None;
    const MapPoints points = pairsOf(xs, ys).points;
    for (const auto &[name, value] : {std::pair{PetrolY, &MapPoint::petrolTime}, std::pair{PetrolX, &MapPoint::map}}) {
        const QString path = platform::systemFile(name);
        if (const platform::WriteError why = platform::writeFileAtomically(path, linesOf(points, value));
            why != platform::WriteError::None) {
            failedFile = name;
            return why;
        }
    }
    return platform::WriteError::None;
}
}  // namespace

MapPairs MapPointFiles::currentPetrol() { return readPairs(PetrolX, PetrolY); }
MapPairs MapPointFiles::currentGas() { return readPairs(GasX, GasY); }
MapPairs MapPointFiles::previousPetrol() { return readPairs(PreviousX, PreviousY); }

MapPointFiles::MapPointFiles() {
    petrol_.xName = PetrolX;
    petrol_.yName = PetrolY;
    gas_.xName = GasX;
    gas_.yName = GasY;
}

bool MapPointFiles::failed(platform::WriteError why, const QString &file) {
    fault_ = MapFileFault{why, platform::systemFile(file)};
    for (platform::AppendFile *f : {&petrol_.x, &petrol_.y, &gas_.x, &gas_.y})
        f->close();
    open_ = false;
    return false;
}

bool MapPointFiles::openPair(FilePair &pair, bool emptied) {
    for (const auto &[file, name] : {std::pair{&pair.y, pair.yName}, std::pair{&pair.x, pair.xName}})
        if (const platform::WriteError why = file->open(platform::systemFile(name), emptied);
            why != platform::WriteError::None)
            return failed(why, name);
    return true;
}

bool MapPointFiles::openForRecording() {
    finishRotation();
    close();
    fault_.reset();
    petrolAdded_ = false;
    // Adding to a pair that a crash left unequal would pair every later line wrongly.
    QString file;
    if (const platform::WriteError why = keepWholePairs(file); why != platform::WriteError::None)
        return failed(why, file);
    open_ = openPair(petrol_, false) && openPair(gas_, true);
    return open_;
}

bool MapPointFiles::unsynced(platform::WriteError why, const QString &hostPath) {
    fault_ = MapFileFault{why, hostPath, true};
    return false;
}

bool MapPointFiles::close() {
    bool synced = true, anyOpen = false;
    for (FilePair *pair : {&petrol_, &gas_})
        for (const auto &[file, name] : {std::pair{&pair->y, pair->yName}, std::pair{&pair->x, pair->xName}}) {
            if (file->isOpen()) {
                anyOpen = true;
                if (const platform::WriteError why = file->sync(); why != platform::WriteError::None && synced)
                    synced = unsynced(why, platform::systemFile(name));
            }
            file->close();
        }
    open_ = false;
    if (!anyOpen || !synced)
        return synced;
    // A file made by this visit is found again only once its folder's entry is durable.
    const QString folder = QFileInfo(platform::systemFile(PetrolX)).absolutePath();
    if (const platform::WriteError why = platform::syncFolder(folder); why != platform::WriteError::None)
        return unsynced(why, folder);
    return true;
}

bool MapPointFiles::appendPoints(FilePair &pair, const MapPoints &points) {
    if (!open_)
        return false;
    // The y lines first: a y line without its x line is never paired.
    if (const platform::WriteError why = pair.y.append(linesOf(points, &MapPoint::petrolTime));
        why != platform::WriteError::None)
        return failed(why, pair.yName);
    if (const platform::WriteError why = pair.x.append(linesOf(points, &MapPoint::map));
        why != platform::WriteError::None)
        return failed(why, pair.xName);
    return true;
}

bool MapPointFiles::appendPetrol(MapPoint point) {
    const bool written = appendPoints(petrol_, {point});
    petrolAdded_ = petrolAdded_ || written;
    return written;
}

bool MapPointFiles::appendGas(MapPoint point) { return appendPoints(gas_, {point}); }

MapPairs MapPointFiles::loadPrevious() {
    MapPairs previous = previousPetrol();
    if (previous.points.empty())
        return previous;
    if (!appendPoints(petrol_, previous.points)) {
        previous.points.clear();
        return previous;
    }
    petrolAdded_ = true;
    return previous;
}

void MapPointFiles::deleteMaps() {
    close();
    petrolAdded_ = false;
    open_ = openPair(petrol_, true) && openPair(gas_, true);
}

MapPairs MapPointFiles::deleteGasMap() {
    close();
    open_ = openPair(petrol_, false) && openPair(gas_, true);
    return currentPetrol();
}

bool MapPointFiles::leave() {
    const bool rotate = petrolAdded_;
    const bool closed = close();
    petrolAdded_ = false;
    if (!rotate)
        return closed;
    const QString mark = platform::systemFile(RotationMark);
    // No mark, no rotation: the map stays the current one, and nothing is lost.
    if (platform::writeFileAtomically(mark, {}) != platform::WriteError::None)
        return closed;
    // A mark the disk did not confirm cannot guard the renames: no rotation, as without
    // a mark.
    const QString folder = QFileInfo(mark).absolutePath();
    if (const platform::WriteError why = platform::syncFolder(folder); why != platform::WriteError::None) {
        QFile::remove(mark);
        return closed ? unsynced(why, folder) : false;
    }
    finishRotation();
    return closed;
}

void MapPointFiles::finishRotation() {
    const QString mark = platform::systemFile(RotationMark);
    if (!QFile::exists(mark))
        return;
    // A file already renamed is not there any more; the other one still is.
    for (const auto &[current, previous] : {std::pair{PetrolX, PreviousX}, std::pair{PetrolY, PreviousY}}) {
        const QString from = platform::systemFile(current);
        if (QFile::exists(from) &&
            platform::replaceFile(from, platform::systemFile(previous)) != platform::WriteError::None)
            return;  // the mark stays: the next start finishes the rotation
    }
    QFile::remove(mark);
    platform::syncFolder(QFileInfo(mark).absolutePath());
}
