#pragma once
#include <QString>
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

// The map point files of the road calibration, in the support folder: the current petrol
// map "petx.txt"/"pety.txt", the current gas map "gasx.txt"/"gasy.txt" and the previous
// petrol map "petex.txt"/"petey.txt". One number a line with a point; line n of an x file
// pairs with line n of its y file. Every change rewrites a file whole through a temporary
// file and a rename, the y file before the x file, so a crash never leaves half a line
// and never an x line without its partner.
class MapPointFiles {
public:
    // The page opens: the current petrol map is kept and added to, the gas map starts
    // empty. false when the files cannot be written.
    bool openForRecording();
    // MapFilesOpen: points can be added.
    bool isOpen() const { return open_; }
    // The map view's first redraw ends the recording.
    void close() { open_ = false; }

    // A recorded point. While the files are closed the point is skipped (false), as it
    // is when the file cannot be written.
    bool appendPetrol(MapPoint point);
    bool appendGas(MapPoint point);

    static MapPairs currentPetrol();
    static MapPairs currentGas();

    // "Önceki Haritayı Yükl": adds the previous petrol map to the current one. What was
    // read before a fault is added all the same; `complete` tells whether there was a
    // whole previous map.
    MapPairs loadPrevious();
    // "Haritaları Sil": both current maps emptied, the files stay open.
    void deleteMaps();
    // "Gaz Haritasını Sil": the gas map emptied; returns the petrol map to draw again.
    MapPairs deleteGasMap();
    // Leaving the page: the files close, and the current petrol map becomes the previous
    // one, but only when this visit added petrol points; otherwise the previous map is
    // kept as it is.
    void leave();

private:
    bool append(MapPoints &points, MapPoint point, const QString &xName, const QString &yName);

    bool open_ = false;
    bool petrolAdded_ = false;
    MapPoints petrol_;
    MapPoints gas_;
};
