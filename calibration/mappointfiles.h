#pragma once
#include "platform/files.h"
#include <QString>
#include <optional>
#include <vector>

// One operating point of a map: MAP in mbar and petrol injection time in ms.
struct MapPoint {
    double map;
    double petrolTime;
};
using MapPoints = std::vector<MapPoint>;

// The pairs read from an x file and its y file.
struct MapPairs {
    MapPoints points;
    // false when the x file is missing or empty, or a line of either file is missing or
    // no number: the points before it are all there is.
    bool complete = false;
};

// A map point file that refused a write, or whose additions the disk did not confirm
// when it closed, and why.
struct MapFileFault {
    platform::WriteError why = platform::WriteError::None;
    QString file;          // on the host: a file, or the folder whose entries were synced
    bool unsynced = false;  // the close's sync failed: what was added may not be on the disk
};

// The map point files of the road calibration, in the support folder: the current petrol
// map "petx.txt"/"pety.txt", the current gas map "gasx.txt"/"gasy.txt" and the previous
// petrol map "petex.txt"/"petey.txt". One number a line with a point; line n of an x file
// pairs with line n of its y file.
//
// A point is added to the end of its two files, the y file first, one write each: a
// process killed in between leaves a y line without its x partner, which no reader
// pairs, and a line cut short is no line. What was added is made durable when the files
// close. The reader takes only the points the map can hold.
class MapPointFiles {
public:
    MapPointFiles();

    // The page opens: the current petrol map is kept and added to (a pair left unequal
    // by a crash is first cut to its whole pairs), the gas map starts empty. false when
    // the files cannot be written (fault() says why).
    bool openForRecording();
    // MapFilesOpen: points can be added.
    bool isOpen() const { return open_; }
    // The map view's first redraw ends the recording: the files and their folder are
    // made durable and the files closed. false when the disk did not confirm it (fault()
    // says where and why).
    bool close();

    // A recorded point, true once it is in both files. false while the files are closed,
    // and when a write fails: the files then close and take no more points.
    bool appendPetrol(MapPoint point);
    bool appendGas(MapPoint point);
    // The write or sync that failed since the files were last opened.
    const std::optional<MapFileFault> &fault() const { return fault_; }

    static MapPairs currentPetrol();
    static MapPairs currentGas();
    static MapPairs previousPetrol();

    // "Önceki Haritayı Yükl": adds the previous petrol map to the current one. Returns
    // what was added (nothing when the write failed), `complete` telling whether there
    // was a whole previous map.
    MapPairs loadPrevious();
    // "Haritaları Sil": both current maps emptied, the files open for recording.
    void deleteMaps();
    // "Gaz Haritasını Sil": the gas map emptied; returns the petrol map to draw again.
    MapPairs deleteGasMap();
    // Leaving the page: the files close, and the current petrol map becomes the previous
    // one, but only when this visit added petrol points; otherwise the previous map is
    // kept as it is. false when the disk did not confirm the close or the mark of the
    // rotation (fault() says where and why).
    bool leave();

    // The current petrol map becomes the previous one by two renames. A mark written
    // before them says that they are under way; while it stands, this finishes them,
    // so that a crash at any moment leaves the old pair of maps or the new one, whole.
    // Start-up and every opening run it.
    static void finishRotation();

private:
    // An x file and its y file, open for adding.
    struct FilePair {
        QString xName, yName;
        platform::AppendFile x, y;
    };
    bool openPair(FilePair &pair, bool emptied);
    bool appendPoints(FilePair &pair, const MapPoints &points);
    // A failed write: recording ends here.
    bool failed(platform::WriteError why, const QString &file);
    // A sync that failed as the files closed.
    bool unsynced(platform::WriteError why, const QString &hostPath);

    bool open_ = false;
    bool petrolAdded_ = false;
    std::optional<MapFileFault> fault_;
    FilePair petrol_, gas_;
};
