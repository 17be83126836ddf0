#pragma once
// Design files written the way the Eagle user-language program writes
// them, for the import tests: design units, 25400 to the tenth of an inch,
// y up; the sheet spans 10 by 10 inches, so the design point (x, y) lands
// on the schematic at (x, 2540000 - y) / 25400 * 96.
#include <cstdint>
#include <string>
#include <vector>

namespace design {

inline constexpr int32_t kTenth = 25400;
inline constexpr int32_t kTop = 2540000;

inline std::string Prop(const std::string& name, const std::string& value) {
    return "(prop " + name + " " + value + ")";
}
inline std::string Quoted(const std::string& name, const std::string& value) {
    return "(prop " + name + " \"" + value + "\")";
}
inline std::string PointProp(const std::string& name, int32_t x, int32_t y) {
    return "(prop " + name + " (point " + std::to_string(x) + " " + std::to_string(y) + "))";
}
inline std::string Corners(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Prop("x1", std::to_string(x1)) + Prop("y1", std::to_string(y1)) +
           Prop("x2", std::to_string(x2)) + Prop("y2", std::to_string(y2));
}
inline std::string Sheet() { return "(sheet " + Corners(0, 0, kTop, kTop) + ")"; }

struct Pin {
    std::string name;
    std::string pad;
    int32_t x = 0, y = 0;  // in tenths of an inch from the sheet's lower left
};

// A part whose drawing is a box around its pins, with its name as text.
inline std::string Part(const std::string& ref, const std::string& device, const std::string& value,
                        const std::vector<Pin>& pins, int sheet = 1,
                        const std::string& gate = "G$1", const std::string& extra = "") {
    std::string s = "(part " + Prop("refName", ref) + Prop("devicename", device) +
                    Quoted("value", value) + Prop("packagename", "PKG_" + device) +
                    Prop("gatename", gate) + Prop("sheet", std::to_string(sheet)) + extra;
    int32_t minX = 1 << 30, maxX = -(1 << 30), minY = 1 << 30, maxY = -(1 << 30);
    for (const Pin& p : pins) {
        s += "(pin " + Quoted("name", p.name) + Prop("padname", p.pad) + Prop("direction", "pas") +
             PointProp("pos", p.x * kTenth, p.y * kTenth) + ")";
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    if (!pins.empty()) {
        s += "(rect " +
             Corners(minX * kTenth, (maxY + 1) * kTenth, maxX * kTenth, (minY - 1) * kTenth) + ")";
        s += "(text " + Prop("value", ref) +
             PointProp("topleft", minX * kTenth, (maxY + 2) * kTenth) + Prop("size", "17780") + ")";
    }
    s += "(package " + Prop("name", "PKG_" + device);
    for (const Pin& p : pins) s += Prop("pad", p.pad);
    s += ")";
    return s + ")";
}

struct Ref {
    std::string part, pin, pad;
};

using Path = std::vector<std::pair<int32_t, int32_t>>;

// A net of one wire joining the pins, drawn along the given paths.
inline std::string NetOfPaths(const std::string& name, const std::vector<Ref>& refs,
                              const std::vector<Path>& paths, int sheet = 1) {
    std::string s = "(net " + Prop("name", name) + Prop("sheet", std::to_string(sheet)) + "(wire " +
                    Prop("name", name);
    for (const Ref& r : refs)
        s += "(pinref " + Prop("refName", r.part) + Prop("gateName", "G$1") +
             Quoted("pinName", r.pin) + Prop("padName", r.pad) + ")";
    for (const Path& path : paths)
        for (size_t i = 0; i + 1 < path.size(); ++i)
            s += "(segment " +
                 Corners(path[i].first * kTenth, path[i].second * kTenth,
                         path[i + 1].first * kTenth, path[i + 1].second * kTenth) +
                 ")";
    return s + "))";
}
inline std::string Net(const std::string& name, const std::vector<Ref>& refs, const Path& path,
                       int sheet = 1) {
    return NetOfPaths(name, refs, {path}, sheet);
}

inline std::string Circuit(const std::string& body, bool withSheet = true) {
    return "(circuit " + (withSheet ? Sheet() : std::string()) + body + ")";
}

// Schematic coordinates of a design point given in tenths.
inline int32_t X(int32_t tenthsX) { return tenthsX * 96; }
inline int32_t Y(int32_t tenthsY) { return (100 - tenthsY) * 96; }

}  // namespace design
