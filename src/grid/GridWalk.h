#pragma once
// Walking the lines (rows or columns) a grid section shows.

// Visits the lines shown in an extent: the frozen ones, then from `first`;
// lines of size 0 are skipped. `visit(line, from, to)` answers false to stop.
template <class Size, class Visit>
void WalkShown(int count, int frozen, int first, int extent, Size size, Visit visit) {
    long long pos = 0;
    for (int i = 0; i < count; ++i) {
        if (i == frozen && first > i) i = first;
        if (i >= count) break;
        const int s = size(i);
        if (s == 0) continue;
        if (!visit(i, static_cast<int>(pos), static_cast<int>(pos + s))) return;
        pos += s;
        if (pos >= extent) return;
    }
}
